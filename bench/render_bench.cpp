// The renderer's cost for a crowded scene: 10,000 boxes in 10 colours, one camera, shadows on.
// Counters: draw calls and triangles per frame (the goal is one draw call per mesh and
// material, whatever the number of colours) and the renderer's CPU time per frame: the
// benchmark's CPU column (this thread, the GL driver's share included; a software rasteriser
// shades vertices on it), camera_ms (the last frame's drawCamera) and prepare_ms (the renderer's
// own culling, sorting and instance filling, without the driver).
// The window is SDL's offscreen one when there is no display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "engine/render/gl.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

using namespace engine::render;

struct Stage {
    std::unique_ptr<Window> window;
    Renderer renderer;
    std::vector<DrawItem> boxes;
    CameraView camera;
    Environment env;
    bool ok = false;

    Stage() {
        std::string msg;
        window = Window::openOffscreen(1280, 720, msg);
        if (!window || !renderer.init(msg)) return;
        const glm::vec4 colours[10] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.9f, 0.2f, 1}, {0.2f, 0.2f, 0.9f, 1},
                                       {0.9f, 0.9f, 0.2f, 1}, {0.9f, 0.2f, 0.9f, 1}, {0.2f, 0.9f, 0.9f, 1},
                                       {0.6f, 0.4f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.9f, 0.6f, 0.1f, 1},
                                       {0.3f, 0.1f, 0.5f, 1}};
        for (int i = 0; i < 10000; ++i) {
            const int x = i % 100, z = i / 100;
            glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(x * 1.5f - 75, 0.5f, z * 1.5f));
            boxes.push_back({renderer.mesh(Primitive::Box), m, colours[(x + z) % 10], 0, true});
        }
        camera.pose.position = {0, 40, -30};
        camera.pose.rotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0));
        env.shadowDistance = 120;
        ok = true;
    }

    void frame(bool finish) {
        window->makeCurrent();
        renderer.beginFrame(window->pixelWidth(), window->pixelHeight());
        for (const DrawItem& b : boxes)
            renderer.submit(b);
        renderer.drawCamera(camera, env);
        renderer.endFrame(!window->offscreen());
        if (finish) glFinish();
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

void report(benchmark::State& state, const Renderer& r) {
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["shadow_draw_calls"] = r.stats().shadowDrawCalls;
    state.counters["shadow_instances"] = r.stats().shadowInstances;
    state.counters["triangles"] = r.stats().triangles;
    state.counters["instances"] = r.stats().instances;
    state.counters["prepare_ms"] = r.stats().prepareMilliseconds;
    state.counters["camera_ms"] = r.stats().cameraMilliseconds;
}

// The renderer's own work: culling, sorting, filling the instance buffer and issuing the calls.
void BM_TenThousandBoxes_RendererCpu(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    for (auto _ : state)
        s.frame(false);
    glFinish();
    report(state, s.renderer);
}
BENCHMARK(BM_TenThousandBoxes_RendererCpu)->Unit(benchmark::kMillisecond);

// The whole frame until the picture is finished, on whatever GL this machine has.
void BM_TenThousandBoxes_FrameFinished(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    for (auto _ : state)
        s.frame(true);
    report(state, s.renderer);
}
BENCHMARK(BM_TenThousandBoxes_FrameFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scene at 1280 x 720 as the program plays it: the engine's whole frame, the 3D picture and
// the canvas. Counters: draw calls of the last frame, prepare_ms and camera_ms averaged over the
// run (the renderer's own part of drawCamera, and all of drawCamera), and peak_rss_mb, the
// process's peak resident memory so far: run one scene alone (--benchmark_filter=Scene/level1)
// to read that scene's own peak.
void runScene(benchmark::State& state, const char* scene) {
    std::string msg;
    std::unique_ptr<Window> window = Window::openOffscreen(1280, 720, msg);
    if (!window) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    Renderer renderer;
    if (!renderer.init(msg)) {
        state.SkipWithError(msg.c_str());
        return;
    }
    auto engine = bench::gameEngine();
    RenderService* rs = RenderService::of(engine.get());
    rs->attach(&renderer);
    rs->setScreen(1280, 720);
    if (!engine->loadSceneNow(scene)) {
        state.SkipWithError("the scene did not load");
    } else {
        // The first frames settle the vehicles on their wheels and fill the caches.
        for (int i = 0; i < 30; ++i) {
            engine->frame(1.0f / 60);
            renderer.endFrame(false);
        }
        double prepare = 0, camera = 0;
        int frames = 0;
        for (auto _ : state) {
            engine->frame(1.0f / 60);
            renderer.endFrame(false);
            glFinish();
            prepare += renderer.stats().prepareMilliseconds;
            camera += renderer.stats().cameraMilliseconds;
            ++frames;
        }
        state.counters["peak_rss_mb"] = bench::peakResidentMegabytes();
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["shadow_draw_calls"] = renderer.stats().shadowDrawCalls;
        state.counters["triangles"] = renderer.stats().triangles;
        state.counters["prepare_ms"] = frames ? prepare / frames : 0;
        state.counters["camera_ms"] = frames ? camera / frames : 0;
    }
    // The scene goes before the renderer it draws with.
    rs->attach(nullptr);
    engine.reset();
}

// The showcase, and each scene the game shows, a benchmark of its own.
const bool registered = [] {
    benchmark::RegisterBenchmark("BM_Showcase1280x720", runScene, "showcase")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const char* scene : {"level1", "level2", "level3", "garage", "freedrive"})
        benchmark::RegisterBenchmark((std::string("BM_Scene_") + scene).c_str(), runScene, scene)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace
