#include <cstdio>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"

namespace app {

bool loadScript(const CommandLine& line, engine::InputScript& script) {
    if (line.inputFile.empty()) return true;
    engine::InputScriptResult parsed = engine::loadInputScript(line.inputFile);
    for (const std::string& e : parsed.errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!parsed.ok()) return false;
    script = std::move(parsed.script);
    return true;
}

int runHeadless(engine::Engine& engine, const CommandLine& line, const engine::InputScript& script) {
    std::unique_ptr<engine::InputRecorder> recorder;
    if (!line.recordFile.empty()) {
        std::string error;
        recorder = engine::InputRecorder::create(line.recordFile, error);
        if (!recorder) {
            std::fprintf(stderr, "groundwork: %s\n", error.c_str());
            return 2;
        }
        recorder->attach(engine.input());
    }
    if (!engine.loadSceneNow(line.scene)) return 1;
    // A start scene with authoring errors still plays (the errors are on the console), but the
    // run does not count as a success.
    const bool startErrors = !engine.sceneErrors().empty();

    // Without --frames a headless run plays its script to the end and one second beyond, or
    // ten seconds when it has none.
    const int frames = line.frames ? *line.frames
                                   : (script.empty() ? static_cast<int>(10.0f / line.dt)
                                                     : script.lastFrame() + 1 + static_cast<int>(1.0f / line.dt));
    for (int f = 0; f < frames && !engine.quitRequested(); ++f) {
        script.deliver(f, engine.input());
        for (const engine::UiAction& a : script.uiActionsAt(f)) {
            if (recorder) recorder->recordUiAction(f, a);
            int hold = a.kind == engine::UiAction::Kind::Hold ? a.frames : 0;
            if (engine.hasUserInterface())
                engine.pressUiElement(a.path, hold);
            else
                engine.log().error("cannot press '" + a.path + "': this build has no user interface");
        }
        engine.frame(line.dt);
    }
    if (recorder) {
        recorder->finish();
        if (!recorder->ok()) {
            std::fprintf(stderr, "groundwork: could not write all of %s\n", line.recordFile.c_str());
            return 1;
        }
    }
    return startErrors ? 1 : 0;
}

} // namespace app
