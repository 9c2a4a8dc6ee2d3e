// Loading and clearing a big scene in a headless engine with every service of the game: the
// scene tools/make_big_scene.py writes (groups of 50 boxes with a mesh renderer, every tenth a
// rigid body on a collision box), at 5,000 and 50,000 objects.
//   BigSceneLoad    a scene change into it: parse, build, onCreated, the services taking their
//                   components (the file's parse is not kept between iterations)
//   BigSceneClear   the scene going (what every reload and level change pays first)
// Goal: clearing costs no more than loading, and both grow in proportion to the objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"

namespace {

namespace fs = std::filesystem;

// The same scene as tools/make_big_scene.py writes.
fs::path writeBigScene(int count) {
    fs::path file = fs::temp_directory_path() /
                    ("gw-teardown-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".yaml");
    std::ofstream out(file);
    out << "objects:\n  - name: Ground\n    components:\n      - type: CollisionBox\n        size: [400, 1, 400]\n";
    const int perGroup = 50;
    int made = 1;
    for (int g = 0; g < std::max(1, count / perGroup); ++g) {
        out << "  - name: Group" << g << "\n    position: [" << (g % 10) * 30 << ", 2, " << (g / 10) * 30
            << "]\n    children:\n";
        ++made;
        for (int i = 0; i < perGroup - 1 && made < count; ++i, ++made) {
            out << "      - name: Box" << i << "\n        position: [" << i % 7 * 3 << ", " << i / 7 * 2
                << ", 0]\n        components:\n          - type: MeshRenderer\n            mesh: box\n"
                << "            color: [" << (i % 10) / 10.0 << ", 0.5, 0.5, 1]\n";
            if (i % 10 == 0)
                out << "          - type: CollisionBox\n          - type: RigidBody\n            mass: 2\n";
        }
    }
    return file;
}

using bench::gameEngine;

void BigSceneLoad(benchmark::State& state) {
    fs::path file = writeBigScene(int(state.range(0)));
    auto e = gameEngine();
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e = gameEngine(); // nothing kept from the last load
        state.ResumeTiming();
        if (!e->loadSceneNow(file.string()) || !e->sceneErrors().empty()) state.SkipWithError("load failed");
        objects = e->world().objectCount();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    state.counters["us_per_object"] = benchmark::Counter(
        double(objects) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove(file);
}
BENCHMARK(BigSceneLoad)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BigSceneClear(benchmark::State& state) {
    fs::path file = writeBigScene(int(state.range(0)));
    auto e = gameEngine();
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!e->loadSceneNow(file.string()) || !e->sceneErrors().empty()) state.SkipWithError("load failed");
        objects = e->world().objectCount();
        state.ResumeTiming();
        e->world().clear();
    }
    state.counters["objects"] = double(objects);
    state.counters["us_per_object"] = benchmark::Counter(
        double(objects) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove(file);
}
BENCHMARK(BigSceneClear)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
