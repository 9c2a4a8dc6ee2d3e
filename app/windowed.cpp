#include <cstdio>

#include "app/runner.h"

namespace app {

// This build draws nothing yet: say so, as a program without a display does.
int runWindowed(engine::Engine&, const CommandLine& line, const engine::InputScript&) {
    if (!line.screenshot.empty())
        std::fprintf(stderr, "groundwork: this build cannot render, so it cannot take a screenshot; run with --headless\n");
    else
        std::fprintf(stderr, "groundwork: no display to open a window on; run with --headless\n");
    return 2;
}

} // namespace app
