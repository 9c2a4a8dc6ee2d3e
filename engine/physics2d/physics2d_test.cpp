// The 2D physics service against real Box2D, on small scenes written for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/physics2d/install.h"
#include "host/host.h"
#include "host/physics2d.h"

namespace {

// Gives each test its own engine, set up by the app as a whole, and a scene loaded from YAML text
// written to a temporary folder. The tests then act through host handles and look at the resulting
// transforms and bodies.
struct Physics2d : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;
    void SetUp() override {
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions());
        app::setUpEngine(*engine);
    }
    void scene(const std::string& yaml) {
        engine::testing::TempFolder folder("gw_physics2d");
        const auto file = folder.write("scene.yaml", yaml);
        ASSERT_TRUE(engine->loadSceneNow(file.string()));
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        ASSERT_TRUE(engine->sceneErrors().empty()) << engine->sceneErrors().front();
    }
    host::Object find(const char* name) { return host::scene::find(name); }
};

// Ground has no Body2D, so its shape gets a still body of its own, with its top at -0.5 + 0.5 = 0.
// Box lists its shape before its Body2D on purpose, to cover that order.
constexpr const char* kBoxOnGround = R"(objects:
  - name: Ground
    position: [0, -0.5, 5]
    components:
      - type: Rect2D
        size: [20, 1]
  - name: Box
    position: [2, 3, 5]
    rotation: [0, 0, 30]
    components:
      - type: Rect2D
        size: [1, 1]
      - type: Body2D
        mass: 4
)";

TEST_F(Physics2d, ABodyFallsOntoStillGroundAndItsObjectFollowsInThePlane) {
    scene(kBoxOnGround);
    host::Body2D box = host::physics2d::bodyOf(find("Box"));
    ASSERT_FALSE(box.empty());
    // A shape listed before its body still belongs to it; "mass" overrides the density.
    EXPECT_FLOAT_EQ(box.mass(), 4);
    EXPECT_NEAR(box.rotation(), 30, 1e-3f);
    // These are 3 s of simulation, while the fall itself takes under 1 s; the rest lets the box
    // tip over and come to rest.
    engine->run(180, 1.0f / 60);
    const host::Vec3 p = find("Box").transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.05f); // resting on the ground's top, on a face
    EXPECT_EQ(p.z, 5);             // the plane's depth is the scene's
    const float z = find("Box").transform().eulerAngles().z;
    // Starting at 30°, the box may end on any of its faces, so the angle is compared with the
    // nearest quarter turn: 89.6 gives -0.4.
    EXPECT_LT(std::fabs(z - 90 * std::round(z / 90)), 1) << "settles on a face, at " << z;
    EXPECT_EQ(find("Ground").transform().position(), (host::Vec3{0, -0.5f, 5}));
}

TEST_F(Physics2d, MovingAnObjectByCodeMovesItsBody) {
    scene(kBoxOnGround);
    host::Body2D box = host::physics2d::bodyOf(find("Box"));
    find("Box").transform().setPosition({-6, 8, 5});
    // No frame runs in between, so the body must take the new pose as soon as the transform is
    // set, not at the next step.
    EXPECT_EQ(box.position(), (host::Vec2{-6, 8}));
}

TEST_F(Physics2d, AnInactiveBodyStandsStillAndADestroyedOneGoes) {
    scene(kBoxOnGround);
    host::Object box = find("Box");
    box.setActive(false);
    engine->run(30, 1.0f / 60);
    EXPECT_EQ(box.transform().position().y, 3);
    box.setActive(true);
    engine->run(30, 1.0f / 60);
    EXPECT_LT(box.transform().position().y, 3);
    b2World& world = engine->service<engine::physics2d::Physics2dService>()->world();
    // One body is Box's and the other is the still body made for Ground's shape.
    EXPECT_EQ(world.GetBodyCount(), 2);
    host::scene::destroy(find("Ground"));
    engine->frame(1.0f / 60);
    EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(Physics2d, ATorqueLastsOneStep) {
    scene(R"(objects:
  - name: Disc
    components:
      - type: Body2D
        gravityScale: 0
      - type: Circle2D
        radius: 0.5
)");
    host::Body2D disc = host::physics2d::bodyOf(find("Disc"));
    disc.addTorque(1);
    disc.addTorque(2); // torques before one step add up
    engine->frame(0.02f);
    const float w = disc.angularVelocity();
    // Angular speed gained is torque times time over inertia. The disc weighs about 0.785 kg and
    // has an inertia of about 0.098, so 3 * 0.02 / 0.098 is about 0.61 rad/s, or 35 degrees per
    // second.
    EXPECT_NEAR(w, 3 * 0.02f / disc.inertia() * host::kRadToDeg, 1e-3f);
    engine->frame(0.02f);
    EXPECT_FLOAT_EQ(disc.angularVelocity(), w); // nothing more without a new torque
}

TEST_F(Physics2d, AnUnknownBodyTypeIsAWarningAndSimulatesAsDynamic) {
    scene(R"(objects:
  - name: Thing
    position: [0, 5, 0]
    components:
      - type: Body2D
        bodyType: floating
      - type: Circle2D
)");
    // Exactly one: realize() returns early once the body exists, so later calls for the same
    // component do not log again.
    EXPECT_EQ(engine->log().texts(engine::LogLevel::Warning).size(), 1u);
    engine->run(10, 1.0f / 60);
    EXPECT_LT(find("Thing").transform().position().y, 5);
}

} // namespace
