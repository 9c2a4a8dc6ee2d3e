// Level 34 as a player meets it: the front loader lowered, the machine goes out along the spit
// and knocks each tower of crates off the platform's edge into the flooded quarry, six points in
// all; driving on over the edge is a crash whose Retry starts afresh from 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level34.h"

namespace {

struct Level34 : progression::testing::LevelTest<34> {};

TEST_F(Level34, IsWonByKnockingBothTowersIntoTheWater) {
    const int frames = progression::testing::winLevel34(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", " << where("Excavator");
    g.frames(60);
    EXPECT_EQ(points(), 6);
    expectWon(frames);
}

TEST_F(Level34, OffTheSpitIsACrashAndRetryStartsAgainFromNoPoints) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{0, 0, 10}, 3, 2}, {{8, 0, 16}, 3, 2}}, 2000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry(where("Excavator")));
    EXPECT_EQ(points(), 0);
    expectNothingOpened();
}

} // namespace
