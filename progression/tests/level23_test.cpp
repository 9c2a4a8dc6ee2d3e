// Level 23 as a player meets it: the backhoe loader lowers its front bucket and pushes the
// landslide's boulders along the ledge road into the crusher's pit: four at once along the cliff,
// the pair at the lip of the drop with the machine's right wheels a metre from the edge, and a
// sweep for what the loader left behind; over the edge is a crash, and Retry starts afresh with
// no boulder counted.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level23.h"

namespace {

struct Level23 : progression::testing::LevelTest<23> {};

TEST_F(Level23, IsWonByPushingEveryPairOfTheSlideIntoThePit) {
    const int frames = progression::testing::winLevel23(g, [&](int push) {
        if (push == 1) {
            EXPECT_GE(delivered(), 2) << "the cliff pair and the pair in its path went in";
        } else {
            EXPECT_GE(delivered(), 4);
        }
    });
    EXPECT_EQ(delivered(), 6);
    ASSERT_GT(frames, 0);
    expectWon(frames);
}

TEST_F(Level23, OverTheEdgeIsACrashAndRetryStartsWithNoBoulderCounted) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{-6, 0, 8}, 3, 2}, {{-6, 0, 22}, 2, 1}, {{-3, 0, 40}, 2, 2}, {{0, 0, 62}, 2, 2}}, 3000);
    ASSERT_GT(delivered(), 0);
    pilot.drive({{{0, 0, 36}, -3, 2}, {{0, 0, 20}, -3, 2}}, 1500);
    pilot.drive({{{16, 0, 26}, 3}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(delivered(), 0) << "a retry starts with no boulder counted";
    expectNothingOpened();
}

} // namespace
