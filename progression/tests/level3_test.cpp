// Level 3 as a player meets it: the backhoe loader lowers its front bucket, lines up behind each
// pair of boulders in turn and pushes them into the crusher's bay, four delivered in all; holding
// the gas straight down the haul road delivers none; over the quarry's edge is a crash, and Retry
// starts afresh with no boulder counted.
#include "progression/tests/level_test.h"
#include "progression/tests/routes.h"

namespace {

using progression::testing::Pilot;

struct Level3 : progression::testing::LevelTest<3> {
    // The front loader down to the ground and its bucket level, as the hint asks, while the
    // engine starts.
    void lowerTheLoader(Pilot& pilot) { progression::testing::lowerLoaderAndStart(g, pilot); }
};

TEST_F(Level3, IsWonByPushingBothPairsOfBouldersIntoTheBay) {
    const int frames = progression::testing::winLevel3(g);
    ASSERT_GT(frames, 0) << "the fourth boulder went in";
    expectWon(frames);
}

TEST_F(Level3, StraightDownTheHaulRoadDeliversNothing) {
    lowerTheLoader(pilot);
    pilot.drive({{{0, 0, 62}, 3, 2}}, 2000);
    pilot.coast(100);
    EXPECT_EQ(delivered(), 0);
    EXPECT_FALSE(won());
}

TEST_F(Level3, OverTheEdgeIsACrashAndRetryStartsWithNoBoulderCounted) {
    g.e().store().write("toplammsayi", 2); // two delivered before the machine went over
    pilot.start();
    pilot.drive({{{35, 0, 20}, 4}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(delivered(), 0);
    EXPECT_EQ(tally(), "0");
    expectNothingOpened();
}

} // namespace
