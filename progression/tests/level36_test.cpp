// Level 36 as a player meets it: the backhoe loader stops in each of the jetty's three bays and
// knocks the ball off each post beside it into the lake, the arm set to that ball's height, six
// points in all; an arm swung at the wrong height passes over the ball or is stopped by its
// post; off the causeway is a crash, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level36.h"

namespace {

using progression::testing::Pilot;

struct Level36 : progression::testing::LevelTest<36> {
    host::Vec3 ball(int n) { return g.at("Target" + std::to_string(n) + "/Ball").transform().position(); }
    // Into the first bay, stopped with the arm over its two posts.
    void intoFirstBay(Pilot& pilot) {
        pilot.start();
        ASSERT_GT(pilot.drive({{{0, 0, 22}, 3, 1}, {{0, 0, 29.6f}, 1.5f, 0.3f}}, 3000), 0);
        pilot.coast(60);
    }
    // The route's sweep at `lower`, and a second for the ball to fall.
    void sweep(int lower, const std::string& out, const std::string& back) {
        hands.sweep(lower, out, back);
        play(60);
    }
};

TEST_F(Level36, IsWonByKnockingEveryBallIntoTheLakeWithTheArmAtItsHeight) {
    const int frames = progression::testing::winLevel36(g);
    ASSERT_GT(frames, 0) << "not won in time";
    g.frames(10);
    EXPECT_EQ(points(), 6);
    for (int n = 1; n <= 6; ++n) EXPECT_LT(ball(n).y, -0.6f) << "ball " << n << " is in the lake";
    expectWon(frames);
}

TEST_F(Level36, AnArmSwungAtTheWrongHeightLeavesTheBallOnItsPost) {
    intoFirstBay(pilot);
    const host::Vec3 low = ball(1), high = ball(2);
    // The high ball's height over the low ball on the right, the low one's under the high ball
    // on the left.
    sweep(progression::testing::kLevel36High, "SwingSag", "SwingSol");
    sweep(progression::testing::kLevel36Low, "SwingSol", "SwingSag");
    EXPECT_NEAR(ball(1).y, low.y, 0.05f);
    EXPECT_NEAR(ball(2).y, high.y, 0.05f);
    EXPECT_EQ(points(), 0);
    // At the right height the same swing knocks it in.
    sweep(progression::testing::kLevel36Low, "SwingSag", "SwingSol");
    EXPECT_EQ(points(), 1);
    EXPECT_FALSE(won());
}

TEST_F(Level36, OffTheCausewayIsACrashAndRetryStartsAgainFromNoPoints) {
    intoFirstBay(pilot);
    sweep(progression::testing::kLevel36Low, "SwingSag", "SwingSol");
    ASSERT_EQ(points(), 1);
    pilot.drive({{{6, 0, 40}, 3}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_GT(ball(1).y, 2) << "the ball is back on its post";
    expectNothingOpened();
}

} // namespace
