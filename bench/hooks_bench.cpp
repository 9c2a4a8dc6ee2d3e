// The cost of the frame's hook dispatch: 10,000 components, of which 1,000 override onFrame.
// Reported per dispatched call (items per second is calls per second).
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "host/host.h"

namespace {

class Idle : public host::Component {
public:
    float value = 0;
};

// The body is as small as a hook can be, so that the figure is the dispatch itself.
class Ticking : public host::Component {
public:
    void onFrame() override { ++ticks; }
    int ticks = 0;
};

// 10,000 objects with one component each; every tenth overrides onFrame.
void populate(engine::Engine& e) {
    for (int i = 0; i < 10000; ++i) {
        host::Object obj(e.world().createObject("c"));
        if (i % 10 == 0)
            obj.add<Ticking>();
        else
            obj.add<Idle>();
    }
}

void HookDispatchPerCall(benchmark::State& state) {
    engine::Engine e(bench::quietOptions());
    populate(e);
    e.frame(1.0f / 60);  // first frames out of the way
    for (auto _ : state) e.world().runFrame();
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(HookDispatchPerCall);

// A whole engine frame over the same population (fixed step, sequences, late frame included).
void WholeFrameTenThousandComponents(benchmark::State& state) {
    engine::Engine e(bench::quietOptions());
    populate(e);
    for (auto _ : state) e.frame(1.0f / 60);
}
BENCHMARK(WholeFrameTenThousandComponents);

} // namespace
