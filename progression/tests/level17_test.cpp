// Level 17 as a player meets it: the rig is driven briskly round the port road's S-bend and out
// through the gate before the port's clock brings the bar down; a rig that dawdles finds the
// bar down across the gate and the lamps all lit, and driving into it is a crash whose Retry
// starts the clock again.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_16_21.h"

namespace {

using progression::testing::Leg;

struct Level17 : progression::testing::LevelTest<17> {
    bool barDown() { return g.at("GateBar").activeSelf(); }
};

TEST_F(Level17, IsWonByDrivingOutBeforeTheBarComesDown) {
    const int frames = progression::testing::winLevel17(g);
    ASSERT_GT(frames, 0) << "out through the gate";
    EXPECT_FALSE(barDown()) << "the clock was beaten";
    expectWon(frames);
}

TEST_F(Level17, ADawdlingRigMeetsTheBarAndRetryStartsTheClockAgain) {
    pilot.start();
    EXPECT_TRUE(g.at("Clock/Stage2").activeSelf() == false) << "no lamp lit at the start";
    const std::vector<Leg> slow = {
        {{0, 0, 30}, 6},   {{18, 0, 58}, 6},  {{18, 0, 92}, 6}, {{-10, 0, 124}, 6},
        {{-10, 0, 150}, 6}, {{0, 0, 172}, 6}, {{0, 0, 196}, 6},
    };
    pilot.drive(slow, 5000, [&] { return crashed() || won(); });
    ASSERT_NO_FATAL_FAILURE(expectCrashed("the bar was down before the rig got there"));
    EXPECT_FALSE(won());
    EXPECT_TRUE(barDown());
    EXPECT_TRUE(g.at("Clock/Stage5").activeSelf()) << "every lamp lit";

    retryFromCrash();
    EXPECT_FALSE(barDown()) << "the gate is open again";
    EXPECT_FALSE(g.at("Clock/Stage2").activeSelf());
    expectNothingOpened();
}

TEST_F(Level17, CuttingTheBendDropsTheRigIntoTheBasin) {
    pilot.start();
    pilot.drive({{{0, 0, 30}, 9}, {{-10, 0, 80}, 9}}, 2000, [&] { return crashed(); });
    EXPECT_TRUE(crashed());
    EXPECT_FALSE(won());
}

} // namespace
