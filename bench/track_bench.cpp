// Building a level's track when its scene loads: a 1 km road of ten bends and the straights
// between them, with kerbs, barriers and markings, and 200 props (cones and trees) lined along
// it, on flat ground and pressed into a 500 m terrain (whose own build is timed alone too). The goal is well under the 10 ms a level's load may take; the whole load is
// timed (parse, objects, the road's shape and collider, the props' copies).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "engine/track/track.h"

namespace {

struct TrackScene {
    TrackScene(bool onTerrain, bool withTrack) {
        dir = std::filesystem::temp_directory_path() /
              ("gw-track-bench-" + std::to_string(::getpid()) + (onTerrain ? "-land" : "-flat") + (withTrack ? "" : "-bare"));
        std::filesystem::create_directories(dir);
        file = dir / "track.yaml";
        std::ofstream out(file);
        out << "objects:\n";
        if (onTerrain)
            out << "  - name: Land\n    position: [-250, 0, -250]\n    components:\n      - type: Terrain\n"
                   "        size: [500, 30, 500]\n        resolution: 257\n        seed: 4\n";
        else
            out << "  - name: Ground\n    position: [0, -1, 0]\n    scale: [600, 1, 600]\n"
                   "    components:\n      - type: CollisionBox\n";
        if (!withTrack) return;
        // Ten bends, left and right in turn, joined by straights: eleven legs of 90 m, each bend
        // rounded by a control point 18 m before and after its corner.
        out << "  - name: Road\n    components:\n      - type: Road\n        points: [";
        float x = 0, z = -250, heading = 0;
        std::vector<std::pair<float, float>> corners{{x, z}};
        for (int leg = 0; leg < 11; ++leg) {
            x += 90 * std::sin(heading);
            z += 90 * std::cos(heading);
            corners.push_back({x, z});
            heading += (leg % 2 == 0 ? 1.0f : -1.0f) * 1.1f; // about 63 degrees
        }
        int written = 0;
        auto point = [&](float px, float pz) { out << (written++ ? ", " : "") << "[" << px << ", 0, " << pz << "]"; };
        point(corners.front().first, corners.front().second);
        for (size_t i = 1; i + 1 < corners.size(); ++i) {
            const auto [cx, cz] = corners[i];
            const auto [px, pz] = corners[i - 1];
            const auto [nx, nz] = corners[i + 1];
            const float a = 18.0f / 90.0f;
            point(cx + (px - cx) * a, cz + (pz - cz) * a);
            point(cx + (nx - cx) * a, cz + (nz - cz) * a);
        }
        point(corners.back().first, corners.back().second);
        banking = written;
        out << "]\n        banking: [0";
        for (int i = 1; i < banking; ++i)
            out << ", " << ((i - 1) / 2 % 2 == 0 ? 5 : -5);
        out << "]\n        width: 8\n        barriers: true\n        markings: true\n";
        out << "  - name: Cones\n    components:\n      - type: PropScatter\n        prop: templates/traffic_cone.yaml\n"
               "        road: Road\n        spacing: 10\n        offset: 4.6\n        bothSides: true\n"
               "        lift: 0.4\n        limit: 100\n";
        out << "  - name: Trees\n    components:\n      - type: PropScatter\n        prop: templates/roadside_tree.yaml\n"
               "        road: Road\n        spacing: 10\n        offset: 12\n        bothSides: true\n"
               "        jitter: 2\n        limit: 100\n";
    }
    ~TrackScene() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, file;
    int banking = 0;
};

void loadTrack(benchmark::State& state, bool onTerrain, bool withTrack = true) {
    TrackScene scene(onTerrain, withTrack);
    auto game = bench::gameEngine();
    engine::Engine& e = *game;
    e.loadSceneNow(scene.file.string()); // templates read once, as in a run
    size_t triangles = 0, props = 0;
    float length = 0;
    for (auto _ : state) {
        if (!e.loadSceneNow(scene.file.string()) || !e.sceneErrors().empty()) {
            state.SkipWithError("the track did not load cleanly");
            break;
        }
        if (!withTrack) continue;
        state.PauseTiming();
        auto* road = host::scene::find("Road").get<engine::track::RoadComponent>();
        length = road->path().back().along;
        triangles = road->path().size();
        props = host::scene::find("Cones").get<engine::track::PropScatterComponent>()->copies().size() +
                host::scene::find("Trees").get<engine::track::PropScatterComponent>()->copies().size();
        state.ResumeTiming();
    }
    state.counters["road_m"] = length;
    state.counters["stations"] = double(triangles);
    state.counters["props"] = double(props);
}

void LoadLevelTrackOnFlatGround(benchmark::State& state) {
    loadTrack(state, false);
}
BENCHMARK(LoadLevelTrackOnFlatGround)->Unit(benchmark::kMillisecond);

void LoadLevelTrackPressedIntoTerrain(benchmark::State& state) {
    loadTrack(state, true);
}
BENCHMARK(LoadLevelTrackPressedIntoTerrain)->Unit(benchmark::kMillisecond);

// The same terrain without the track: what the track adds is the difference.
void LoadTerrainAlone(benchmark::State& state) {
    loadTrack(state, true, false);
}
BENCHMARK(LoadTerrainAlone)->Unit(benchmark::kMillisecond);

} // namespace
