#include "controls/movers.h"

#include "app/game_test.h"
#include "engine/nav/install.h"
#include "engine/physics2d/install.h"

namespace controls {
namespace {

using namespace app::testing;

using Movers = GameTest;

// Holds both axes until their smoothing has them at full deflection.
void saturate(GameTest& t, float v, float h) {
    t.hold("Vertical", v);
    t.hold("Horizontal", h);
    t.frames(60);
}

TEST_F(Movers, PlayerMovesAlongItsHeadingThenTurns_Player1TurnsFirst) {
    load("tests/controls/movers");
    host::Transform tank = find("Tank").transform(), tank1 = find("Tank1").transform();
    saturate(*this, 1, 1);
    ASSERT_EQ(host::input::axis("Vertical"), 1);
    ASSERT_EQ(host::input::axis("Horizontal"), 1);

    const float dt = 1.0f / 50;
    const host::Vec3 p0 = tank.position(), f0 = tank.forward();
    const host::Vec3 q0 = tank1.position();
    const float yaw0 = tank.eulerAngles().y, yaw10 = tank1.eulerAngles().y;
    frame(dt);
    // Player: 20 m/s × 0.02 s = 0.4 m along the heading it had, then 30 °/s × 0.02 s.
    host::Vec3 step = tank.position() - p0;
    EXPECT_NEAR(step.length(), 0.4f, 1e-4f);
    EXPECT_NEAR(host::dot(step.normalized(), f0), 1, 1e-5f);
    EXPECT_NEAR(host::deltaAngle(yaw0, tank.eulerAngles().y), 0.6f, 1e-3f);
    // Player1: 60 °/s × 0.02 s first, then 10 m/s × 0.02 s along the new heading.
    host::Vec3 step1 = tank1.position() - q0;
    EXPECT_NEAR(host::deltaAngle(yaw10, tank1.eulerAngles().y), 1.2f, 1e-3f);
    EXPECT_NEAR(step1.length(), 0.2f, 1e-4f);
    EXPECT_NEAR(host::dot(step1.normalized(), tank1.forward()), 1, 1e-5f);
    EXPECT_LT(host::dot(step1.normalized(), f0), 1 - 1e-5f); // not the old heading
}

TEST_F(Movers, MoversStandStillWithoutInput) {
    load("tests/controls/movers");
    host::Transform tank = find("Tank").transform();
    const host::Vec3 p0 = tank.position();
    frames(30);
    EXPECT_EQ(tank.position(), p0);
}

struct Hero : GameTest {
    host::NavAgent agent;
    host::Transform hero;
    void SetUp() override {
        GameTest::SetUp();
        load("tests/controls/hero");
        frame();
        hero = find("Hero").transform();
        agent = host::nav::agentOf(hero.object());
    }
    host::Vec2 screenOf(host::Vec3 world) {
        host::Vec3 s = host::render::mainCamera().worldToScreenPoint(world);
        return {s.x, s.y};
    }
    void click(host::Vec2 at) {
        pointerDown(at, 0);
        frame();
        pointerUp(at, 0);
        frame();
    }
};

TEST_F(Hero, AClickOnTheGroundWalksTheHeroThereAroundTheWall) {
    ASSERT_GT(e().service<engine::nav::NavService>()->polygonCount(), 0);
    const host::Vec3 target{-3, 0, 8}; // behind the wall, in sight of the camera over it
    click(screenOf(target));
    ASSERT_TRUE(agent.hasDestination());
    EXPECT_NEAR(agent.destination().x, target.x, 0.3f);
    EXPECT_NEAR(agent.destination().z, target.z, 0.3f);
    // The straight line crosses the wall; the path goes round it.
    EXPECT_GT(agent.remainingDistance(), host::distance(hero.position(), target) + 0.5f);
    float closestToWall = 1e9f;
    for (int i = 0; i < 60 * 10 && agent.hasDestination(); ++i) {
        frame();
        const host::Vec3 p = hero.position();
        if (p.x > -8 && p.x < 4) closestToWall = std::min(closestToWall, std::fabs(p.z - 3));
    }
    EXPECT_FALSE(agent.hasDestination());
    EXPECT_NEAR(hero.position().x, target.x, 0.3f);
    EXPECT_NEAR(hero.position().z, target.z, 0.3f);
    EXPECT_GT(closestToWall, 0.5f) << "walked through the wall";
}

TEST_F(Hero, AClickOnEmptySkyChangesNothing) {
    const host::Vec3 target{2, 0, -2};
    click(screenOf(target));
    const host::Vec3 before = agent.destination();
    click({640, 715}); // above the horizon
    EXPECT_EQ(agent.destination(), before);
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

TEST_F(Hero, HoldingTheButtonSendsOnlyTheFirstDestination) {
    const host::Vec3 a{2, 0, -2}, b{-4, 0, -4};
    pointerDown(screenOf(a), 0);
    frame();
    const host::Vec3 first = agent.destination();
    pointerMove(screenOf(b), 0);
    frames(5);
    EXPECT_NEAR(agent.destination().x, first.x, 1e-4f);
    EXPECT_NEAR(agent.destination().z, first.z, 1e-4f);
}

TEST_F(Hero, ADestinationOffTheMeshGoesToItsNearestPointOrNowhere) {
    // Just past the ground's edge: the nearest point of the mesh, inside the edge.
    ASSERT_TRUE(agent.setDestination({12, 0, 0}));
    EXPECT_LT(agent.destination().x, 10);
    EXPECT_GT(agent.destination().x, 8.5f);
    // Far from any ground: refused, the old destination stays, nothing is logged.
    const host::Vec3 before = agent.destination();
    EXPECT_FALSE(agent.setDestination({200, 0, 200}));
    EXPECT_EQ(agent.destination(), before);
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
    EXPECT_TRUE(lines(engine::LogLevel::Warning).empty());
}

struct Circle : GameTest {
    CircleMoverSample* mover = nullptr;
    engine::physics2d::Body2DComponent* body = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        load("tests/controls/circle");
        frame();
        mover = component<CircleMoverSample>("Ball");
        body = component<engine::physics2d::Body2DComponent>("Ball");
    }
};

TEST_F(Circle, PushingRightAppliesMinusTwoAndAHalfInEveryStepAndRollsRight) {
    hold("Horizontal", 1);
    frames(60);
    ASSERT_EQ(host::input::axis("Horizontal"), 1);
    const float x0 = find("Ball").transform().position().x;
    for (int i = 0; i < 60; ++i) {
        frame(1.0f / 60);
        EXPECT_FLOAT_EQ(mover->torque, 2.5f);
        if (e().physicsStepsLastFrame() > 0) {
            EXPECT_FLOAT_EQ(body->lastStepTorque, -2.5f);
        }
    }
    host::Body2D rb = host::physics2d::bodyOf(find("Ball"));
    EXPECT_LT(rb.angularVelocity(), 0); // clockwise
    EXPECT_GT(find("Ball").transform().position().x, x0 + 0.1f);
    // The drawn circle turns with the body about z.
    EXPECT_NEAR(host::deltaAngle(0, find("Ball").transform().eulerAngles().z),
                rb.rotation() - 360 * std::round(rb.rotation() / 360), 1e-2f);
}

TEST_F(Circle, NoInputNoTorque) {
    frames(30);
    EXPECT_EQ(mover->torque, 0);
    EXPECT_EQ(body->lastStepTorque, 0);
    EXPECT_NEAR(find("Ball").transform().position().x, 0, 1e-4f);
}

TEST_F(Circle, TheTorqueOfAStepIsWhatTurnsTheBody) {
    // In the air, without gravity or ground, one step of −2.5 N·m changes the spin by τ·dt / I.
    host::Object o = find("Ball");
    o.transform().setPosition({0, 50, 0});
    host::Body2D rb = host::physics2d::bodyOf(o);
    hold("Horizontal", 1);
    frames(60);
    const float w0 = rb.angularVelocity();
    // The step of this frame applies the torque the last frame computed.
    const float applied = -mover->torque;
    frame(0.02f);
    ASSERT_EQ(e().physicsStepsLastFrame(), 1);
    EXPECT_FLOAT_EQ(body->lastStepTorque, applied);
    const float expected = applied * 0.02f / rb.inertia() * host::kRadToDeg;
    EXPECT_NEAR(rb.angularVelocity() - w0, expected, std::fabs(expected) * 1e-3f);
}

} // namespace
} // namespace controls
