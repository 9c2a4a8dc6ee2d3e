// Level 25 as a player meets it: the backhoe loader backs up to the pad's parapet in the east bay,
// reaches down over it to the bunker on the quarry floor and swings each scoop left into the
// lorry; the bunker holds too few, so it drives round on the pad into the west bay and swings the
// rest right. Six in the lorry win and open level 26; off the pad's side is a crash, and Retry
// clears the count and starts afresh.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level25.h"

namespace {

struct Level25 : progression::testing::LevelTest<25> {
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
    int onFloor(const std::string& heap, int n) {
        int count = 0;
        for (int i = 1; i <= n; ++i)
            if (at(heap + "/Rock" + std::to_string(i)).y < 0.6f) ++count;
        return count;
    }
};

TEST_F(Level25, IsWonByLoadingTheLorryFromBothBunkersBelowThePad) {
    const int frames = progression::testing::winLevel25(g);
    ASSERT_GT(frames, 0) << "the lorry was loaded";
    EXPECT_GE(g.stored("toplammsayi"), 6);
    EXPECT_LT(onFloor("HeapWest", 8), 8) << "the west bunker gave its share";
    expectWon(frames);
}

TEST_F(Level25, TheRocksLieBelowThePadAndOnlyThoseInTheLorryCount) {
    pilot.start();
    ASSERT_GT(progression::testing::level25::reverseInto(pilot, 0, 6), 0);
    pilot.coast(60);
    const host::Vec3 m = at("Excavator");
    EXPECT_NEAR(m.z, -0.2f, 0.5f) << "backed up to the parapet";
    EXPECT_LT(at("HeapEast/Rock1").y, 0.3f) << "the rocks lie on the floor, below the pad's top at 0.55 m";
    // A scoop lifted and tipped where it was, over the bunker, counts nothing.
    hands.ready();
    hands.scoop(400, 220);
    bool carried = false;
    for (int i = 1; i <= 5; ++i) carried = carried || at("HeapEast/Rock" + std::to_string(i)).y > 1.5f;
    EXPECT_TRUE(carried) << "the bucket lifts rocks up from the floor";
    hold("BucketSag", 200);
    play(50);
    EXPECT_EQ(delivered(), 0);
    EXPECT_FALSE(won());
}

TEST_F(Level25, OffThePadsSideIsACrashAndRetryClearsTheCountAndStartsAfresh) {
    ASSERT_TRUE(progression::testing::level25::firstScoop(g, pilot)) << "backed into the east bay";
    ASSERT_GT(delivered(), 0);
    // Forwards and off the pad's east side.
    pilot.drive({{{1, 0, 5}, 3, 1}, {{9, 0, 9}, 3, 1}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(delivered(), 0) << "a retry starts from an empty lorry";
    EXPECT_NEAR(at("Excavator").z, 12, 0.2f) << "back at the start";
    expectNothingOpened();
}

} // namespace
