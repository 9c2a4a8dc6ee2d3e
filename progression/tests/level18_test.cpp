// Level 18 as a player meets it: the backhoe loader parks in the stall's bay and knocks each of
// the two balls off its post with the arm set to that ball's height, so that it drops through
// the hoop beside the post into the net (a point each; two win); an arm swung at the wrong
// height passes over the ball or is stopped by its post; running past the bay into the
// flowerbed is a crash, and Retry
// starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level18.h"

namespace {

using progression::testing::kLevel18High;
using progression::testing::kLevel18Low;

struct Level18 : progression::testing::LevelTest<18> {
    host::Vec3 ball(int n) { return g.at("Target" + std::to_string(n) + "/Ball").transform().position(); }
};

TEST_F(Level18, IsWonByKnockingBothBallsThroughTheirHoopsWithTheArmAtTheirHeight) {
    const int frames = progression::testing::winLevel18(g);
    ASSERT_GT(frames, 0) << "not won in time; the score was " << points();
    EXPECT_EQ(points(), 2);
    for (int n = 1; n <= 2; ++n) EXPECT_LT(ball(n).y, 1.3f) << "ball " << n << " is down in its net";
    expectWon(frames);
}

TEST_F(Level18, AnArmSwungAtTheWrongHeightLeavesTheBallOnItsPost) {
    ASSERT_GT(progression::testing::parkLevel18(pilot), 0);
    const host::Vec3 low = ball(1), high = ball(2);
    // The high ball's height over the low ball on the right, the low one's under the high ball
    // on the left.
    progression::testing::swingLevel18(g, kLevel18High, "SwingSag", "SwingSol");
    progression::testing::swingLevel18(g, kLevel18Low, "SwingSol", "SwingSag");
    play(60);
    EXPECT_NEAR(ball(1).y, low.y, 0.05f);
    EXPECT_NEAR(ball(2).y, high.y, 0.05f);
    EXPECT_EQ(points(), 0);
    // At the right height the same swing knocks it through the hoop.
    progression::testing::swingLevel18(g, kLevel18Low, "SwingSag", "SwingSol");
    play(60);
    EXPECT_EQ(points(), 1);
    EXPECT_FALSE(won());
}

TEST_F(Level18, AFlowerbedIsACrashAndRetryStartsAgainFromNoPoints) {
    ASSERT_GT(progression::testing::parkLevel18(pilot), 0);
    progression::testing::swingLevel18(g, kLevel18Low, "SwingSag", "SwingSol");
    play(60);
    ASSERT_EQ(points(), 1);
    pilot.drive({{{0, 0, 45}, 3}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_GT(ball(1).y, 2) << "the ball is back on its post";
    expectNothingOpened();
}

} // namespace
