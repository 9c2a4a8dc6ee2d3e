// Level 21 as a player meets it: the rig is driven the whole long haul, over the crests, round
// the bends, across the river and down the drop to the depot; a rig that keeps on straight at
// the first bend falls off the embankment, a crash whose Retry sends it back to the start.
#include "progression/tests/routes_16_21.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level21 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level21", "level21.yaml");
        g.start("level21");
    }
};

TEST_F(Level21, IsWonByDrivingTheWholeHaulToTheDepot) {
    const int frames = progression::testing::winLevel21(g);
    ASSERT_GT(frames, 0) << "through the depot's gate; the rig stands at z "
                         << g.at("Truck").transform().position().z;
    RecordProperty("frames_to_win", frames);
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level22=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level21, StraightOnAtTheFirstBendIsAFallAndRetrySendsTheRigBack) {
    Pilot pilot(g, "Truck");
    pilot.start();
    pilot.drive({{{0, 0, 30}, 9, 3}, {{0, 0, 90}, 9, 3}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Truck"));

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level21");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(g.at("Truck").transform().position().z, 0.0f) << "back at the start";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
