// Level 8, the river crossing, driven through the wheel and pedal axes alone: along the bank,
// round the sharp turn on to the narrow bridge, over it and up to the finish (level 9 unlocked);
// and straight on past the turn into the river, which shows an advert and the crash panel, whose
// Retry starts the drive afresh.
#include <cmath>

#include "progression/tests/level_test.h"
#include "progression/tests/routes_level8.h"

namespace {

struct Level8 : progression::testing::LevelTest<8> {
    host::Vec3 car() { return g.at("Car").transform().position(); }
};

TEST_F(Level8, IsWonByTakingTheTurnOnToTheBridgeAndDrivingOver) {
    bool crossed = false;
    const int frames = progression::testing::winLevel8(g, [&] {
        if (std::fabs(car().z - 50) < 2) crossed = crossed || car().y > 2; // on the deck, above the water
    });
    ASSERT_GT(frames, 0) << "stopped at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_TRUE(crossed) << "over the bridge";
    EXPECT_EQ(g.e().advertRequests(), 0);
    expectWon(frames);
}

TEST_F(Level8, MissingTheTurnIsARiverCrashWithAnAdvertAndRetryStartsAfresh) {
    const host::Vec3 placed = car();
    pilot.start();
    const int frames = pilot.drive({{{-14, 0, 30}, 8}, {{-2, 0, 31}, 8}, {{12, 0, 46}, 8}}, 2000, [&] { return crashed(); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    ASSERT_NO_FATAL_FAILURE(expectCrashed());
    EXPECT_LT(car().y, 0.5f) << "down off the bank, in the water";
    EXPECT_EQ(g.e().advertRequests(), 1) << "the crash shows one advert";

    retryFromCrash(5);
    EXPECT_LT(host::distance(car(), placed), 0.5f);
    expectNothingOpened();
}

} // namespace
