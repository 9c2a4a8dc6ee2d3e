// Level 24 as a player meets it: the car pushes each crate up its lane into its painted square
// and changes lanes between them, four points in all; a car that keeps to one lane scores only
// that lane's two crates; off the ridge is a crash, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level24.h"

namespace {

struct Level24 : progression::testing::LevelTest<24> {};

TEST_F(Level24, IsWonByPushingEachCrateIntoItsSquareChangingLanesBetween) {
    const int frames = progression::testing::winLevel24(g);
    ASSERT_GT(frames, 0) << points() << " crates in their squares";
    g.frames(60);
    EXPECT_EQ(points(), 4);
    expectWon(frames);
}

TEST_F(Level24, KeepingToOneLaneScoresOnlyThatLanesCrates) {
    pilot.start();
    pilot.drive({{{-2.5f, 0, 120}, 6, 2}}, 3000);
    pilot.coast(100);
    EXPECT_EQ(points(), 2);
    EXPECT_FALSE(won());
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

TEST_F(Level24, OffTheRidgeIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    pilot.drive({{{-2.5f, 0, 8}, 5, 1.5f}, {{-2.5f, 0, 26}, 5, 2}}, 1500);
    pilot.coast(60);
    ASSERT_EQ(points(), 1);
    pilot.drive({{{-14, 0, 36}, 6}}, 1000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    expectNothingOpened();
}

} // namespace
