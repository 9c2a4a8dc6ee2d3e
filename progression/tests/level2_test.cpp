// Level 2 as a player meets it: the car lines up behind each lane of crates in turn and shoves
// them into the bay, five points in all; holding the gas without steering takes only the middle
// crate; a car over the edge ends the attempt, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes.h"

namespace {

struct Level2 : progression::testing::LevelTest<2> {};

TEST_F(Level2, IsWonByPushingEachLaneOfCratesIntoTheBay) {
    const int frames = progression::testing::winLevel2(g);
    ASSERT_GT(frames, 0) << "the last crate went in";
    expectWon(frames);
}

TEST_F(Level2, GasWithoutSteeringPushesOnlyTheMiddleCrate) {
    pilot.start();
    pilot.drive({{{0, 0, 84}, 8, 2}}, 1500);
    pilot.coast(100);
    EXPECT_EQ(points(), 1);
    EXPECT_FALSE(won());
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

TEST_F(Level2, OverTheEdgeIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    const host::Vec3 crate = g.at("Crate1").transform().position();
    // One crate in along the left lane, then off the quay's right edge into the sea.
    pilot.drive({{{-3.2f, 0, 6}, 4, 1.5f}, {{-3.2f, 0, 84}, 5, 2}}, 1500);
    pilot.drive({{{-3.2f, 0, 60}, -5, 2}}, 600);
    ASSERT_GT(points(), 0);
    pilot.drive({{{-20, 0, 40}, 6}}, 600, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_LT(host::distance(g.at("Crate1").transform().position(), crate), 0.05f) << "the crates stand as authored";
    expectNothingOpened();
}

} // namespace
