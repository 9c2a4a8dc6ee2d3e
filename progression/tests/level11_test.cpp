// Level 11, the ball park: the car pushes the four balls of its two lanes into the goals before
// them, six points exactly; the pit between the lanes and the pitch's edges are crashes, and
// Retry starts afresh from no points.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level11.h"

namespace {

struct Level11 : progression::testing::LevelTest<11> {
    int lane(float x) { return progression::testing::level11Lane(g, pilot, x); }
};

TEST_F(Level11, IsWonByPushingBothLanesOfBallsIntoTheGoals) {
    const int frames = progression::testing::winLevel11(g, [&](int ball) {
        switch (ball) {
        case 1:
            EXPECT_EQ(points(), 1) << "the left lane's white ball";
            EXPECT_EQ(tally(), "1");
            break;
        case 2:
            EXPECT_EQ(points(), 3) << "and its orange ball";
            EXPECT_FALSE(won());
            break;
        case 3:
            EXPECT_EQ(points(), 4);
            break;
        }
    });
    pilot.coast(60);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(points(), 6);
    expectWon(frames);
    leaveThroughFinish();
    EXPECT_EQ(points(), 0);
}

TEST_F(Level11, ThePitIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    const host::Vec3 ball = g.at("BallL1").transform().position();
    lane(-10.5f);
    ASSERT_GT(points(), 0);
    EXPECT_FALSE(crashed());
    // Across the middle into the pit.
    pilot.drive({{{0, 0, 40}, 6, 2}}, 800, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_EQ(tally(), "0");
    EXPECT_LT(host::distance(g.at("BallL1").transform().position(), ball), 0.05f) << "the balls stand as authored";
    expectNothingOpened();
}

} // namespace
