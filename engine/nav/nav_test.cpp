// The navigation service against real Recast and Detour, on small scenes written for each test.
#include <gtest/gtest.h>


#include <filesystem>
#include <memory>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/nav/install.h"
#include "host/host.h"
#include "host/nav.h"

namespace {

struct Nav : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;
    void SetUp() override {
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions());
        app::setUpEngine(*engine);
    }
    void scene(const std::string& yaml) {
        engine::testing::TempFolder folder("gw_nav");
        const auto file = folder.write("gw_nav_test.yaml", yaml);
        ASSERT_TRUE(engine->loadSceneNow(file.string()));
        ASSERT_TRUE(engine->sceneErrors().empty()) << engine->sceneErrors().front();
    }
    engine::nav::NavService& service() { return *engine->service<engine::nav::NavService>(); }
    host::NavAgent agent(const char* name) { return host::nav::agentOf(host::scene::find(name)); }
    // Runs until the agent arrives, at most `seconds`.
    void walk(host::NavAgent a, float seconds) {
        for (int i = 0; i < int(seconds * 60) && a.hasDestination(); ++i)
            engine->frame(1.0f / 60);
    }
};

// A 10 m square floor, a slope of 3 m rising over 10 m beside it (a heightfield), a rolling ball
// that must not count as ground, and an agent.
constexpr const char* kFloors = R"(objects:
  - name: Floor
    position: [0, -0.5, 0]
    components:
      - type: CollisionBox
        size: [10, 1, 10]
  - name: Ramp
    position: [5, 0, -5]
    components:
      - type: CollisionHeightfield
        samplesX: 2
        samplesZ: 2
        spacingX: 10
        spacingZ: 10
        heights: [0, 3, 0, 3]
  - name: Ball
    position: [2, 3, 2]
    components:
      - type: RigidBody
      - type: CollisionBox
        size: [3, 0.2, 3]
  - name: Lift
    position: [-30, 2, 0]
    components:
      - type: RigidBody
        kinematic: true
      - type: CollisionBox
        size: [6, 0.5, 6]
  - name: Walker
    position: [-3, 0, -3]
    components:
      - type: NavAgent
        speed: 6
)";

TEST_F(Nav, TheMeshIsBuiltFromStillCollidersAtLoadAndAgentsWalkOnIt) {
    scene(kFloors);
    engine->frame(1.0f / 60);
    EXPECT_GT(service().polygonCount(), 0);
    host::NavAgent walker = agent("Walker");
    // Up the slope, to its far side: 2.7 m up, on the heightfield's triangles.
    ASSERT_TRUE(walker.setDestination({13, 2.7f, 0}));
    walk(walker, 10);
    const host::Vec3 p = host::scene::find("Walker").transform().position();
    EXPECT_FALSE(walker.hasDestination());
    EXPECT_NEAR(p.x, 13, 0.3f);
    EXPECT_NEAR(p.z, 0, 0.3f);
    EXPECT_NEAR(p.y, 2.4f, 0.5f);
    EXPECT_EQ(walker.remainingDistance(), 0);
}

TEST_F(Nav, AKinematicBodyIsGroundAndAMovingOneIsNot) {
    scene(kFloors);
    engine->frame(1.0f / 60);
    // The top of the body falling onto the floor is no place to walk to: the nearest point is on
    // the floor below it.
    host::NavAgent walker = agent("Walker");
    ASSERT_TRUE(walker.setDestination({2, 3.1f, 2}));
    EXPECT_LT(walker.destination().y, 0.5f);
    // The kinematic lift far off is ground of its own, unreachable from the floor: the walk
    // ends at the nearest point the floor offers.
    ASSERT_TRUE(walker.setDestination({-30, 2.25f, 0}));
    EXPECT_NEAR(walker.destination().x, -4.5f, 0.5f); // the floor's edge, less the agent's radius
}

TEST_F(Nav, TheAgentWalksAtItsSpeedAndStopsShortByItsStoppingDistance) {
    scene(kFloors);
    host::NavAgent walker = agent("Walker");
    walker.setSpeed(2);
    ASSERT_TRUE(walker.setDestination({3, 0, -3}));
    const host::Transform t = host::scene::find("Walker").transform();
    const int64_t before = engine->frameCount();
    int steps = 0;
    while (engine->frameCount() - before < 50) {
        engine->frame(0.02f);
        steps += engine->physicsStepsLastFrame();
    }
    EXPECT_NEAR(t.position().x, -3 + 2 * 0.02f * steps, 0.05f) << steps << " steps";
    EXPECT_NEAR(t.position().y, 0, 0.02f) << "on the floor, not on the mesh a cell above it";
    // The agent faces where it walks.
    EXPECT_NEAR(t.forward().x, 1, 0.02f);
    walker.stop();
    const host::Vec3 stopped = t.position();
    engine->run(10, 0.02f);
    EXPECT_EQ(t.position(), stopped);

    auto* c = host::scene::find("Walker").get<engine::nav::NavAgentComponent>();
    c->stoppingDistance = 1;
    ASSERT_TRUE(walker.setDestination({3, 0, -3}));
    walk(walker, 10);
    EXPECT_NEAR(t.position().x, 2, 0.05f);
}

TEST_F(Nav, WithoutGroundNothingWalksAndNothingIsSpamed) {
    scene(R"(objects:
  - name: Walker
    components:
      - type: NavAgent
)");
    host::NavAgent walker = agent("Walker");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(walker.setDestination({1, 0, 1}));
    engine->run(10, 1.0f / 60);
    EXPECT_EQ(engine->log().texts(engine::LogLevel::Warning).size(), 1u); // said once, at the build
    EXPECT_TRUE(engine->log().texts(engine::LogLevel::Error).empty());
}

TEST_F(Nav, EachSceneBuildsItsOwnMesh) {
    scene(kFloors);
    engine->frame(1.0f / 60);
    const int first = service().polygonCount();
    scene(R"(objects:
  - name: Small
    components:
      - type: CollisionBox
        size: [4, 1, 4]
  - name: Walker
    position: [0, 0.5, 0]
    components:
      - type: NavAgent
)");
    engine->frame(1.0f / 60);
    EXPECT_GT(service().polygonCount(), 0);
    EXPECT_NE(service().polygonCount(), first);
    EXPECT_FALSE(agent("Walker").setDestination({8, 0.5f, 0}) && agent("Walker").destination().x > 2.1f);
}

} // namespace
