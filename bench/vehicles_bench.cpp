// The game's machines per frame, without the simulation: 1,000 excavator joint actuators with a
// button held, and 100 running cars (their frame hook and one physics-step hook each). The
// figure that counts is the time per component per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/runner.h"
#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "engine/scene/templates.h"
#include "host/host.h"
#include "vehicles/actuators.h"
#include "vehicles/araba_script.h"

namespace {

// range(0): how many; range(1): 1 with every sol button held, 0 with none; range(2): 1 with
// every engine service of the game installed (whose systems hear of every turned transform),
// 0 with the bare engine core.
void actuators(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool held = state.range(1) != 0;
    engine::Engine e(bench::quietOptions());
    if (state.range(2) != 0) app::setUpEngine(e);
    // Mid-travel parts with their sol button held, so every frame tests and turns each one.
    const host::Vec3 start[] = {{0, 84, 0}, {0, 0, 300}, {0, 0, 60}, {0, 0, 90}, {320, 0, 0}, {0, 0, 70}};
    for (int i = 0; i < n; ++i) {
        host::Object o = host::scene::create("part" + std::to_string(i));
        o.transform().setLocalEulerAngles(start[i % 6]);
        vehicles::JointActuator* a = nullptr;
        switch (i % 6) {
        case 0:
            a = o.add<vehicles::govdedonus>();
            break;
        case 1:
            a = o.add<vehicles::kolilk>();
            break;
        case 2:
            a = o.add<vehicles::kolorta>();
            break;
        case 3:
            a = o.add<vehicles::kepceagiz>();
            break;
        case 4:
            a = o.add<vehicles::kepcekolfront>();
            break;
        default:
            a = o.add<vehicles::frontkepce>();
            break;
        }
        a->rotspeed = 0.001f; // stays mid-travel however long the benchmark runs
        if (held) a->soladon();
    }
    e.frame(1.0f / 60);
    for (auto _ : state)
        e.world().runFrame();
    state.counters["per_actuator"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(actuators)
    ->ArgNames({"n", "held", "services"})
    ->Args({1000, 1, 1})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 0});

void cars(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::Engine e(bench::quietOptions());
    app::setUpEngine(e);
    e.loadSceneNow((e.assets() / "scenes/tests/vehicles/car.yaml").string());
    std::string error;
    host::Template t = e.templates().load("templates/car.yaml", error);
    std::vector<vehicles::ArabaScript*> all;
    for (int i = 0; i < n; ++i) {
        host::Id id = e.instantiate(t, {float(i % 10) * 6 + 10, 0.7f, float(i / 10) * 8}, {});
        auto* car = host::Object(id).get<vehicles::ArabaScript>();
        car->GazFrenInput = 1;
        car->DireksiyonInput = 0.3f;
        car->start(car->ArabayiCalistir());
        all.push_back(car);
    }
    e.run(110, 1.0f / 50); // past the start sequences
    for (auto _ : state) {
        e.world().runPhysicsStep();
        e.world().runFrame();
    }
    int running = 0;
    for (auto* c : all)
        running += c->ArabaCalisiyorMu();
    if (running != n) state.SkipWithError("not every car started");
    state.counters["per_car"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(cars)->Arg(100);

} // namespace
