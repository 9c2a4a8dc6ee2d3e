// groundwork: the game. Parses the command line, stands up the engine, registers the game's
// components, loads the first scene and hands over to the headless or windowed loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/layout_choices.h"
#include "app/platform.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/layout_check.h"
#include "host/text.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "groundwork: %s\n%s", parsed.error.c_str(), app::usage().c_str());
        return 2;
    }
    const app::CommandLine& line = parsed.line;
    if (line.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (std::string conflict = app::conflictIn(line); !conflict.empty()) {
        std::fprintf(stderr, "groundwork: %s\n", conflict.c_str());
        return 2;
    }

    // A bad script stops the program before anything runs or touches the store.
    engine::InputScript script;
    if (!app::loadScript(line, script)) return 2;

    engine::EngineOptions options;
    options.deviceLanguage = app::deviceLanguage();
    // The player's numbers (the samples' read-outs and text fields) follow the device; the
    // program's own locale stays the classic one, so every file it reads parses the same.
    host::text::setPlayerLocale(app::playerLocale(options.deviceLanguage));
    if (!line.dataDir.empty()) options.dataDir = line.dataDir;
    if (line.quality) {
        options.quality = *line.quality;
        options.qualityGiven = true;
    }
    options.deviceQuality = app::deviceQuality();
    // Validation touches no progress.
    options.memoryStore = line.validate;
    engine::Engine engine(options);
    app::setUpEngine(engine);

    if (line.validate) {
        std::vector<std::string> notes;
        std::vector<std::string> errors = engine.validate(&notes);
        for (std::string& e : engine::ui::checkLayouts(engine, {}, app::layoutChoices()))
            errors.push_back(std::move(e));
        for (const std::string& n : notes) std::printf("note: %s\n", n.c_str());
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::printf("%zu authoring error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
        return errors.empty() ? 0 : 1;
    }

    if (line.headless) return app::runHeadless(engine, line, script);
    return app::runWindowed(engine, line, script);
}
