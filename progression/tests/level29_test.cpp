// Level 29 as a player meets it: the truck pushes each of the four crates along the pier and up
// the ship's stern ramp onto the deck, lining up the side ones on the way; the truck in the sea
// is a crash, and Retry starts afresh from a score of 0 with the crates back on the pier.
#include <cstdio>

#include "progression/score.h"
#include "progression/tests/routes_level29.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level29 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level29", "level29.yaml");
        g.start("level29");
    }
    std::string where(const std::string& o) {
        const host::Vec3 p = g.at(o).transform().position();
        return o + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    }
};

TEST_F(Level29, IsWonByPushingEveryCrateUpTheRampOntoTheDeck) {
    const int frames = progression::testing::winLevel29(g);
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", " << where("Truck") << ", "
                         << where("Crate1") << ", " << where("Crate2") << ", " << where("Crate3") << ", "
                         << where("Crate4");
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 4);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level30=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 29 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level29, TheTruckInTheSeaIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Truck");
    pilot.start();
    pilot.drive({{{0, 0, 10}, 4, 1.5f}, {{0, 0, 62}, 4, 2}, {{0, 0, 84}, 3, 1.5f}}, 3000);
    pilot.coast(60);
    ASSERT_EQ(progression::SumScore::Score(), 1) << where("Crate1");
    pilot.drive({{{0, 0, 60}, -4, 2}, {{0, 0, 50}, -4, 2}}, 2000);
    pilot.drive({{{14, 0, 62}, 5}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel")) << where("Truck");
    EXPECT_TRUE(g.frozen("Truck"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level29");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_NEAR(g.at("Crate1").transform().position().z, 16, 0.1f) << "the crate is back on the pier";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
