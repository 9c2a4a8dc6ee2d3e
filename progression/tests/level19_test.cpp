// Level 19 as a player meets it: the car takes the causeway's tight bends and threads its three
// narrow gates to the finish, and each red checkpoint it crosses adds six to the red total the
// HUD shows, a total the game keeps from run to run; a car that clips a gate's post has
// crashed, and Retry starts afresh with the total as it stood.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_16_21.h"

namespace {

struct Level19 : progression::testing::LevelTest<19> {};

TEST_F(Level19, IsWonThroughTheGatesAndEachRedCheckpointAddsSixToTheTotal) {
    g.e().store().write("red count whatever", 12); // two checkpoints from an earlier run
    g.frames(1);
    EXPECT_EQ(tally(), "12");
    const int frames = progression::testing::winLevel19(g);
    ASSERT_GT(frames, 0) << "over the finish line";
    EXPECT_EQ(g.stored("red count whatever"), 12 + 3 * 6);
    EXPECT_EQ(tally(), "30");
    expectWon(frames);
}

TEST_F(Level19, ClippingAGatePostIsACrashAndRetryStartsAfresh) {
    pilot.start();
    const host::Vec3 post = g.at("Gate1/PostLeft").transform().position();
    pilot.drive({{{post.x, 0, 12}, 6}, {{post.x, 0, 40}, 6}}, 1000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(expectCrashed());
    EXPECT_LT(g.at("Car").transform().position().z, 27.0f) << "stopped at the gate";

    retryFromCrash();
    EXPECT_LT(g.at("Car").transform().position().z, -7.0f) << "back at the start";
    expectNothingOpened();
}

TEST_F(Level19, FullSpeedIntoTheFirstBendEndsInTheWater) {
    pilot.start();
    pilot.drive({{{0, 0, 34}, 20}, {{16, 0, 58}, 20}, {{16, 0, 84}, 20}}, 1500, [&] { return crashed(); });
    EXPECT_TRUE(crashed());
    EXPECT_FALSE(won());
}

} // namespace
