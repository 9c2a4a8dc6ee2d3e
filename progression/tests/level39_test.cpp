// Level 39 as a player meets it: the front loader lowered, each boulder of the near side pushed
// onto the narrow bridge, across the gorge and into the pit, and the one on the far side after
// them, five points in all; a boulder pushed over the gorge's rim is lost to the gorge and
// scores nothing; off the bridge is a crash, and Retry starts afresh from a score of 0.
#include <cstdio>

#include "progression/score.h"
#include "progression/tests/routes_level39.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

struct Level39 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level39", "level39.yaml");
        g.start("level39");
    }
    host::Vec3 at(const std::string& path) { return g.at(path).transform().position(); }
};

TEST_F(Level39, IsWonByHerdingEveryBoulderOverTheBridgeIntoThePit) {
    const int frames = progression::testing::winLevel39(g);
    ASSERT_GT(frames, 0) << "not won in time";
    EXPECT_EQ(progression::SumScore::Score(), 5);
    for (int n = 1; n <= 5; ++n) EXPECT_GT(at("Boulder" + std::to_string(n)).z, 112) << "boulder " << n << " is in the pit";
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level40=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 39 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level39, ABoulderPushedIntoTheGorgeIsLostAndTheGorgeIsACrash) {
    Pilot pilot(g, "Excavator");
    progression::testing::lowerLoaderAndStart(g, pilot);
    // The first boulder across and in.
    pilot.drive({{{0, 0, -2}, 2, 1}, {{0, 0, 30}, 2.5f, 1.5f}, {{0, 0, 74}, 3.5f, 2}, {{0, 0, 118}, 3, 2}}, 6000);
    pilot.coast(50);
    ASSERT_EQ(progression::SumScore::Score(), 1);
    // Back, and the fourth one pushed straight on beside the bridge, over the gorge's rim.
    pilot.drive({{{0, 0, 80}, -4, 2}, {{0, 0, 24}, -4, 1.5f}, {{0, 0, 4}, -3, 1.5f}}, 6000);
    pilot.drive({{{3.4f, 0, 12}, 2, 1}, {{3.4f, 0, 16}, 1.5f, 1}, {{3.4f, 0, 26.5f}, 1.5f, 0.5f}}, 3000);
    pilot.coast(100);
    EXPECT_LT(at("Boulder4").y, -1) << "the boulder fell into the gorge";
    EXPECT_EQ(progression::SumScore::Score(), 1) << "a lost boulder scores nothing";
    // Then the machine after it.
    pilot.drive({{{3.4f, 0, 40}, 2}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level39");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_NEAR(at("Boulder4").z, 20, 0.1f) << "the boulders are back where the slide left them";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
