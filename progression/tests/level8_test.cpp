// Level 8, the river crossing, driven through the wheel and pedal axes alone: along the bank,
// round the sharp turn on to the narrow bridge, over it and up to the finish (level 9 unlocked);
// and straight on past the turn into the river, which shows an advert and the crash panel, whose
// Retry starts the drive afresh.
#include <cmath>
#include <cstdio>

#include "progression/tests/routes_level8.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level8 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level8", "level8.yaml");
        g.start("level8");
    }
    host::Vec3 car() { return g.at("Car").transform().position(); }
};

TEST_F(Level8, IsWonByTakingTheTurnOnToTheBridgeAndDrivingOver) {
    bool crossed = false;
    const int frames = progression::testing::winLevel8(g, [&] {
        if (std::fabs(car().z - 50) < 2) crossed = crossed || car().y > 2; // on the deck, above the water
    });
    ASSERT_GT(frames, 0) << "stopped at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_TRUE(crossed) << "over the bridge";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_EQ(g.e().advertRequests(), 0);
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level9=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 8 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level8, MissingTheTurnIsARiverCrashWithAnAdvertAndRetryStartsAfresh) {
    const host::Vec3 placed = car();
    Pilot pilot(g, "Car");
    pilot.start();
    const int frames = pilot.drive({{{-14, 0, 30}, 8}, {{-2, 0, 31}, 8}, {{12, 0, 46}, 8}}, 2000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_LT(car().y, 0.5f) << "down off the bank, in the water";
    EXPECT_EQ(g.e().advertRequests(), 1) << "the crash shows one advert";
    EXPECT_FALSE(g.canvasOn("Hud"));

    g.tap("CrashPanel/yes");
    g.frames(5);
    EXPECT_EQ(g.e().sceneName(), "level8");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(car(), placed), 0.5f);
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
