// Level 31 as a player meets it: the backhoe loader backs the length of the narrow wharf into
// the bay, then scoops every rock from the bunker over the hopper's tall rim, four points in all;
// off the wharf is a crash, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level31.h"

namespace {

namespace level22 = progression::testing::level22;

struct Level31 : progression::testing::LevelTest<31> {};

TEST_F(Level31, IsWonByScoopingEveryRockIntoTheHopper) {
    const int frames = progression::testing::winLevel31(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", " << where("Excavator") << ", " << where("Heap/Rock1") << ", "
                         << where("Heap/Rock2") << ", " << where("Heap/Rock3") << ", " << where("Heap/Rock4");
    g.frames(60);
    EXPECT_EQ(points(), 4);
    expectWon(frames);
}

// One scoop in, then off the wharf's side into the water.
TEST_F(Level31, OffTheWharfIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    ASSERT_GE(pilot.drive({{{0, 0, 20}, -2.5f, 1}, {{0, 0, 6}, -2.5f, 1}, {{0, 0, 2}, -1, 0.5f}, {{0, 0, -0.4f}, -1, 0.3f}},
                          3000),
              0);
    pilot.coast(100);
    level22::ready(g, 0);
    level22::scoop(g);
    level22::dump(g);
    ASSERT_GT(points(), 0);
    pilot.drive({{{0, 0, 6}, 3, 1}, {{-9, 0, 14}, 3, 1}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry(where("Excavator")));
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_NEAR(g.at("Excavator").transform().position().z, 32, 0.2f) << "back at the wharf's landward end";
    expectNothingOpened();
}

} // namespace
