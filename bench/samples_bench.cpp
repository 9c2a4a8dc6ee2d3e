// The robot arm sample's closed-form solve, alone and as a whole frame of the sample scene
// (six sliders read, the solve, six joints posed), and the path of a click-to-walk click.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "host/nav.h"
#include "samples/calc_ik.h"

namespace {

void BM_ArmSolve(benchmark::State& state) {
    samples::CalcIKsldr arm;
    arm.onFirstFrame();
    float t = 0;
    for (auto _ : state) {
        // A target that moves, so that nothing of the solve can be kept from one call to the next.
        t += 0.001f;
        if (t > 1) t = 0;
        arm.px = 5 + t;
        arm.py = 2 - t;
        arm.rz = 40 * t;
        arm.solve();
        benchmark::DoNotOptimize(samples::CalcIKsldr::theta);
    }
}
BENCHMARK(BM_ArmSolve);

void BM_ArmFrame(benchmark::State& state) {
    auto game = bench::gameEngine();
    engine::Engine& e = *game;
    e.loadSceneNow("samples/robot_arm");
    e.frame(1.0f / 60);
    auto* arm = host::scene::find("Arm").get<samples::CalcIKsldr>();
    if (!arm) {
        state.SkipWithError("no arm in samples/robot_arm");
        return;
    }
    // The sliders stay put: moving one also redraws its value label, which is the UI's cost.
    for (auto _ : state) {
        arm->onFrame();
        benchmark::DoNotOptimize(samples::CalcIKsldr::theta);
    }
}
BENCHMARK(BM_ArmFrame);

} // namespace


namespace {

// A click of the click-to-walk sample: the path round the walls from the hero to a point behind
// them, planned afresh each time.
void BM_ClickToWalkPath(benchmark::State& state) {
    auto game = bench::gameEngine();
    engine::Engine& e = *game;
    e.loadSceneNow("samples/click_to_walk");
    e.frame(1.0f / 60);
    host::NavAgent hero = host::nav::agentOf(host::scene::find("Hero"));
    bool ok = true;
    for (auto _ : state)
        ok = hero.setDestination({-4, 0, 8}) && ok;
    if (!ok) state.SkipWithError("no path in samples/click_to_walk");
}
BENCHMARK(BM_ClickToWalkPath);

} // namespace
