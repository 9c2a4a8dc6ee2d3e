// Costs of the level flow on a real engine: opening the menu (its 41 buttons and the lock
// marks from the store), and a frame of a points level, whose completion polls the score, the
// scene's name and the store in every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "progression/catalogue.h"

namespace {
namespace fs = std::filesystem;

struct BenchGame : bench::GameOnDisk {
    BenchGame() : GameOnDisk("progression") {}
};

// Loading the menu and running its first frame, on a store where half the levels are open.
void MenuOpen(benchmark::State& state) {
    BenchGame g;
    for (int n = 2; n <= 21; ++n)
        g.e->store().write(progression::levelName(n), 1);
    for (auto _ : state) {
        g.e->loadSceneNow("menu");
        g.e->frame(1.0f / 60);
    }
}
BENCHMARK(MenuOpen)->Unit(benchmark::kMicrosecond);

// One frame of a points level with its score display, stored-amount label, crash and advert
// components, while the target is not met.
void PointsLevelFrame(benchmark::State& state) {
    BenchGame g;
    g.e->loadSceneNow((g.e->assets() / "scenes/tests/progression/points.yaml").string());
    g.e->run(10, 1.0f / 60);
    for (auto _ : state)
        g.e->frame(1.0f / 60);
}
BENCHMARK(PointsLevelFrame)->Unit(benchmark::kMicrosecond);

// The completions' test of the scene's name against every level, as they run it each frame.
void SceneNameMatch(benchmark::State& state) {
    const std::string name = "freedrive"; // matches none: every candidate is tried
    for (auto _ : state)
        benchmark::DoNotOptimize(progression::matchLevel(name, progression::kLastLevel - 1));
}
BENCHMARK(SceneNameMatch);

} // namespace
