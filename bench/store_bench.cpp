// Costs of the progress store as the level flow sees them: a frame that rewrites a flag it
// already holds, a write that changes a value (one committed transaction), and a read.
#include "engine/store/progress_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

// A store in a fresh temporary folder, with the keys a full game holds.
class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern = (fs::temp_directory_path() / "gw-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~StoreFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    engine::ProgressStore open() const {
        engine::ProgressStore store(dir_, {});
        for (int level = 2; level <= 41; ++level)
            store.write("level" + std::to_string(level), 1);
        store.write("red count whatever", 6);
        return store;
    }

  private:
    fs::path dir_;
};

void StoreWriteChanged(benchmark::State& state) {
    StoreFolder folder;
    engine::ProgressStore store = folder.open();
    if (!store.persistent()) {
        state.SkipWithError("no usable temporary folder");
        return;
    }
    int32_t value = 0;
    for (auto _ : state)
        store.write("red count whatever", value += 6);
}
BENCHMARK(StoreWriteChanged);

void StoreWriteUnchanged(benchmark::State& state) {
    StoreFolder folder;
    engine::ProgressStore store = folder.open();
    if (!store.persistent()) {
        state.SkipWithError("no usable temporary folder");
        return;
    }
    for (auto _ : state)
        store.write("level17", 1);
}
BENCHMARK(StoreWriteUnchanged);

void StoreRead(benchmark::State& state) {
    StoreFolder folder;
    engine::ProgressStore store = folder.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.read("level17"));
}
BENCHMARK(StoreRead);

void StoreReadAbsent(benchmark::State& state) {
    StoreFolder folder;
    engine::ProgressStore store = folder.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.read("level13on"));
}
BENCHMARK(StoreReadAbsent);

} // namespace
