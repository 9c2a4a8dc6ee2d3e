// Every level that has a scene file: loading it (the whole file built, references resolved,
// onCreated run, first frame), and one frame while the task is under way (engine started, gas
// held: the vehicle's physics, the completion's and the level scripts' work, no drawing). The
// goals are a load of at most 10 ms and a frame under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "progression/catalogue.h"

namespace {
namespace fs = std::filesystem;

// The levels' own store on disk, as the game keeps it.
struct LevelBench : bench::GameOnDisk {
    LevelBench() : GameOnDisk("levels") {}
};

void LevelLoad(benchmark::State& state, std::string level) {
    LevelBench g;
    for (auto _ : state) {
        g.e->loadSceneNow(level);
        g.e->frame(1.0f / 60);
    }
}

void LevelFrame(benchmark::State& state, std::string level) {
    LevelBench g;
    g.e->loadSceneNow(level);
    g.e->frame(1.0f / 60);
    g.e->pressUiElement("Hud/Start", 0);
    g.e->run(150, 1.0f / 60); // the ignition's two seconds
    g.e->input().push(engine::InputEvent::axisHold("Vertical", 1));
    g.e->run(60, 1.0f / 60);
    int frames = 0;
    for (auto _ : state) {
        // A long run reloads now and then, so the frame measured stays one of a level in play.
        if (++frames % 1200 == 0) {
            state.PauseTiming();
            g.e->loadSceneNow(level);
            g.e->frame(1.0f / 60);
            g.e->pressUiElement("Hud/Start", 0);
            g.e->run(150, 1.0f / 60);
            g.e->input().push(engine::InputEvent::axisHold("Vertical", 1));
            state.ResumeTiming();
        }
        g.e->frame(1.0f / 60);
    }
}

// One pair of benchmarks for each level whose file exists when the program starts.
const bool registered = [] {
    const fs::path scenes = engine::findAssets() / "scenes";
    for (int n = 1; n <= 41; ++n) {
        const std::string level = progression::levelName(n);
        if (!fs::exists(scenes / (level + ".yaml"))) continue;
        benchmark::RegisterBenchmark(("LevelLoad/" + level).c_str(), LevelLoad, level)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LevelFrame/" + level).c_str(), LevelFrame, level)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
