// The cost of one fixed physics step (0.02 s) on real Bullet, on one core.
//   PhysicsBoxesOntoPlane     1,000 boxes dropped onto a plane, from release until they have
//                             landed and settled (3 s of game time); "step" is the mean cost
//                             of a step, "worst_step" the dearest single step of the drop.
//   PhysicsVehiclesDriving    20 cars of 1,200 kg on four physics wheels each, driving in
//                             circles; one iteration is one step.
//   PhysicsSceneBoxesFrame    the same 1,000 boxes as scene objects in a running engine: one
//                             frame of exactly one fixed step, with the poses written back to
//                             their transforms (what the game pays).
//   PhysicsSceneShare/N       N boxes as scene objects (a rigid body on a collision box each),
//                             either resting on the ground and asleep (0) or all falling (1):
//                             one frame of one fixed step; "engine_share" is the part of the
//                             frame spent outside the physics library's own step.
// Goal: under 2 ms a step for each of the first three; an engine share of at most 5 % at
// 20,000 bodies, asleep or not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_engine.h"
#include "engine/core/engine.h"
#include "engine/physics/install.h"
#include "engine/physics/physics_world.h"
#include "host/host.h"

namespace {

using namespace engine::physics;

constexpr float kDt = 0.02f;

void ground(PhysicsWorld& w) {
    BodyDesc d;
    d.name = "plane";
    d.position = {0, -0.5f, 0};
    ColliderDesc slab;
    slab.size = {400, 1, 400};
    d.colliders.push_back(slab);
    w.createBody(d);
}

void PhysicsBoxesOntoPlane(benchmark::State& state) {
    constexpr int kSteps = 150;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<PhysicsWorld>();
        ground(*w);
        // 25 × 40 boxes, 1.6 m apart, released from 1 to 5 m so they land over a second or so.
        for (int i = 0; i < 1000; ++i) {
            BodyDesc d;
            d.name = "box";
            d.motion = Motion::Dynamic;
            d.mass = 10;
            d.position = {float(i % 25) * 1.6f - 20, 1.0f + float((i * 7) % 17) * 0.25f,
                          float(i / 25) * 1.6f - 32};
            d.rotation = Quat{0.1f * float(i % 3), 0, 0.05f * float(i % 5), 1}.normalized();
            ColliderDesc box;
            box.size = {1, 1, 1};
            d.colliders.push_back(box);
            w->createBody(d);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            auto t0 = std::chrono::steady_clock::now();
            w->step(kDt);
            worst =
                std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(
        double(kSteps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["worst_step"] = worst;
}
BENCHMARK(PhysicsBoxesOntoPlane)->Unit(benchmark::kMillisecond)->UseRealTime();

void PhysicsVehiclesDriving(benchmark::State& state) {
    PhysicsWorld w;
    ground(w);
    std::vector<WheelId> front;
    for (int c = 0; c < 20; ++c) {
        BodyDesc d;
        d.name = "car";
        d.motion = Motion::Dynamic;
        d.mass = 1200;
        d.position = {float(c % 5) * 30 - 60, 0.7f, float(c / 5) * 30 - 45};
        ColliderDesc hull;
        hull.size = {1.8f, 0.6f, 4};
        d.colliders.push_back(hull);
        BodyId car = w.createBody(d);
        w.setCenterOfMass(car, {0, -0.2f, 0});
        const Vec3 at[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            WheelDesc wd;
            wd.name = "wheel";
            wd.anchor = at[i];
            wd.radius = 0.35f;
            WheelId wh = w.addWheel(car, wd);
            if (i < 2) {
                w.setMotorTorque(wh, 300);
                w.setSteerAngle(wh, 12);
                front.push_back(wh);
            }
        }
    }
    for (int s = 0; s < 100; ++s)
        w.step(kDt); // settled and under way
    for (auto _ : state)
        w.step(kDt);
    state.counters["step"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PhysicsVehiclesDriving)->Unit(benchmark::kMicrosecond);

// An engine with the physics service alone and a still floor slab `size` metres across, its top at y = 0.
std::unique_ptr<engine::Engine> physicsOnFloor(float size) {
    auto e = std::make_unique<engine::Engine>(bench::quietOptions());
    engine::installPhysics(*e);
    host::Object floor(e->world().createObject("plane"));
    floor.transform().setPosition({0, -0.5f, 0});
    auto* slab = new CollisionBox; // set before it is created, as a scene file would
    slab->size = {size, 1, size};
    e->world().attach(floor.id(), slab, host::hooksOf<CollisionBox>(), false);
    return e;
}

void PhysicsSceneBoxesFrame(benchmark::State& state) {
    constexpr int kFrames = 150;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = physicsOnFloor(400);
        for (int i = 0; i < 1000; ++i) {
            host::Object box(e->world().createObject("box"));
            box.transform().setPosition(
                {float(i % 25) * 1.6f - 20, 1.0f + float((i * 7) % 17) * 0.25f, float(i / 25) * 1.6f - 32});
            box.add<RigidBodyComponent>();
            box.add<CollisionBox>();
        }
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f)
            e->frame(0.02f);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] = benchmark::Counter(
        double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PhysicsSceneBoxesFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// 20,000 boxes 1.5 m apart on a plane, each its own scene object.
std::unique_ptr<engine::Engine> boxScene(int count, float height) {
    auto e = physicsOnFloor(1000);
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        host::Object box(e->world().createObject("box"));
        box.transform().setPosition({float(i % side) * 1.5f - side * 0.75f, height + float(i % 7) * 0.3f,
                                     float(i / side) * 1.5f - side * 0.75f});
        box.add<RigidBodyComponent>();
        box.add<CollisionBox>();
    }
    return e;
}

void PhysicsSceneShare(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool falling = state.range(1) != 0;
    std::unique_ptr<engine::Engine> e;
    double total = 0, library = 0;
    int frames = 0;
    double awake = 0;
    auto fresh = [&] {
        e = boxScene(count, falling ? 20.0f : 0.5f);
        // Resting: let them land and fall asleep first.
        if (!falling) e->run(250, 0.02f);
    };
    fresh();
    auto* physics = e->service<PhysicsService>();
    for (auto _ : state) {
        if (falling && frames % 60 == 59) {
            state.PauseTiming();
            fresh();
            physics = e->service<PhysicsService>();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        e->frame(0.02f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        library += physics->world().lastSimulationSeconds();
        awake += double(physics->world().movedPoses().size());
        ++frames;
    }
    state.counters["engine_share_pct"] = 100.0 * (total - library) / total;
    state.counters["engine_us"] = 1e6 * (total - library) / frames;
    state.counters["library_us"] = 1e6 * library / frames;
    state.counters["awake"] = awake / frames;
}
BENCHMARK(PhysicsSceneShare)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
