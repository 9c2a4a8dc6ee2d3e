// Level 15, the car park: the truck climbs the first ramp, turns about on the first deck, climbs
// the second ramp to the roof and parks in the bay there; driving off a deck is a crash whose
// Retry puts the truck back at the entrance.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level15.h"

namespace {

struct Level15 : progression::testing::LevelTest<15> {};

TEST_F(Level15, IsWonByParkingInTheBayOnTheRoof) {
    const int frames = progression::testing::winLevel15(g);
    ASSERT_GE(frames, 0) << "the truck stalled on the way up";
    EXPECT_GT(g.at("Truck").transform().position().y, 5.5f) << "on the roof";
    expectWon(frames);
}

TEST_F(Level15, DrivingOffTheDeckIsACrashAndRetryStartsAtTheEntrance) {
    pilot.start();
    const host::Vec3 start = g.at("Truck").transform().position();
    // Up the first ramp and straight on off the deck's far edge.
    pilot.drive({{{0, 0, 8}, 6, 2}, {{0, 0, 105}, 7, 2}}, 2000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_LT(host::distance(g.at("Truck").transform().position(), start), 0.3f);
    expectNothingOpened();
}

} // namespace
