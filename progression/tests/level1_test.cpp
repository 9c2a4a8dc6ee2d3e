// Level 1 as a player meets it: the truck and its trailer follow the causeway's bends to the
// yard's gate and win; holding the gas without steering runs the rig into the marsh, and Retry
// puts it back at the start as the level was authored.
#include "progression/tests/level_test.h"
#include "progression/tests/routes.h"

namespace {

struct Level1 : progression::testing::LevelTest<1> {};

TEST_F(Level1, IsWonByTowingTheTrailerThroughTheBends) {
    const int frames = progression::testing::winLevel1(g);
    ASSERT_GT(frames, 0) << "the rig reached the gate";
    EXPECT_TRUE(g.frozen("Trailer"));
    expectWon(frames);
}

TEST_F(Level1, GasWithoutSteeringEndsInTheMarshAndRetryStartsAfresh) {
    const host::Vec3 start = g.at("Truck").transform().position();
    pilot.start();
    // Straight ahead from the start, as if the wheel were never touched.
    pilot.drive({{{0, 0, 400}, 9}}, 2000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_FALSE(g.frozen("Truck"));
    const host::Vec3 again = g.at("Truck").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.1f);
    EXPECT_NEAR(again.z, start.z, 0.1f);
    expectNothingOpened();
}

} // namespace
