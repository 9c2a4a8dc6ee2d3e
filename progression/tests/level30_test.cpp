// Level 30 as a player meets it: the front loader lowered, each of the five balls pushed from
// behind into the goal it is nearest, on the lip of the cliff; a ball pushed between the goals
// goes over and the machine after it is a crash, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level30.h"

namespace {

struct Level30 : progression::testing::LevelTest<30> {};

TEST_F(Level30, IsWonByPushingEveryBallIntoAGoal) {
    const int frames = progression::testing::winLevel30(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", crashed " << crashed() << ", " << where("Excavator") << ", "
                         << where("Ball1") << ", " << where("Ball2") << ", " << where("Ball3") << ", "
                         << where("Ball4") << ", " << where("Ball5");
    g.frames(60);
    EXPECT_EQ(points(), 7);
    expectWon(frames);
}

// The first ball in, then the machine driven at the open lip between two goals: over the cliff.
TEST_F(Level30, BetweenTheGoalsIsTheCliffAndRetryStartsAgainFromNoPoints) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{0, 0, 15}, 2.5f, 1.5f}, {{0, 0, 42}, 2, 1}}, 3000, [&] { return points() == 1; });
    pilot.coast(60);
    ASSERT_EQ(points(), 1) << where("Ball2");
    pilot.drive({{{0, 0, 20}, -3, 2}}, 2000);
    pilot.drive({{{-7, 0, 34}, 3}, {{-7, 0, 60}, 3}}, 2000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry(where("Excavator")));
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_NEAR(g.at("Ball2").transform().position().z, 22, 0.1f) << "the ball is back on the pitch";
    expectNothingOpened();
}

} // namespace
