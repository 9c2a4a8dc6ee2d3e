// Level 15, the car park: the truck climbs the first ramp, turns about on the first deck, climbs
// the second ramp to the roof and parks in the bay there; driving off a deck is a crash whose
// Retry puts the truck back at the entrance.
#include <cstdio>

#include "progression/tests/routes_level15.h"
#include "progression/test_game.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level15 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level15", "level15.yaml");
        g.start("level15");
    }
    bool won() { return g.canvasOn("FinishPanel"); }
};

TEST_F(Level15, IsWonByParkingInTheBayOnTheRoof) {
    const int frames = progression::testing::winLevel15(g);
    std::printf("level15 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
    ASSERT_GE(frames, 0) << "the truck stalled on the way up";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(won());
    EXPECT_GT(g.at("Truck").transform().position().y, 5.5f) << "on the roof";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level16=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level15, DrivingOffTheDeckIsACrashAndRetryStartsAtTheEntrance) {
    Pilot p(g, "Truck");
    p.start();
    const host::Vec3 start = g.at("Truck").transform().position();
    // Up the first ramp and straight on off the deck's far edge.
    p.drive({{{0, 0, 8}, 6, 2}, {{0, 0, 105}, 7, 2}}, 2000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level15");
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(g.at("Truck").transform().position(), start), 0.3f);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
