// The terrain of the free-drive map, seen from the start of the track.
//   FreeDriveTerrainCulling/<quality>  the CPU cost of one frame's terrain work for the main camera
//        and the minimap: choosing each chunk's level of detail, culling and sorting the trees
//        into meshes, fading ones and billboards, gathering the grass. No GPU is involved; the
//        counters say what was chosen (items, chunks, mesh_trees, billboards, grass) and
//        `instanced_draws`, the meshes the trees and grass are drawn with (the renderer makes one
//        instanced call per mesh).
//   FreeDriveFrame/<quality>  the whole engine frame drawn offscreen at 1280 × 720 (the software
//        rasteriser's shading included): draw_calls and instances from the renderer, and
//        peak_rss_mb, the process's peak memory so far (run it alone to read one level's peak).
//   TreeBlast/<records>  one press of the fire button over a terrain with that many tree records,
//        ten of them in range: the records are read, filtered and written back, ten physical trees
//        placed and pushed. The complexity line fits the growth with the number of records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <set>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "engine/render/gl.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/terrain/drawing.h"
#include "engine/terrain/service.h"
#include "engine/terrain/terrain.h"
#include "host/host.h"
#include "host/terrain.h"

namespace {

std::unique_ptr<engine::Engine> freeDrive(int quality) {
    engine::EngineOptions o = bench::quietOptions();
    o.quality = quality;
    auto e = bench::gameEngine(o);
    e->setQualityLevel(quality);
    if (!e->loadSceneNow("freedrive")) return nullptr;
    e->frame(1.0f / 60); // the presets land at the first frame, the follow camera takes its place
    e->frame(1.0f / 60);
    return e;
}

struct CountingMeshes : engine::terrain::MeshStore {
    engine::render::MeshId next = 100;
    engine::render::MeshId add(const engine::render::MeshData&) override { return next++; }
    void remove(engine::render::MeshId) override {}
};

void BM_FreeDriveTerrainCulling(benchmark::State& state) {
    auto e = freeDrive(int(state.range(0)));
    engine::terrain::TerrainComponent* t = engine::terrain::activeTerrain();
    engine::render::RenderService* rs = engine::render::RenderService::of(e.get());
    if (!e || !t || !rs || !rs->mainCamera()) {
        state.SkipWithError("the free-drive map did not load");
        return;
    }
    const engine::render::CameraComponent* cam = rs->mainCamera();
    const engine::render::CameraLens lens = cam->lens();
    const engine::render::CameraPose pose = cam->pose();
    const engine::render::ScreenSize screen{1280, 720};
    engine::terrain::TerrainView view;
    view.position = pose.position;
    view.viewProjection = engine::render::projectionMatrix(lens, screen) * engine::render::viewMatrix(pose);
    view.pixelsPerUnit = 720 / (2 * std::tan(lens.fieldOfView * 0.5f * host::kDegToRad));
    for (engine::render::CameraComponent* other : rs->cameras()) // the minimap, as in play
        if (other != cam)
            view.alsoSeenBy.push_back(engine::render::projectionMatrix(other->lens(), screen) *
                                      engine::render::viewMatrix(other->pose()));
    CountingMeshes meshes;
    std::vector<engine::render::DrawItem> items;
    t->drawing().collect(view, meshes, items); // meshes and grass patches made once, as in play
    for (auto _ : state) {
        items.clear();
        t->drawing().collect(view, meshes, items);
        benchmark::DoNotOptimize(items.data());
    }
    const auto& c = t->drawing().counts();
    std::set<engine::render::MeshId> vegetation;
    for (const auto& i : items)
        if (i.model[3] != glm::vec4(glm::vec3(engine::render::toGlm(t->corner())), 1))
            vegetation.insert(i.mesh);
    state.counters["items"] = double(items.size());
    state.counters["chunks"] = c.chunks;
    state.counters["mesh_trees"] = c.meshTrees;
    state.counters["billboards"] = c.billboardTrees;
    state.counters["grass"] = c.grass;
    state.counters["instanced_draws"] = double(vegetation.size());
    state.counters["tree_records"] = double(t->trees().size());
}
BENCHMARK(BM_FreeDriveTerrainCulling)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_FreeDriveFrame(benchmark::State& state) {
    std::string msg;
    auto window = engine::render::Window::openOffscreen(1280, 720, msg);
    engine::render::Renderer renderer;
    if (!window || !renderer.init(msg)) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    auto e = freeDrive(int(state.range(0)));
    if (!e) {
        state.SkipWithError("the free-drive map did not load");
        return;
    }
    engine::render::RenderService* rs = engine::render::RenderService::of(e.get());
    rs->attach(&renderer);
    rs->setScreen(1280, 720);
    for (auto _ : state) {
        e->frame(1.0f / 60);
        renderer.endFrame(false);
        glFinish();
    }
    state.counters["peak_rss_mb"] = bench::peakResidentMegabytes();
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = renderer.stats().triangles;
    // The scene goes before the renderer it draws with.
    e.reset();
    rs = nullptr;
}
BENCHMARK(BM_FreeDriveFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_TreeBlast(benchmark::State& state) {
    auto e = bench::gameEngine();
    if (!e->loadSceneNow("assets/scenes/tests/terrain/blast.yaml")) {
        state.SkipWithError("the blast fixture did not load");
        return;
    }
    e->frame(1.0f / 60);
    host::Terrain land = host::terrain::active();
    // Records spread over the terrain outside the blast, and ten inside it.
    const int n = int(state.range(0));
    std::vector<host::TreeRecord> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = float(i) * 2.399963f, r = 0.2f + 0.28f * float(i % 997) / 997.0f;
        records[size_t(i)].position = {0.5f + r * std::cos(a), 0, 0.5f + r * std::sin(a)};
        records[size_t(i)].prototypeIndex = i % 2;
    }
    for (int i = 0; i < 10; ++i)
        records[size_t(i * (n / 10))].position = {0.5f + 0.01f * float(i), 0, 0.5f};
    for (auto _ : state) {
        state.PauseTiming();
        land.setTreeRecords(records);
        for (host::Id id : e->world().roots())
            if (host::Object(id).name() == "BlastedTree" || host::Object(id).name() == "TreeBlastEffect")
                host::scene::destroy(host::Object(id));
        e->input().push(engine::InputEvent::buttonUp("Fire1"));
        e->frame(1.0f / 60);
        e->input().push(engine::InputEvent::buttonDown("Fire1"));
        state.ResumeTiming();
        e->frame(1.0f / 60);
    }
    state.SetComplexityN(n);
    state.counters["kept"] = double(land.treeRecords().size());
}
BENCHMARK(BM_TreeBlast)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
