// Level 29 as a player meets it: the truck pushes each of the four crates along the pier and up
// the ship's stern ramp onto the deck, lining up the side ones on the way; the truck in the sea
// is a crash, and Retry starts afresh from a score of 0 with the crates back on the pier.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level29.h"

namespace {

struct Level29 : progression::testing::LevelTest<29> {};

TEST_F(Level29, IsWonByPushingEveryCrateUpTheRampOntoTheDeck) {
    const int frames = progression::testing::winLevel29(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", " << where("Truck") << ", " << where("Crate1") << ", "
                         << where("Crate2") << ", " << where("Crate3") << ", " << where("Crate4");
    g.frames(60);
    EXPECT_EQ(points(), 4);
    expectWon(frames);
}

TEST_F(Level29, TheTruckInTheSeaIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    pilot.drive({{{0, 0, 10}, 4, 1.5f}, {{0, 0, 62}, 4, 2}, {{0, 0, 84}, 3, 1.5f}}, 3000);
    pilot.coast(60);
    ASSERT_EQ(points(), 1) << where("Crate1");
    pilot.drive({{{0, 0, 60}, -4, 2}, {{0, 0, 50}, -4, 2}}, 2000);
    pilot.drive({{{14, 0, 62}, 5}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry(where("Truck")));
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_NEAR(g.at("Crate1").transform().position().z, 16, 0.1f) << "the crate is back on the pier";
    expectNothingOpened();
}

} // namespace
