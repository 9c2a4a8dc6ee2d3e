// The physics service in a running engine: scene files with physics components, the fixed
// step's order, trigger hooks on both objects, handles, and the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/physics/install.h"
#include "engine/scene/registry.h"
#include "host/host.h"
#include "host/physics.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& entries() {
    static std::vector<std::string> e;
    return e;
}

// Writes "self<-other" for every trigger entry it hears.
struct Listener : host::Component {
    void onTriggerEntered(host::Object other) override {
        entries().push_back(object().name() + "<-" + other.name());
    }
};

// Freezes its own body on its first trigger entry, as a level's finish does.
struct Freezer : host::Component {
    void onTriggerEntered(host::Object other) override {
        entries().push_back(object().name() + "<-" + other.name());
        host::Body b = host::physics::bodyOf(object());
        b.setKinematic(true);
        b.setDetectCollisions(false);
    }
};

// Moves its object by code in every fixed step.
struct Mover : host::Component {
    host::Vec3 step{0.06f, 0, 0};
    void onPhysicsStep() override { transform().translate(step, host::Space::World); }
};

// Notes the height its transform showed at each fixed step, and the step of a trigger entry.
struct StepWatcher : host::Component {
    std::vector<float> heights; // as each step's onPhysicsStep saw it, before the simulation
    int stepsAtEntry = -1;
    float heightAtEntry = 0;
    void onPhysicsStep() override { heights.push_back(transform().position().y); }
    void onTriggerEntered(host::Object) override {
        stepsAtEntry = int(heights.size());
        heightAtEntry = transform().position().y;
    }
};

// Scene file lines of one object: its name, its place, its components' lines, and any lines of
// its own (a layer, children) after them.
std::string object(const std::string& name, const std::string& at, const std::string& components,
                   const std::string& after = "") {
    return "  - name: " + name + "\n    position: " + at + "\n    components:\n" + components + after;
}
// A still box collider of the given size; `more` adds lines to the collider.
std::string slab(const std::string& name, const std::string& at, const std::string& size,
                 const std::string& more = "") {
    return object(name, at, "      - type: CollisionBox\n        size: " + size + "\n" + more);
}
std::string triggerSlab(const std::string& name, const std::string& at, const std::string& size,
                        const std::string& more = "") {
    return slab(name, at, size, "        trigger: true\n" + more);
}
// A dynamic body with a 1 m box collider; `more` adds components.
std::string crate(const std::string& name, const std::string& at, const std::string& more = "") {
    return object(name, at, "      - type: RigidBody\n      - type: CollisionBox\n" + more);
}

class PhysicsScene : public ::testing::Test {
  protected:
    engine::testing::TempFolder assets{"gw-physics"};
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        entries().clear();
        write("config/scenes.yaml", "scenes:\n  - test\n");
    }
    void TearDown() override { engine.reset(); }
    void write(const std::string& rel, const std::string& text) { assets.write(rel, text); }

    // A flat ground whose top is at y = 0, followed by the test's objects.
    bool load(const std::string& objects) {
        write("scenes/test.yaml", "objects:\n" + slab("Ground", "[0, -0.5, 0]", "[100, 1, 100]") + objects);
        start();
        return engine->loadSceneNow("test");
    }
    void start() {
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions(assets.dir()));
        engine::installPhysics(*engine);
        auto& r = engine->registry();
        r.component<Listener>("Listener");
        r.component<Freezer>("Freezer");
        r.component<Mover>("Mover").field("step", &Mover::step);
        r.component<StepWatcher>("StepWatcher");
    }
    // Frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(0.02f);
    }
    host::Object find(const char* name) { return host::scene::find(name); }
    std::vector<std::string> errors() const { return engine->log().texts(engine::LogLevel::Error); }
};

const std::string kListener = "      - type: Listener\n";

TEST_F(PhysicsScene, EachBodyEnteringATriggerCallsBothObjectsOnce) {
    ASSERT_TRUE(load(triggerSlab("Zone", "[0, 2, 0]", "[4, 2, 4]", kListener) +
                     crate("CrateA", "[0, 6, 0]", kListener) + object("CrateB", "[1, 8, 1]", R"(      - type: RigidBody
      - type: Listener
)",
                                                                       R"(    children:
      - name: Shell
        position: [0, 0.25, 0]
        components:
          - type: CollisionSphere
            radius: 0.4
)") + crate("Bystander", "[20, 6, 0]")));
    ASSERT_EQ(errors(), std::vector<std::string>{});
    steps(200);
    std::vector<std::string> expected = {"Zone<-CrateA", "CrateA<-Zone",
                                         // CrateB's collider is on a child: the child's object is
                                         // the other object, and the body's object hears it too.
                                         "Zone<-Shell", "CrateB<-Zone"};
    EXPECT_EQ(entries(), expected);
    // The crates came to rest on the ground and their transforms followed their bodies.
    EXPECT_NEAR(find("CrateA").transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(find("CrateB").transform().position().y, 0.15f, 0.02f);
    EXPECT_NEAR(find("Shell").transform().position().y, 0.4f, 0.02f);
}

TEST_F(PhysicsScene, TriggerEntriesArriveAfterTheStepThatMadeThem) {
    ASSERT_TRUE(load(triggerSlab("Zone", "[0, 2, 0]", "[4, 1, 4]") +
                     crate("Crate", "[0, 4, 0]", "      - type: StepWatcher\n")));
    auto* watcher = find("Crate").get<StepWatcher>();
    ASSERT_NE(watcher, nullptr);
    steps(100);
    int n = watcher->stepsAtEntry;
    ASSERT_GE(n, 2);
    // The entry came in a step's trigger phase, after its onPhysicsStep and its simulation: the
    // transform already shows the crate's bottom inside the zone (top at y 2.5). Contacts are
    // found at the start of a step, so an entry may arrive one step after the move that made
    // it, never later: two steps before, the crate was still above the zone.
    EXPECT_LT(watcher->heightAtEntry - 0.5f, 2.5f);
    EXPECT_GT(watcher->heights[size_t(n - 2)] - 0.5f, 2.5f);
}

TEST_F(PhysicsScene, KinematicBodyMovedByItsTransformEntersATriggerAndPushes) {
    ASSERT_TRUE(load(triggerSlab("Zone", "[4, 1, 0]", "[1, 2, 3]", kListener) + R"(
  - name: Pusher
    position: [-2, 0.5, 0]
    components:
      - type: RigidBody
        kinematic: true
      - type: CollisionBox
      - type: Mover
  - name: Crate
    position: [-0.5, 0.5, 0]
    components:
      - type: RigidBody
      - type: CollisionBox
        friction: 0.2
)"));
    steps(100); // 3 m/s for 2 s: from x = -2 to x = 4
    EXPECT_NEAR(find("Pusher").transform().position().x, 4, 1e-3f) << "the transform drives it";
    EXPECT_GT(find("Crate").transform().position().x, 2.5f) << "pushed ahead of it";
    int pusherEntries = 0;
    for (const auto& e : entries())
        pusherEntries += e == "Zone<-Pusher";
    EXPECT_EQ(pusherEntries, 1);
}

TEST_F(PhysicsScene, AFrozenBodyStaysAndMeetsNothingMore) {
    ASSERT_TRUE(load(triggerSlab("Finish", "[0, 6, 0]", "[4, 1, 4]") +
                     triggerSlab("Lower", "[0, 3, 0]", "[4, 1, 4]", kListener) +
                     crate("Car", "[0, 9, 0]", "      - type: Freezer\n")));
    steps(60);
    ASSERT_EQ(entries(), std::vector<std::string>{"Car<-Finish"});
    host::Body car = host::physics::bodyOf(find("Car"));
    EXPECT_TRUE(car.kinematic());
    EXPECT_FALSE(car.detectCollisions());
    float y = find("Car").transform().position().y;
    EXPECT_GT(y, 5.0f);
    steps(100);
    EXPECT_EQ(find("Car").transform().position().y, y) << "frozen in place";
    EXPECT_EQ(entries().size(), 1u) << "neither the finish again nor the zone below";
}

TEST_F(PhysicsScene, CollidersFollowTheirObjectsActiveFlagAndTransform) {
    ASSERT_TRUE(load(slab("Shelf", "[0, 2, 0]", "[3, 0.2, 3]") + crate("Crate", "[0, 4, 0]")));
    steps(100);
    host::Object crate = find("Crate");
    host::Object shelf = find("Shelf");
    EXPECT_NEAR(crate.transform().position().y, 2.6f, 0.02f);
    shelf.setActive(false);
    steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "fell through the inactive shelf";
    // Moved by code: the shelf is active again, now under the crate's new place, lower down.
    shelf.transform().setPosition({0, 1.5f, 0});
    crate.transform().setPosition({0, 4, 0});
    host::physics::bodyOf(crate).setVelocity({});
    shelf.setActive(true);
    steps(100);
    EXPECT_NEAR(crate.transform().position().y, 2.1f, 0.02f);
}

TEST_F(PhysicsScene, ScaleAddedBodiesAndDestructionReachThePhysics) {
    ASSERT_TRUE(load(crate("Big", "[0, 3, 0]") +
                     object("Lamp", "[5, 3, 0]", "      - type: CollisionSphere\n") +
                     crate("Doomed", "[-5, 0.5, 0]")));
    host::Object big = find("Big");
    big.transform().setLocalScale({2, 2, 2});
    // A body added by code takes over the still collider already on its object.
    host::Object lamp = find("Lamp");
    lamp.add<engine::physics::RigidBodyComponent>();
    steps(100);
    EXPECT_NEAR(big.transform().position().y, 1.0f, 0.02f) << "a box of 2 m rests on its middle";
    EXPECT_NEAR(lamp.transform().position().y, 0.5f, 0.02f) << "the lamp fell once it had a body";
    host::RayHit hit;
    ASSERT_TRUE(host::physics::raycast({-5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object.name(), "Doomed");
    host::scene::destroy(find("Doomed"));
    steps(1);
    ASSERT_TRUE(host::physics::raycast({-5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object.name(), "Ground");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(PhysicsScene, RayCastReportsTheColliderObjectItsLayerAndHonoursMaskAndLength) {
    ASSERT_TRUE(load(slab("Wall", "[0, 1, 10]", "[4, 2, 1]") + "    layer: 8\n" +
                     slab("Glass", "[0, 1, 5]", "[4, 2, 0.1]") + "    layer: 2\n" + R"(
  - name: Truck
    position: [0, 1, -10]
    components:
      - type: RigidBody
        useGravity: false
    children:
      - name: Cab
        layer: 9
        position: [0, 0, 1]
        components:
          - type: CollisionBox
)"));
    host::RayHit hit;
    ASSERT_TRUE(host::physics::raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object.name(), "Wall") << "the glass is on \"ignore ray cast\"";
    EXPECT_EQ(hit.layer, 8);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_TRUE(hit.renderer.id.unset()) << "no renderer on the wall";
    EXPECT_FALSE(host::physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 9.0f)) << "too short";
    EXPECT_FALSE(host::physics::raycast({0, 1, 0}, {0, 0, 1}, hit, host::physics::kUnlimited,
                                        ~host::LayerMask::of(8) & host::physics::defaultRaycastLayers()));
    ASSERT_TRUE(host::physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 20, host::LayerMask::of(2)));
    EXPECT_EQ(hit.object.name(), "Glass");
    ASSERT_TRUE(host::physics::raycast({0, 1, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.object.name(), "Cab");
    EXPECT_EQ(hit.layer, 9);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    // A layer changed by code counts from the next step on.
    find("Wall").setLayer(3);
    steps(1);
    EXPECT_FALSE(host::physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 20, host::LayerMask::of(8)));
    ASSERT_TRUE(host::physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 20, host::LayerMask::of(3)));
    EXPECT_EQ(hit.object.name(), "Wall");
}

TEST_F(PhysicsScene, ACarOfWheelsDrivesThroughItsHandles) {
    std::string car = R"(
  - name: Car
    position: [0, 0.8, 0]
    components:
      - type: RigidBody
        mass: 1200
      - type: CollisionBox
        size: [1.8, 0.6, 4]
    children:
)";
    const char* wheels[4][2] = {{"FL", "[-0.8, 0, 1.3]"},
                                {"FR", "[0.8, 0, 1.3]"},
                                {"RL", "[-0.8, 0, -1.3]"},
                                {"RR", "[0.8, 0, -1.3]"}};
    for (auto& w : wheels)
        car += std::string("      - name: ") + w[0] + "\n        position: " + w[1] +
               "\n        components:\n          - type: PhysicsWheel\n            radius: 0.35\n";
    ASSERT_TRUE(load(car));
    ASSERT_EQ(errors(), std::vector<std::string>{});
    host::Object body = find("Car");
    host::Wheel fl = host::physics::wheelOf(body.transform().find("FL").object());
    host::Wheel fr = host::physics::wheelOf(body.transform().find("FR").object());
    ASSERT_FALSE(fl.empty());
    steps(75);
    EXPECT_TRUE(fl.grounded());
    for (host::Wheel w : {fl, fr}) {
        w.setMotorTorque(400);
        w.setSteerAngle(15);
    }
    steps(150);
    EXPECT_GT(body.transform().position().z, 3.0f);
    EXPECT_GT(body.transform().position().x, 0.5f) << "a positive steer angle turns right";
    host::Vec3 p;
    host::Quat q;
    fl.worldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.03f) << "the visible wheel sits on the ground";
    EXPECT_NEAR(fl.rpm(), host::physics::bodyOf(body).velocity().length() / 0.35f * 60 / 6.2831853f,
                fl.rpm() * 0.1f);
    EXPECT_EQ(fl.radius(), 0.35f);
}

TEST_F(PhysicsScene, BadSceneValuesAreNamedAndTheSimulationGoesOn) {
    ASSERT_TRUE(load(R"(
  - name: Anvil
    position: [0, 3, 0]
    components:
      - type: RigidBody
        mass: -5
      - type: CollisionBox
        size: [1, 0, 1]
  - name: LooseWheel
    components:
      - type: PhysicsWheel
)"));
    std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_NE(e[0].find("'Anvil'"), std::string::npos) << e[0];
    EXPECT_NE(e[0].find("mass"), std::string::npos) << e[0];
    EXPECT_NE(e[1].find("Anvil"), std::string::npos) << e[1];
    EXPECT_NE(e[2].find("'LooseWheel'"), std::string::npos) << e[2];
    // The lines carry the object they are about.
    EXPECT_EQ(engine->log().lines()[0].about, find("Anvil").id());
    steps(100);
    EXPECT_NEAR(find("Anvil").transform().position().y, 0.005f, 0.02f) << "a 1 cm slab resting on the ground";
    host::Wheel loose = host::physics::wheelOf(find("LooseWheel"));
    loose.setMotorTorque(100); // does nothing, and says nothing more
    EXPECT_EQ(errors().size(), 3u);
    // An empty handle: one error per call, neutral answers.
    host::Body none;
    none.setVelocity({1, 0, 0});
    EXPECT_EQ(none.mass(), 0.0f);
    EXPECT_EQ(errors().size(), 4u);
}

TEST_F(PhysicsScene, TheSettingsFileDecidesWhichLayersTouch) {
    write("config/physics.yaml", R"(# layers of the test
layers:
  8: Ghosts
  9: Walls
ignore:
  - [8, 9]
  - [8, 40]
)");
    ASSERT_TRUE(load(R"(
  - name: Floor
    layer: 9
    position: [0, 1, 0]
    components:
      - type: CollisionBox
        size: [10, 0.2, 10]
  - name: Ghost
    layer: 8
    position: [0, 3, 0]
    components:
      - type: RigidBody
      - type: CollisionBox
)" + crate("Crate", "[3, 3, 0]")));
    std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("physics.yaml:7:"), std::string::npos) << e[0];
    steps(100);
    EXPECT_NEAR(find("Ghost").transform().position().y, 0.5f, 0.02f) << "through the floor onto the ground";
    EXPECT_NEAR(find("Crate").transform().position().y, 1.6f, 0.02f) << "held by the floor";
}

} // namespace

namespace {

TEST(PhysicsSettings, TheShippedSettingsFileReadsCleanly) {
    std::vector<std::string> errors;
    engine::physics::Settings s =
        engine::physics::loadSettings(fs::path(GW_SOURCE_DIR) / "assets" / "config" / "physics.yaml", errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(s.gravity, (host::Vec3{0, -9.81f, 0}));
}

} // namespace
