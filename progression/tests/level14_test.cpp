// Level 14 as a player meets it: the car follows the night causeway's bends across the lake to
// the far shore's gate; straight on at the first bend is the lake, and Retry starts afresh.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level14.h"

namespace {

struct Level14 : progression::testing::LevelTest<14> {};

TEST_F(Level14, IsWonByFollowingTheCausewaysBendsWithTheLightsOn) {
    const int frames = progression::testing::winLevel14(g);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(g.at("Car/Headlights").activeSelf()) << "the lights came on with the engine";
    expectWon(frames);
}

TEST_F(Level14, StraightOnAtTheFirstBendIsTheLakeAndRetryStartsAfresh) {
    const host::Vec3 start = g.at("Car").transform().position();
    pilot.start();
    pilot.drive({{{0, 0, 300}, 8}}, 2000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_FALSE(g.frozen("Car"));
    EXPECT_LT(host::distance(g.at("Car").transform().position(), start), 0.2f);
    expectNothingOpened();
}

} // namespace
