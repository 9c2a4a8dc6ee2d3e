// The on-screen steering wheel under a real pointer (routed by the UI from input events), and the
// bridge that steers a parked car's front physics wheels from it.
#include "vehicles/steering_wheel.h"

#include <cmath>

#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

constexpr float kDt = 1.0f / 60;
constexpr int kFinger = 1;

struct WheelTest : GameTest {
    steeringwhellon* wheel = nullptr;
    tekerdonus* bridge = nullptr;
    host::Vec2 c; // the wheel's centre on screen

    void SetUp() override {
        GameTest::SetUp();
        EXPECT_TRUE(e().loadSceneNow(GW_SOURCE_DIR "/assets/scenes/tests/vehicles/wheel.yaml"));
        EXPECT_EQ(errors(), std::vector<std::string>{});
        wheel = host::scene::find("Wheel").get<steeringwhellon>();
        bridge = host::scene::find("Bridge").get<tekerdonus>();
        frames(1);
        c = {float(e().input().screenWidth()) / 2, float(e().input().screenHeight()) / 2};
    }
    void down(host::Vec2 at) { pointer(engine::InputEvent::pointerDown(kFinger, c + at)); }
    void move(host::Vec2 at) { pointer(engine::InputEvent::pointerMove(kFinger, c + at)); }
    void up(host::Vec2 at) { pointer(engine::InputEvent::pointerUp(kFinger, c + at)); }
    void pointer(engine::InputEvent ev) {
        e().input().push(ev);
        e().frame(kDt);
    }
    // Drags along a circle about the centre, in small moves, from one pointer angle to another
    // (degrees clockwise from straight up).
    void arc(float radius, float fromDeg, float toDeg, int moves = 12) {
        for (int i = 1; i <= moves; ++i) {
            const float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(moves)) * host::kDegToRad;
            move({radius * std::sin(a), radius * std::cos(a)});
        }
    }
};

TEST_F(WheelTest, ThePointerAngleIsMeasuredFromStraightUpOnEitherSide) {
    wheel->centerPoint = {100, 100};
    const struct {
        host::Vec2 p;
        float deg;
    } cases[] = {{{100, 200}, 0}, {{200, 100}, 90}, {{0, 100}, 90},  {{100, 0}, 180},
                 {{200, 0}, 135}, {{0, 0}, 135},    {{100, 100}, 0}, {{101, 199}, 0.57878f}};
    for (const auto& k : cases)
        EXPECT_NEAR(wheel->pointerAngle(k.p), k.deg, 1e-3f) << k.p.x << ", " << k.p.y;
}

TEST_F(WheelTest, DraggingClockwiseTurnsRightOnEitherSideOfTheCentre) {
    // Right of the centre: from 90 (right) to 135 (right and below) is clockwise.
    down({100, 0});
    EXPECT_TRUE(wheel->wheelBeingHeld);
    EXPECT_NEAR(wheel->centerPoint.x, c.x, 0.5f);
    EXPECT_NEAR(wheel->centerPoint.y, c.y, 0.5f);
    EXPECT_EQ(wheel->wheelAngle, 0);
    move({100, -100});
    EXPECT_NEAR(wheel->GetAngle(), 45, 1e-3f);
    // The picture shows a positive angle turned clockwise, from the next frame hook on (the
    // UI hands the frame's pointer events over after the frame hooks).
    e().frame(kDt);
    EXPECT_NEAR(wheel->rectT.localEulerAngles().z, 360 - 45, 1e-2f);
    up({100, -100});
    EXPECT_FALSE(wheel->wheelBeingHeld);

    // Left of the centre: the same pointer angles, the other sense.
    wheel->wheelAngle = 0;
    down({-100, 0});
    move({-100, -100});
    EXPECT_NEAR(wheel->GetAngle(), -45, 1e-3f);
    up({-100, -100});
}

TEST_F(WheelTest, CrossingTheVerticalLineMakesNoJump) {
    wheel->maximumSteeringAngle = 400;
    // Over the top from the left to the right side: clockwise, +60 in all.
    down({-100 * std::sin(30 * host::kDegToRad), 100 * std::cos(30 * host::kDegToRad)});
    arc(100, -30, 30, 60);
    EXPECT_NEAR(wheel->GetAngle(), 60, 0.5f);
    // Under the bottom from right to left: clockwise again. The move that crosses the line
    // is measured on both sides of it, so it may lose up to twice its own size, never more.
    arc(100, 30, 150, 24);
    arc(100, 150, 210, 61);
    EXPECT_NEAR(wheel->GetAngle(), 240, 2.5f);
    up({100 * std::sin(210 * host::kDegToRad), 100 * std::cos(210 * host::kDegToRad)});
}

TEST_F(WheelTest, DragsInsideTheDeadCircleTurnNothingButMoveTheReferenceOn) {
    down({0, 15});
    move({15, 0}); // 90 degrees round, within 20 pixels: nothing
    EXPECT_EQ(wheel->wheelAngle, 0);
    EXPECT_NEAR(wheel->wheelPrevAngle, 90, 1e-3f);
    move({100, 0}); // out of the circle at the same angle: no jump
    EXPECT_NEAR(wheel->wheelAngle, 0, 1e-3f);
    move({100, -100});
    EXPECT_NEAR(wheel->wheelAngle, 45, 1e-3f);
    up({100, -100});
}

TEST_F(WheelTest, TheLockHoldsAndTheExcessIsNotStored) {
    wheel->maximumSteeringAngle = 40;
    down({100, 0});
    move({100, -100}); // +45, held at 40
    EXPECT_EQ(wheel->wheelAngle, 40);
    EXPECT_EQ(wheel->GetClampedValue(), 1);
    move({100, 0}); // back by 45 at once
    EXPECT_NEAR(wheel->wheelAngle, -5, 1e-3f);
    up({100, 0});
}

TEST_F(WheelTest, ReleasedTheWheelSpringsBackToExactlyStraight) {
    down({0, 100});
    arc(100, 0, 150, 30);
    EXPECT_NEAR(wheel->wheelAngle, 150, 0.5f);
    wheel->wheelAngle = 150;
    up({100 * std::sin(150 * host::kDegToRad), 100 * std::cos(150 * host::kDegToRad)});
    // The release counts as a last drag at the same place; then 200 degrees a second.
    EXPECT_EQ(wheel->wheelAngle, 150);
    int framesToStraight = 0;
    while (wheel->wheelAngle != 0 && framesToStraight < 200) {
        const float before = wheel->wheelAngle;
        e().frame(kDt);
        ++framesToStraight;
        EXPECT_TRUE(wheel->wheelAngle == 0 || std::fabs(before - wheel->wheelAngle - 200 * kDt) < 1e-3f);
    }
    EXPECT_EQ(wheel->wheelAngle, 0);
    // 150 / (200 / 60) = 45 steps: about 0.75 s, the last one landing on exactly 0.
    EXPECT_GE(framesToStraight, 45);
    EXPECT_LE(framesToStraight, 46);
    EXPECT_NEAR(wheel->rectT.localEulerAngles().z, 0, 1e-3f);
}

TEST_F(WheelTest, APressDuringTheSpringBackStopsTheWheelWhereItIs) {
    wheel->wheelAngle = 90;
    frames(3);
    down({0, 100});
    const float held = wheel->wheelAngle;
    frames(10);
    EXPECT_EQ(wheel->wheelAngle, held);
    EXPECT_NEAR(held, 90 - 4 * 200 * kDt, 1e-3f); // three frames and the press's own
    up({0, 100});
}

TEST_F(WheelTest, TheBridgeSteersOneFrameLateAndFallsBackToTheAxis) {
    host::Wheel left = bridge->solOnTeker, right = bridge->sagOnTeker;
    // Straight wheel: the axis steers.
    const int source = e().input().newAxisSource();
    e().input().push(engine::InputEvent::axisHold("Horizontal", -1, source));
    frames(30);
    EXPECT_NEAR(left.steerAngle(), -30, 1e-3f);
    EXPECT_NEAR(right.steerAngle(), -30, 1e-3f);
    e().input().push(engine::InputEvent::axisHold("Horizontal", 0, source));
    frames(30);
    EXPECT_EQ(left.steerAngle(), 0);

    // The wheel turned in frame N steers in frame N + 1.
    wheel->wheelBeingHeld = true;
    wheel->wheelAngle = 100; // half of the 200-degree lock
    e().frame(kDt);
    const float first = left.steerAngle();
    e().frame(kDt);
    EXPECT_TRUE(first == 0 || std::fabs(first - 15) < 1e-3f);
    EXPECT_NEAR(left.steerAngle(), 15, 1e-3f);
    wheel->wheelAngle = 200;
    e().frame(kDt);
    EXPECT_NEAR(left.steerAngle(), 15, 1e-3f);
    e().frame(kDt);
    EXPECT_NEAR(right.steerAngle(), 30, 1e-3f);
}

TEST_F(WheelTest, TheFeedJoinsTheWheelToTheHorizontalAxis) {
    auto* feed = host::scene::create("feed").add<SteeringAxisFeed>();
    feed->direksiyon = wheel;
    wheel->wheelBeingHeld = true;
    wheel->wheelAngle = -100;
    frames(2);
    EXPECT_EQ(e().input().axisRaw("Horizontal"), -0.5f);
    // The keyboard's full lock is stronger than the wheel's half turn.
    keyDown(host::Key::Right);
    frames(1);
    EXPECT_EQ(e().input().axisRaw("Horizontal"), 1);
    keyUp(host::Key::Right);
    wheel->wheelAngle = 0;
    frames(2);
    EXPECT_EQ(e().input().axisRaw("Horizontal"), 0);

    // Turned again, then the feed goes with its object: the axis is let go.
    wheel->wheelAngle = 100;
    frames(2);
    ASSERT_EQ(e().input().axisRaw("Horizontal"), 0.5f);
    host::scene::destroy(feed->object());
    frames(2);
    EXPECT_EQ(e().input().axisRaw("Horizontal"), 0);
}

using Bridge = GameTest;

TEST_F(Bridge, InTheFirstFrameTheAxisSteersUnlessTheSceneStoredAValue) {
    for (float stored : {0.0f, 0.5f}) {
        start();
        ASSERT_TRUE(e().loadSceneNow(GW_SOURCE_DIR "/assets/scenes/tests/vehicles/wheel.yaml"));
        auto* bridge = host::scene::find("Bridge").get<tekerdonus>();
        bridge->DireksiyonInput = stored;
        e().frame(kDt);
        EXPECT_NEAR(bridge->solOnTeker.steerAngle(), stored * 30, 1e-4f) << stored;
        EXPECT_EQ(bridge->DireksiyonInput, 0); // the straight wheel's value, for the next frame
    }
}

using WheelAuthoring = GameTest;

TEST_F(WheelAuthoring, AWheelWithNoLockLogsOnceAndStaysStill) {
    ASSERT_TRUE(e().loadSceneNow(GW_SOURCE_DIR "/assets/scenes/tests/vehicles/wheel.yaml"));
    auto* wheel = host::scene::find("Wheel").get<steeringwhellon>();
    wheel->maximumSteeringAngle = 0;
    e().frame(kDt);
    const host::Vec2 c{float(e().input().screenWidth()) / 2, float(e().input().screenHeight()) / 2};
    pointerDown(c + host::Vec2(100, 0));
    e().frame(kDt);
    pointerMove(c + host::Vec2(100, -100));
    e().frame(kDt);
    EXPECT_EQ(wheel->wheelAngle, 0);
    EXPECT_EQ(wheel->GetClampedValue(), 0);
    auto* bridge = host::scene::find("Bridge").get<tekerdonus>();
    e().frame(kDt);
    EXPECT_TRUE(std::isfinite(bridge->solOnTeker.steerAngle()));
    const std::vector<std::string> errors = e().log().texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("maximumSteeringAngle is 0"), std::string::npos) << errors[0];
}

} // namespace
} // namespace vehicles
