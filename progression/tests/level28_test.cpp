// Level 28 as a player meets it: the car takes all fourteen gold markers over the canyon road,
// swinging to the side each one hangs over; down the middle it takes none; over the edge is a
// crash, and Retry starts afresh from a score of 0 with every marker back.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level28.h"

namespace {

struct Level28 : progression::testing::LevelTest<28> {};

TEST_F(Level28, IsWonByTakingEveryMarkerOnBothSidesOfTheRoad) {
    const int frames = progression::testing::winLevel28(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", crashed " << crashed() << ", " << where("Car");
    g.frames(60);
    EXPECT_EQ(points(), 14);
    expectWon(frames);
}

// Down the middle of the road the markers, 2.2 m to either side, pass beside the car.
TEST_F(Level28, DownTheMiddleTakesNoMarker) {
    pilot.start();
    pilot.drive({{{0, 0, 18}, 8, 2}, {{10, 0, 46}, 8, 2}, {{24, 0, 70}, 6, 2}}, 2000);
    pilot.coast(60);
    EXPECT_EQ(points(), 0);
    EXPECT_FALSE(crashed());
}

// A marker taken once counts once: driving back through it adds nothing.
TEST_F(Level28, AMarkerCountsOnceEvenDrivenThroughAgain) {
    pilot.start();
    pilot.drive({{{-2.2f, 0, 18.4f}, 6, 1.5f}, {{-2.2f, 0, 26}, 6, 2}}, 1500);
    pilot.coast(80);
    ASSERT_EQ(points(), 1);
    pilot.drive({{{-2.2f, 0, 10}, -4, 1.5f}}, 1500);
    pilot.coast(60);
    EXPECT_EQ(points(), 1);
}

TEST_F(Level28, OverTheEdgeIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    pilot.drive({{{-2.2f, 0, 18.4f}, 8, 1.5f}}, 1500);
    pilot.coast(30);
    ASSERT_EQ(points(), 1);
    pilot.drive({{{-20, 0, 34}, 8}}, 1000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    // Every marker is back: the first one counts again.
    pilot.start();
    pilot.drive({{{-2.2f, 0, 18.4f}, 8, 1.5f}}, 1500);
    pilot.coast(30);
    EXPECT_EQ(points(), 1);
}

} // namespace
