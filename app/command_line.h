// The groundwork program's command line. Other tools rely on it; see docs/architecture.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    std::string scene = "menu";  // a scene name, or a .yaml file
    bool headless = false;
    std::optional<int> frames;   // exit after this many frames
    float dt = 1.0f / 60.0f;     // the fixed frame delta of headless runs
    std::string inputFile;
    std::string recordFile;
    std::string dataDir;
    std::string screenshot;
    bool validate = false;
    bool fullscreen = false;
    int width = 1280, height = 720;
    bool sizeGiven = false;
    std::optional<int> quality;  // 0..5
    bool help = false;
};

struct ParseResult {
    CommandLine line;
    std::string error;  // empty when the line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
// Options that parse but ask for something the program cannot do together, as one line (empty
// when the line is good): --screenshot with --headless, which draws nothing.
std::string conflictIn(const CommandLine& line);
std::string usage();

} // namespace app
