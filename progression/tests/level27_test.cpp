// Level 27 as a player meets it: the backhoe loader works the terrace's three bays from east to
// west, reaching down over the parapet into each bunker and swinging the scoops into the lorry
// beside the bay; ten rocks win and open level 28. Off the pad's western drop beside the last
// bay is a crash, and Retry clears the count and starts afresh.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level27.h"

namespace {

struct Level27 : progression::testing::LevelTest<27> {
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
    int taken(const std::string& heap) {
        int n = 0;
        for (int i = 1; i <= 5; ++i)
            if (at(heap + "/Rock" + std::to_string(i)).y > 0.6f) ++n;
        return n;
    }
};

TEST_F(Level27, IsWonByWorkingAllThreeBaysIntoBothLorries) {
    const int frames = progression::testing::winLevel27(g);
    ASSERT_GT(frames, 0) << "ten rocks went into the lorries";
    EXPECT_GE(delivered(), 10);
    EXPECT_GT(taken("Heap3"), 0) << "the west bunker, by the drop, gave its share";
    expectWon(frames);
}

TEST_F(Level27, OffThePadsWesternDropIsACrashAndRetryClearsTheCount) {
    ASSERT_TRUE(progression::testing::level25::firstScoop(g, pilot)) << "backed into the east bay";
    ASSERT_GT(delivered(), 0);
    // Out of the bay and on across the pad, past the last bay and over its western edge.
    pilot.drive({{{-2, 0, 5}, 3, 1}, {{-10, 0, 8}, 3, 1}, {{-18, 0, 8}, 3, 1}}, 2500,
                [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(delivered(), 0) << "a retry starts from empty lorries";
    EXPECT_NEAR(at("Excavator").z, 12, 0.2f) << "back at the start";
    expectNothingOpened();
}

} // namespace
