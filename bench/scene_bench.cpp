// Loading a large scene file: 5,000 objects (100 groups of 50 children), each with two
// components holding numbers, vectors, a colour, a list and references by path, some of them
// forward. The goal is a first load under 50 ms, parse and build and resolve included. A reload of
// the same, unchanged file skips the parse. The last two time the parse alone: our own reader,
// which reads this file, and yaml-cpp, which reads every file ours declines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/scene/document.h"
#include "engine/scene/scene_file.h"
#include "host/host.h"

namespace {

struct Beacon : host::Component {
    float range = 1;
    int32_t channel = 0;
    host::Vec3 offset;
    host::Rgba colour;
    std::string label;
};

struct Link : host::Component {
    host::Object next;
    host::Ref<Beacon> beacon;
    std::vector<host::Object> group;
    bool armed = false;
};

struct SceneFile {
    SceneFile() {
        dir = std::filesystem::temp_directory_path() / ("gw-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "assets" / "scenes");
        file = dir / "assets" / "scenes" / "big.yaml";
        std::ofstream out(file);
        out << "objects:\n";
        const int groups = 100, perGroup = 49; // 100 group objects + 4,900 children = 5,000
        for (int g = 0; g < groups; ++g) {
            out << "  - name: Group" << g << "\n    position: [" << g << ", 0, 0]\n    children:\n";
            for (int i = 0; i < perGroup; ++i) {
                int next = (g + 1) % groups; // points forward, to a group not built yet
                out << "      - name: Item" << i << "\n"
                    << "        position: [0, " << i * 0.5 << ", 1.25]\n"
                    << "        rotation: [0, " << (i * 7) % 360 << ", 0]\n"
                    << "        components:\n"
                    << "          - type: Beacon\n"
                    << "            range: " << 2.5 + i << "\n"
                    << "            channel: " << i << "\n"
                    << "            offset: [1, 2, 3]\n"
                    << "            colour: [0.2, 0.4, 0.6, 1]\n"
                    << "            label: item " << g << "-" << i << "\n"
                    << "          - type: Link\n"
                    << "            next: Group" << next << "/Item" << i << "\n"
                    << "            beacon: Group" << g << "/Item" << i << "\n"
                    << "            group: [Group" << g << ", Group" << next << "]\n"
                    << "            armed: true\n";
            }
        }
    }
    ~SceneFile() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, file;
};

void registerTypes(engine::ComponentRegistry& registry) {
    registry.component<Beacon>("Beacon")
        .field("range", &Beacon::range)
        .field("channel", &Beacon::channel)
        .field("offset", &Beacon::offset)
        .field("colour", &Beacon::colour)
        .field("label", &Beacon::label);
    registry.component<Link>("Link")
        .field("next", &Link::next)
        .field("beacon", &Link::beacon)
        .field("group", &Link::group)
        .field("armed", &Link::armed);
}

// `reload`: the scene was loaded before, so its parse is kept (a retry, a return to the menu).
void load5000(benchmark::State& state, bool reload) {
    SceneFile scene;
    engine::Log log;
    log.setEcho(false);
    engine::ComponentRegistry registry(log);
    registerTypes(registry);
    engine::World world(log);
    auto templates = std::make_unique<engine::TemplateLibrary>(registry, scene.dir / "assets");
    if (reload) engine::loadScene(world, *templates, scene.file);
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.clear();
        if (!reload) templates = std::make_unique<engine::TemplateLibrary>(registry, scene.dir / "assets");
        state.ResumeTiming();
        engine::LoadResult r = engine::loadScene(world, *templates, scene.file);
        if (!r.ok()) state.SkipWithError(r.diagnostics.front().text().c_str());
        objects = world.objectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(scene.file)) / 1024;
}

void LoadSceneOf5000Objects(benchmark::State& state) {
    load5000(state, false);
}
BENCHMARK(LoadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

void ReloadSceneOf5000Objects(benchmark::State& state) {
    load5000(state, true);
}
BENCHMARK(ReloadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

void ParseOnlyOf5000Objects(benchmark::State& state) {
    SceneFile scene;
    for (auto _ : state) {
        int line = 0;
        std::string error;
        auto doc = engine::Document::load(scene.file, line, error);
        if (!doc) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(ParseOnlyOf5000Objects)->Unit(benchmark::kMillisecond);

void ParseWithYamlCppOf5000Objects(benchmark::State& state) {
    SceneFile scene;
    std::string text;
    engine::readFile(scene.file, text);
    for (auto _ : state) {
        int line = 0;
        std::string error;
        auto doc = engine::Document::parseWithYamlCpp(text, line, error);
        if (!doc) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(ParseWithYamlCppOf5000Objects)->Unit(benchmark::kMillisecond);

} // namespace
