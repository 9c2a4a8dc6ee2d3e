// A libFuzzer target over the scene reader and loader: each input is a scene file, loaded as
// `--scene FILE` would load it (the whole build's component types, play load with onCreated)
// into a headless engine, which then plays two frames. Any input may load with errors; none
// may crash, leak, or do anything the sanitizers object to. scripts/fuzz runs it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/core/engine.h"

namespace {

struct Harness {
    std::unique_ptr<engine::Engine> engine;
    std::filesystem::path file;

    Harness() {
        engine::EngineOptions o;
        o.memoryStore = true;
        o.echoLog = false;
        engine = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine);
        // Templates and resources are found in the assets folder wherever the file lies; the
        // process id keeps parallel fuzzers apart.
        file = std::filesystem::temp_directory_path() /
               ("gw-fuzz-scene-" + std::to_string(getpid()) + ".yaml");
    }
    ~Harness() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    {
        std::ofstream out(h.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (h.engine->loadSceneNow(h.file.string())) {
        h.engine->frame(1.0f / 60.0f);
        h.engine->frame(1.0f / 60.0f);
    }
    return 0;
}
