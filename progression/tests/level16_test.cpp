// Level 16 as a player meets it: the backhoe loader lowers its front loader and knocks each of
// the three stacks of crates over the pit's edge, nine points in all; the gas held straight on
// knocks in only the middle stack and takes the machine in after it, which is a crash, and
// Retry starts again from 0 points with the stacks standing as they were.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_16_21.h"

namespace {

struct Level16 : progression::testing::LevelTest<16> {};

TEST_F(Level16, IsWonByKnockingEachStackIntoThePit) {
    const int frames = progression::testing::winLevel16(g);
    ASSERT_GT(frames, 0) << "nine points in the pit; the score was " << points();
    EXPECT_EQ(points(), 9);
    EXPECT_FALSE(crashed()) << "the machine stopped at the edge";
    expectWon(frames);
}

TEST_F(Level16, GasHeldStraightOnTakesTheMiddleStackAndTheMachineIntoThePit) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{0, 0, 60}, 4}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(expectCrashed());
    EXPECT_GT(points(), 0) << "the middle stack went in first";
    EXPECT_LT(points(), 9);
    const host::Vec3 crate = g.at("LeftHigh").transform().position();

    retryFromCrash();
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_EQ(tally(), "0");
    EXPECT_LT(host::distance(g.at("MidLow").transform().position(), host::Vec3{0, 0.6f, 24}), 0.05f)
        << "the stacks stand as authored";
    EXPECT_LT(host::distance(g.at("LeftHigh").transform().position(), crate), 0.3f);
    expectNothingOpened();
}

} // namespace
