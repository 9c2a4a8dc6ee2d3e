// Level 37 as a player meets it: the car runs the canyon road under all ten gold pickups and
// through each of the five gates before it shuts, six seconds after the car crosses the yellow
// line before it; a car that keeps a gentler pace meets a shut gate, a crash, and Retry starts
// afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level37.h"

namespace {

struct Level37 : progression::testing::LevelTest<37> {
    bool shut(int gate) { return g.at("Gate" + std::to_string(gate) + "/Shutter").activeSelf(); }
};

TEST_F(Level37, IsWonByTakingEveryPickupAndBeatingEveryGate) {
    const int frames = progression::testing::winLevel37(g);
    ASSERT_GT(frames, 0) << "not won in time";
    g.frames(10);
    EXPECT_EQ(points(), 10);
    for (int gate = 1; gate <= 5; ++gate) EXPECT_TRUE(shut(gate)) << "gate " << gate << " shut behind the car";
    expectWon(frames);
}

TEST_F(Level37, AGateShutsSixSecondsAfterTheCarCrossesItsLine) {
    pilot.start();
    // Over the first line and stopped short of the gate.
    pilot.drive({{{0, 0, 18}, 5, 1}}, 1000);
    pilot.coast(150);
    EXPECT_FALSE(shut(1));
    EXPECT_FALSE(shut(2));
    pilot.coast(250);
    EXPECT_TRUE(shut(1)) << "six seconds after the line";
    EXPECT_FALSE(shut(2)) << "the next gate's line is not crossed yet";
    EXPECT_FALSE(crashed());
}

TEST_F(Level37, AGentlerPaceMeetsAShutGateAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    pilot.drive(progression::testing::level37Line(12), 4000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(expectCrashed());
    EXPECT_GT(points(), 0) << "pickups taken before the gate";
    retryFromCrash();
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_FALSE(shut(1)) << "the gates are open again";
    expectNothingOpened();
}

} // namespace
