// Level 14 as a player meets it: the car follows the night causeway's bends across the lake to
// the far shore's gate; straight on at the first bend is the lake, and Retry starts afresh.
#include "progression/tests/routes_level14.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level14 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level14", "level14.yaml");
        g.start("level14");
    }
};

TEST_F(Level14, IsWonByFollowingTheCausewaysBendsWithTheLightsOn) {
    ASSERT_GT(progression::testing::winLevel14(g), 0);
    EXPECT_TRUE(g.at("Car/Headlights").activeSelf()) << "the lights came on with the engine";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level15=1"});
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level14, StraightOnAtTheFirstBendIsTheLakeAndRetryStartsAfresh) {
    const host::Vec3 start = g.at("Car").transform().position();
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{0, 0, 300}, 8}}, 2000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level14");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_FALSE(g.frozen("Car"));
    EXPECT_LT(host::distance(g.at("Car").transform().position(), start), 0.2f);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
