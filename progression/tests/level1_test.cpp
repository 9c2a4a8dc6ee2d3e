// Level 1 as a player meets it: the truck and its trailer follow the causeway's bends to the
// yard's gate and win; holding the gas without steering runs the rig into the marsh, and Retry
// puts it back at the start as the level was authored.
#include "progression/tests/routes.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level1 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level1", "level1.yaml");
        g.start("level1");
    }
};

TEST_F(Level1, IsWonByTowingTheTrailerThroughTheBends) {
    ASSERT_GT(progression::testing::winLevel1(g), 0) << "the rig reached the gate";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level2=1"});
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_TRUE(g.frozen("Trailer"));
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level1, GasWithoutSteeringEndsInTheMarshAndRetryStartsAfresh) {
    const host::Vec3 start = g.at("Truck").transform().position();
    Pilot pilot(g, "Truck");
    pilot.start();
    // Straight ahead from the start, as if the wheel were never touched.
    pilot.drive({{{0, 0, 400}, 9}}, 2000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level1");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.frozen("Truck"));
    const host::Vec3 again = g.at("Truck").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.1f);
    EXPECT_NEAR(again.z, start.z, 0.1f);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
