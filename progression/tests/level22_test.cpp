// Level 22 as a player meets it: the backhoe loader backs up the ramp onto the quarry bench and
// stops in the bay, then the arm scoops rocks from the bunker, lifts them high over the tall
// hopper's rim and tips them in; four in win the level and open level 23. Off the bench is a
// crash, and Retry clears the count and starts the level afresh.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level22.h"

namespace {

using progression::testing::Pilot;
namespace level22 = progression::testing::level22;

struct Level22 : progression::testing::LevelTest<22> {
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
    int reverseIntoBay(Pilot& pilot) { return level22::reverseIntoBay(pilot); }
    void ready(int stickBack) { level22::ready(g, stickBack); }
    void scoop() { level22::scoop(g); }
    void dump(bool liftHigh = true) { level22::dump(g, liftHigh); }
};

TEST_F(Level22, IsWonByReversingIntoTheBayAndLiftingFourRocksOverTheTallHopper) {
    bool inBay = false;
    const int won = progression::testing::winLevel22(g, [&] {
        inBay = true;
        const host::Vec3 p = at("Excavator");
        EXPECT_NEAR(p.z, -1, 0.6f) << "stopped in the bay";
        EXPECT_GT(p.y, 1.6f) << "up on the bench";
    });
    EXPECT_TRUE(inBay) << "the machine reached the bay";
    ASSERT_GT(won, 0) << delivered() << " rocks in the hopper";
    EXPECT_EQ(delivered(), 4);
    expectWon(won);
}

TEST_F(Level22, AScoopSwungOverAtTheHeightOfTheLowHopperHitsTheTallRim) {
    pilot.start();
    ASSERT_GT(reverseIntoBay(pilot), 0);
    ready(0);
    scoop();
    dump(false);
    play(50);
    EXPECT_EQ(delivered(), 0) << "the bucket met the hopper's wall instead of its mouth";
    EXPECT_FALSE(won());
}

TEST_F(Level22, OffTheBenchIsACrashAndRetryClearsTheCountAndStartsAfresh) {
    pilot.start();
    ASSERT_GT(reverseIntoBay(pilot), 0);
    ready(0);
    scoop();
    dump();
    ASSERT_GT(delivered(), 0);
    // Forwards off the bench's left side.
    pilot.drive({{{-2, 0, 6}, 3, 1}, {{-9, 0, 8}, 3, 1}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(delivered(), 0) << "a retry starts from an empty hopper";
    EXPECT_NEAR(at("Excavator").z, 32, 0.2f) << "back at the foot of the ramp";
    expectNothingOpened();
}

} // namespace
