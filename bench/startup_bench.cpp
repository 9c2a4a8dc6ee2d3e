// The first picture: what `groundwork --scene menu --screenshot FILE` does before it exits,
// phase by phase, offscreen at 1280x720 (SDL's offscreen driver on the system's OpenGL). Each
// iteration starts the video system afresh. Counters, in milliseconds per start:
//   engine     the engine and every service and component type of the game
//   window     the video system, the window and its OpenGL context
//   renderer   the renderer: shaders, the shadow map, the frame's targets
//   scene      loading the menu
//   frame      its first frame, drawn
//   read       the frame's pixels read back
//   png        the PNG written
// Goal: at most 150 ms in all (plus the program's own start), with read + png at most 20 ms.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

using Clock = std::chrono::steady_clock;

void FirstMenuFrameOffscreen(benchmark::State& state) {
    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("gw-startup-bench-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    double phase[7] = {};
    const char* names[7] = {"engine", "window", "renderer", "scene", "frame", "read", "png"};
    for (auto _ : state) {
        Clock::time_point t[8];
        t[0] = Clock::now();
        auto e = bench::gameEngine();
        t[1] = Clock::now();
        engine::render::WindowOptions wo;
        wo.allowOffscreen = true;
        engine::render::WindowError failure;
        std::string message;
        auto window = engine::render::Window::open(wo, failure, message);
        if (!window) {
            state.SkipWithError(message.c_str());
            return;
        }
        t[2] = Clock::now();
        auto renderer = std::make_unique<engine::render::Renderer>();
        if (!renderer->init(message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        auto* rs = engine::render::RenderService::of(e.get());
        rs->attach(renderer.get());
        t[3] = Clock::now();
        if (!e->loadSceneNow("menu")) state.SkipWithError("the menu did not load");
        t[4] = Clock::now();
        e->frame(1.0f / 60);
        renderer->endFrame(false);
        window->present();
        t[5] = Clock::now();
        engine::render::Image pixels = renderer->readPixels();
        t[6] = Clock::now();
        std::string error;
        if (!engine::render::writePng(shot, pixels, error)) state.SkipWithError(error.c_str());
        t[7] = Clock::now();
        for (int i = 0; i < 7; ++i)
            phase[i] += std::chrono::duration<double, std::milli>(t[i + 1] - t[i]).count();
        state.PauseTiming();
        rs->attach(nullptr);
        e.reset();
        renderer.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.ResumeTiming();
    }
    for (int i = 0; i < 7; ++i)
        state.counters[names[i]] = phase[i] / double(state.iterations());
    std::filesystem::remove(shot);
}
BENCHMARK(FirstMenuFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
