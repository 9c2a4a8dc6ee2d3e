/*
 * Drives the robot arm through its sliders in the loaded sample scene and checks the angles, the
 * joint rotations and where the tool ends up. Each test sets a whole target and runs one frame,
 * which is enough for the arm to read, solve and pose. The angles are read from the class-wide
 * array, so they belong to whichever arm solved last. Out-of-reach targets, repeated targets and a
 * second arm are covered as well as plain poses.
 */
#include "samples/calc_ik.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "app/game_test.h"

namespace samples {
namespace {

using namespace app::testing;

// The real sample scene: the arm model, its six sliders and the target marker.
struct RobotArm : GameTest {
    CalcIKsldr* arm = nullptr;
    host::Slider sliders[6];

    void SetUp() override {
        GameTest::SetUp();
        load("samples/robot_arm");
        arm = component<CalcIKsldr>("Arm");
        ASSERT_NE(arm, nullptr);
        sliders[0] = arm->S_Slider;
        sliders[1] = arm->L_Slider;
        sliders[2] = arm->U_Slider;
        sliders[3] = arm->R_Slider;
        sliders[4] = arm->B_Slider;
        sliders[5] = arm->T_Slider;
        // The arm's first frame sets its link lengths, so it is run here before a test asks for a
        // target.
        frame();
    }
    // Goes through the sliders because onFrame overwrites px to rz from them; writing the fields
    // directly would be lost.
    void target(float x, float y, float z, float a, float b, float c) {
        const float v[6] = {x, y, z, a, b, c};
        for (int i = 0; i < 6; ++i)
            sliders[i].setValue(v[i]);
        frame();
    }
    // Degrees, folded into (-180, 180].
    static float degrees(double radians) {
        // For example -190 becomes 170, and exactly -180 becomes 180.
        float d = static_cast<float>(radians) * 57.29578f;
        while (d > 180)
            d -= 360;
        while (d <= -180)
            d += 360;
        return d;
    }
    host::Vec3 toolTip() const { return host::scene::find("Tool").transform().position(); }
};

// The same angle, ±180 being one rotation.
void expectAngle(float actual, float expected, const char* what) {
    // The expected angles are rounded to two decimals, which alone can be 0.005 off; the rest is
    // room for float error.
    EXPECT_LE(std::fabs(host::deltaAngle(actual, expected)), 0.006f)
        << what << ": " << actual << " vs " << expected;
}

TEST_F(RobotArm, SolvesTheKnownPosesToTwoDecimals) {
    struct Case {
        float target[6];
        float joints[6];
        float c3;
        const char* what;
    };
    // The first case has its wrist centre 5 out and 4 above the shoulder: (25 + 16 - 85) / 84 =
    // -44/84. In the second the wrist centre lies at x = -3, behind the base axis, so the base
    // turns 180 and the sum is (9 + 16 - 85) / 84. NAN in the third means that C3 is not compared
    // here; the next test works it out.
    const Case cases[] = {
        {{8, 0, 8, 0, 0, 0}, {0, -17.29f, 121.59f, 180, 14.30f, 0}, -44.0f / 84, "ahead, tool level"},
        {{0, 0, 8, 0, 0, 0}, {180, -41.59f, 135.59f, 0, 176.01f, 0}, -60.0f / 84, "over the base"},
        {{8, 0, 8, 0, 90, 0}, {0, 10.41f, 70.56f, 0, 98.99f, 180}, NAN, "tool turned down by a 90 slider"},
    };
    for (const Case& c : cases) {
        target(c.target[0], c.target[1], c.target[2], c.target[3], c.target[4], c.target[5]);
        for (int i = 0; i < 6; ++i) {
            // Checked first because pose skips a NaN joint, and the rotation check below would
            // then look at an older pose.
            ASSERT_FALSE(std::isnan(CalcIKsldr::theta[size_t(i)])) << c.what << " joint " << i;
            expectAngle(degrees(CalcIKsldr::theta[size_t(i)]), c.joints[i], c.what);
        }
        if (!std::isnan(c.c3)) {
            EXPECT_NEAR(arm->C3, c.c3, 1e-6f) << c.what;
        }
        // The joints wear the angles: twists about z, bends about x. (Compared as rotations: a
        // bend past 90 reads back as other Euler angles of the same turn.)
        for (int i = 0; i < 6; ++i) {
            const bool twist = i == 0 || i == 3 || i == 5;
            const host::Quat want =
                host::Quat::fromEuler(twist ? host::Vec3{0, 0, c.joints[i]} : host::Vec3{c.joints[i], 0, 0});
            EXPECT_LT(host::angleBetween(arm->Joints[size_t(i)].localRotation(), want), 0.01f)
                << c.what << " joint " << i;
        }
    }
}

TEST_F(RobotArm, NinetyOnTheSliderIsNotQuiteARightAngle) {
    target(8, 0, 8, 0, 90, 0);
    // 90 × 3.14 / 180 = 1.57: the wrist centre sits a hair off the vertical through the target.
    const float beta = (90.0f * 3.14f) / 180.0f;
    EXPECT_FLOAT_EQ(beta, 1.57f);
    const float wx = 8 - std::cos(0.0f) * std::cos(beta) * 3;
    EXPECT_NEAR(wx, 7.9976f, 1e-4f);
    const float rho2 = wx * wx, h = 8 + 3 * std::sin(beta) - 4;
    // Repeats the solve's sum with the lengths put in: 36 is L2 squared, 49 is L3 + L4 squared. A
    // true right angle would give 28/84 and an elbow of 70.53 degrees, against the 70.56 in the
    // table above.
    EXPECT_FLOAT_EQ(arm->C3, (rho2 + h * h - 36 - 49) / (12.0f * 7));
}

// Compares two positions taken from the scene, so it also checks the nesting and link lengths of
// the model, which the angle tests can't see. The marker moves in the late frame, after the arm
// has read its sliders, so both belong to the same target.
TEST_F(RobotArm, TheToolTipReachesTheMarker) {
    for (const auto& t :
         {std::array<float, 6>{8, 0, 8, 0, 0, 0}, std::array<float, 6>{0, 0, 8, 0, 0, 0},
          std::array<float, 6>{5, 4, 6, 0, 30, 40}, std::array<float, 6>{-6, -3, 10, 20, 0, -120}}) {
        target(t[0], t[1], t[2], t[3], t[4], t[5]);
        const host::Vec3 marker = host::scene::find("Target").transform().position();
        const host::Vec3 tip = toolTip();
        EXPECT_LT(host::distance(tip, marker), 0.05f) << t[0] << "," << t[1] << "," << t[2] << " tip ("
                                                      << tip.x << ", " << tip.y << ", " << tip.z << ")";
    }
}

TEST_F(RobotArm, ATargetOutOfReachTurnsTheBaseAndHoldsTheRest) {
    target(8, 0, 8, 0, 0, 0);
    host::Quat before[6];
    for (int i = 1; i < 6; ++i)
        before[i] = arm->Joints[size_t(i)].localRotation();
    target(20, 0, 8, 0, 0, 0);
    // The wrist centre is now 17 out, so C3 is (289 + 16 - 85) / 84 = 2.62, well past 1.
    EXPECT_GT(arm->C3, 2.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(CalcIKsldr::theta[0]), 0);
    for (int i = 1; i < 6; ++i) {
        EXPECT_TRUE(std::isnan(CalcIKsldr::theta[size_t(i)])) << i;
        EXPECT_EQ(arm->Joints[size_t(i)].localRotation(), before[i]) << i;
    }
    // The base still follows the wrist centre round: tool along +y, out of reach along +y.
    target(0, 20, 8, 0, 0, 90);
    // The wrist centre is now at about (0, 17), so the base angle must go from 0 to 90; the first
    // target left it at 0 and could not show that it moves.
    EXPECT_TRUE(std::isnan(CalcIKsldr::theta[1]));
    EXPECT_NEAR(arm->Joints[0].localEulerAngles().z, 90, 0.05f);
    EXPECT_TRUE(errors().empty());
}

// The detour ends out of reach and leaves NaN in theta, which must not leak into the next solve:
// each solve reads only angles it has itself just stored. The comparison is exact, and a NaN would
// fail it because NaN never equals itself.
TEST_F(RobotArm, TheSameSlidersGiveTheSameAnglesWhateverCameBefore) {
    target(5, 4, 6, 10, 30, 40);
    const std::array<double, 6> first = CalcIKsldr::theta;
    target(-6, -3, 10, 20, 0, -120);
    target(20, 0, 8, 0, 0, 0);
    target(5, 4, 6, 10, 30, 40);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CalcIKsldr::theta[size_t(i)], first[size_t(i)]) << i;
    frame();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CalcIKsldr::theta[size_t(i)], first[size_t(i)]) << i;
}

// Narrowing to float and widening again changes a double that holds more than float precision, so
// equality shows that the value began as a float.
TEST_F(RobotArm, TheAnglesAreStoredWidenedFromSinglePrecision) {
    target(5, 4, 6, 10, 30, 40);
    for (double t : CalcIKsldr::theta)
        EXPECT_EQ(t, static_cast<double>(static_cast<float>(t)));
}

TEST_F(RobotArm, TheFirstFrameStartsFromTheDefaults) {
    // A second arm, created now, resets the shared angles and its own working values at its
    // first frame, then solves from its sliders like the first.
    host::Object other = host::scene::create("OtherArm");
    auto* second = other.add<CalcIKsldr>();
    // With the same joints and sliders, both arms solve the same target, so the shared angles come
    // out alike whichever arm runs last.
    second->Joints = arm->Joints;
    second->S_Slider = arm->S_Slider;
    second->L_Slider = arm->L_Slider;
    second->U_Slider = arm->U_Slider;
    second->R_Slider = arm->R_Slider;
    second->B_Slider = arm->B_Slider;
    second->T_Slider = arm->T_Slider;
    EXPECT_EQ(second->L2, 0); // 0 before its first frame
    target(8, 0, 8, 0, 0, 0);
    EXPECT_EQ(second->L1, 4);
    EXPECT_EQ(second->L6, 1);
    EXPECT_NEAR(second->C3, -44.0f / 84, 1e-6f);
    expectAngle(degrees(CalcIKsldr::theta[2]), 121.59f, "shared elbow");
}

} // namespace
} // namespace samples
