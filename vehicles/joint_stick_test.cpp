// The excavator's two sticks, on level 3 as shipped with the sticks chosen in the settings.
#include "vehicles/joint_stick.h"

#include <cmath>

#include "app/game_test.h"

namespace {

struct Sticks : app::testing::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        // Stored before the scene loads, because ExcavatorControlsChoice reads the setting once,
        // in its first frame, which the frame below lets run.
        host::settings::keep("excavator_controls", "sticks");
        load("level3");
        frames(1);
    }
    vehicles::JointActuator* joint(const std::string& path) { return at(path).get<vehicles::JointActuator>(); }
    // The stick takes its own centre from the same x and y on a press, so a pointer put here
    // starts with no push.
    host::Vec2 centre(const std::string& path) {
        const host::Vec3 p = at(path).transform().position();
        return {p.x, p.y};
    }
};

TEST_F(Sticks, TheyTakeTheArmButtonsPlaceAndWorkTwoJointsEach) {
    EXPECT_FALSE(at("Hud/SwingSol").activeSelf());
    EXPECT_FALSE(at("Hud/BucketSag").activeSelf());
    EXPECT_TRUE(at("Hud/Sticks").activeInHierarchy());
    EXPECT_TRUE(at("Hud/LoaderSol").activeSelf()) << "the loader keeps its buttons";

    struct Case {
        const char* what;
        const char* stick;
        host::Vec2 push; // in reaches
        const char* moving;
        bool sag;
        // The joint on the same stick's other axis, so a push that leaks from one axis to the
        // other is caught.
        const char* still;
    };
    const Case cases[] = {
        {"left stick right: the body swings right", "Hud/Sticks/LeftStick", {1, 0}, "Excavator/Swing", true,
         "Excavator/Swing/Boom/Stick"},
        {"left stick up: the stick reaches out", "Hud/Sticks/LeftStick", {0, 1}, "Excavator/Swing/Boom/Stick", true,
         "Excavator/Swing"},
        {"right stick left: the bucket curls", "Hud/Sticks/RightStick", {-1, 0},
         "Excavator/Swing/Boom/Stick/Bucket", false, "Excavator/Swing/Boom"},
        {"right stick down: the boom lowers", "Hud/Sticks/RightStick", {0, -1}, "Excavator/Swing/Boom", false,
         "Excavator/Swing/Boom/Stick/Bucket"},
        {"a small push turns nothing", "Hud/Sticks/RightStick", {0.2f, 0.2f}, nullptr, false, "Excavator/Swing/Boom"},
    };
    // The default radius of 60 on a screen 1280 pixels wide: 80 pixels.
    const float reach = 60 * 1280 / 960.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::Vec2 from = centre(c.stick);
        const float stillBefore = joint(c.still)->testedAngle();
        const float movingBefore = c.moving ? joint(c.moving)->testedAngle() : 0;
        pointerDown(from);
        frames(1);
        // Half as far again as the case says. A full push goes 120 pixels, past the reach of 80,
        // so the limit on the knob is tested too; the small push comes to 0.3 on each axis, just
        // inside the dead zone of 0.33.
        pointerMove({from.x + c.push.x * reach * 1.5f, from.y + c.push.y * reach * 1.5f});
        frames(30);
        if (c.moving) {
            vehicles::JointActuator* j = joint(c.moving);
            EXPECT_EQ(c.sag ? j->sagtriger : j->soltriger, true);
            EXPECT_NE(j->testedAngle(), movingBefore);
        }
        // Compared exactly: a joint that was never pressed must not turn at all.
        EXPECT_EQ(joint(c.still)->testedAngle(), stillBefore);
        // The knob stays within the stick's reach, however far the finger goes.
        const host::Vec3 k = at(std::string(c.stick) + "/Knob").transform().position();
        EXPECT_LE(std::hypot(k.x - from.x, k.y - from.y), reach + 0.5f);
        pointerUp({from.x + c.push.x * reach * 1.5f, from.y + c.push.y * reach * 1.5f});
        frames(1);
        // The release lands after this frame's joint hooks; the joint takes one more step.
        if (c.moving) {
            EXPECT_FALSE(joint(c.moving)->soltriger);
            EXPECT_FALSE(joint(c.moving)->sagtriger);
        }
        // Lets that last step finish before the next case reads its starting angles.
        frames(1);
    }
}

TEST_F(Sticks, HeldOnAJointStillStopsAtItsLimit) {
    // Through the joint's own operations the stick cannot push a joint past its travel.
    const host::Vec2 from = centre("Hud/Sticks/RightStick");
    pointerDown(from);
    frames(1);
    // Straight up, so only the up and down joint is pressed; 200 pixels is well past the reach and
    // counts as a full push.
    pointerMove({from.x, from.y + 200});
    frames(60 * 20); // twenty seconds of raising the boom
    vehicles::JointActuator* boom = joint("Excavator/Swing/Boom");
    const float a = boom->testedAngle();
    // The stick is still held during this second, so an unchanged angle means the limit stopped
    // the joint, not a release.
    frames(60);
    EXPECT_EQ(boom->testedAngle(), a) << "it came to rest at the end of its travel";
    EXPECT_NEAR(a, boom->table().sag.high.narrow, 0.5f) << "the boom's upper end";
}

} // namespace
