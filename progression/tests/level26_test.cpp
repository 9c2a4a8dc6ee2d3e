// Level 26 as a player meets it: the front loader lowered, a file of boulders pushed across a
// narrow deck over the gorge, up a walled ramp onto the tipping platform and over its edge into
// the bin; the file behind the start driven round and pushed the same way. Six in the bin win
// and open level 27; off the deck is a crash, and Retry clears the count and starts afresh.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level26.h"

namespace {

struct Level26 : progression::testing::LevelTest<26> {
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
};

TEST_F(Level26, IsWonByPushingBothFilesOverTheDeckAndUpToTheTippingEdge) {
    const int frames = progression::testing::winLevel26(g);
    ASSERT_GT(frames, 0) << "the bin was filled";
    EXPECT_GE(delivered(), 6);
    expectWon(frames);
}

TEST_F(Level26, BouldersCountOnlyOnceTheyDropOffTheEdgeIntoTheBin) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    // The first file pushed across the deck and up, stopped short of the edge.
    pilot.drive({{{0, 0, 41}, 2.5f, 0.5f}}, 2500);
    g.e().pressUiElement("Hud/LoaderSag", 20);
    pilot.drive({{{0, 0, 58}, 2, 0.5f}}, 2000);
    pilot.coast(60);
    EXPECT_GT(at("Boulders/Boulder1").y, 1.2f) << "the boulders ride up onto the platform";
    EXPECT_EQ(delivered(), 0) << "none has fallen over the edge yet";
    pilot.drive({{{0, 0, 62.6f}, 1.5f, 0.3f}}, 1500);
    pilot.coast(60);
    EXPECT_GE(delivered(), 3);
    EXPECT_FALSE(crashed()) << "stopping at the edge is no crash";
}

TEST_F(Level26, OffTheDeckIsACrashAndRetryClearsTheCountAndStartsAfresh) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{0, 0, 20}, 2.5f, 1}}, 1500);
    ASSERT_GT(progression::testing::level26::overTheGorge(g, pilot), 0);
    ASSERT_GT(delivered(), 0);
    // Forwards again and veering off the deck's side into the gorge.
    pilot.drive({{{0, 0, 28}, 2.5f, 1}, {{6, 0, 34}, 2.5f, 1}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(delivered(), 0) << "a retry starts from an empty bin";
    EXPECT_NEAR(at("Excavator").z, -2, 0.2f) << "back at the start";
    expectNothingOpened();
}

} // namespace
