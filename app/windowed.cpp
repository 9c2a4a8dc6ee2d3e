// The windowed loop: an SDL window (or SDL's offscreen surface when --screenshot runs without a
// display), the renderer, the devices, and audio. Frames advance by the real time between them,
// except in runs that must repeat exactly (--screenshot with --frames, --input, --record), which
// use the command line's fixed delta.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/devices.h"
#include "app/runner.h"
#include "engine/audio/install.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/render/image.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/install.h"

namespace app {

std::optional<int> deviceQuality() { return std::nullopt; }

int runWindowed(engine::Engine& engine, const CommandLine& line, const engine::InputScript& script) {
    engine::render::WindowOptions options;
    options.width = line.width;
    options.height = line.height;
    options.fullscreen = line.fullscreen;
    options.allowOffscreen = !line.screenshot.empty();
    engine::render::WindowError failure;
    std::string message;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    std::unique_ptr<engine::render::Window> window = engine::render::Window::open(options, failure, message);
    if (!window) {
        std::fprintf(stderr, "groundwork: %s\n", message.c_str());
        return 2;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    engine::render::Renderer renderer;
    if (!renderer.init(message)) {
        std::fprintf(stderr, "groundwork: %s\n", message.c_str());
        return 2;
    }
    auto* rs = engine::render::RenderService::of(&engine);
    if (rs) rs->attach(&renderer);
    Devices devices(engine, *window);
    devices.resized();
    if (auto* audio = engine::audio::AudioService::of(&engine)) audio->openDevice();
    SDL_StartTextInput();

    std::unique_ptr<engine::InputRecorder> recorder;
    if (!line.recordFile.empty()) {
        recorder = engine::InputRecorder::create(line.recordFile, message);
        if (!recorder) {
            std::fprintf(stderr, "groundwork: %s\n", message.c_str());
            return 2;
        }
        recorder->attach(engine.input());
    }

    int code = 0;
    if (!engine.loadSceneNow(line.scene)) code = 1;
    // A start scene with authoring errors still plays, but the run ends with 1.
    const bool startErrors = code == 0 && !engine.sceneErrors().empty();
    // An offscreen run has nobody to close it: it takes one frame unless told more.
    const int frames = line.frames ? *line.frames : (window->offscreen() ? 1 : -1);
    const bool fixed =
        (!line.screenshot.empty() && line.frames) || !line.inputFile.empty() || !line.recordFile.empty();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int f = 0; code == 0 && (frames < 0 || f < frames) && !engine.quitRequested(); ++f) {
        if (!devices.poll()) break;
        script.deliver(f, engine.input());
        for (const engine::UiAction& a : script.uiActionsAt(f)) {
            if (recorder) recorder->recordUiAction(f, a);
            engine.pressUiElement(a.path, a.kind == engine::UiAction::Kind::Hold ? a.frames : 0);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float real = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        engine.frame(fixed ? line.dt : real);
        renderer.endFrame(!window->offscreen());
        window->present();
    }
    if (code == 0 && !line.screenshot.empty()) {
        std::string error;
        if (!engine::render::writePng(line.screenshot, renderer.readPixels(), error)) {
            std::fprintf(stderr, "groundwork: %s\n", error.c_str());
            code = 1;
        }
    }
    if (recorder) {
        recorder->finish();
        if (!recorder->ok()) code = code ? code : 1;
    }
    if (startErrors && code == 0) code = 1;
    // The scene goes before the renderer it draws with.
    if (rs) rs->attach(nullptr);
    return code;
}

} // namespace app
