// What the benchmarks share: a headless engine that keeps its progress in memory and echoes no
// log line, so that only the work measured takes the time; the same over a store on disk; and
// the peak memory figure.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/core/engine.h"

namespace bench {

inline engine::EngineOptions quietOptions() {
    engine::EngineOptions o;
    o.memoryStore = true;
    o.echoLog = false;
    return o;
}

// The same engine with every service and game component of the build installed, as the game
// runs it.
inline std::unique_ptr<engine::Engine> gameEngine(const engine::EngineOptions& options = quietOptions()) {
    auto e = std::make_unique<engine::Engine>(options);
    app::setUpEngine(*e);
    return e;
}

// The game over a progress store on disk, in a folder of its own under the temporary directory
// (named after the benchmark file and the process), removed afterwards.
struct GameOnDisk {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> e;
    explicit GameOnDisk(const std::string& name)
        : data(std::filesystem::temp_directory_path() /
               ("gw-" + name + "-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(data);
        engine::EngineOptions o;
        o.dataDir = data;
        o.echoLog = false;
        e = gameEngine(o);
    }
    ~GameOnDisk() {
        e.reset();
        std::filesystem::remove_all(data);
    }
    GameOnDisk(const GameOnDisk&) = delete;
    GameOnDisk& operator=(const GameOnDisk&) = delete;
};

// The process's peak resident memory so far, in megabytes.
inline double peakResidentMegabytes() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_maxrss) / 1024.0;
}

} // namespace bench
