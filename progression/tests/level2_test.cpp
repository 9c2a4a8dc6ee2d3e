// Level 2 as a player meets it: the car lines up behind each lane of crates in turn and shoves
// them into the bay, five points in all; holding the gas without steering takes only the middle
// crate; a car over the edge ends the attempt, and Retry starts afresh from a score of 0.
#include "progression/tests/routes.h"
#include "progression/score.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level2 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level2", "level2.yaml");
        g.start("level2");
    }
};

TEST_F(Level2, IsWonByPushingEachLaneOfCratesIntoTheBay) {
    ASSERT_GT(progression::testing::winLevel2(g), 0) << "the last crate went in";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level3=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level2, GasWithoutSteeringPushesOnlyTheMiddleCrate) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{0, 0, 84}, 8, 2}}, 1500);
    pilot.coast(100);
    EXPECT_EQ(progression::SumScore::Score(), 1);
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

TEST_F(Level2, OverTheEdgeIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Car");
    pilot.start();
    const host::Vec3 crate = g.at("Crate1").transform().position();
    // One crate in along the left lane, then off the quay's right edge into the sea.
    pilot.drive({{{-3.2f, 0, 6}, 4, 1.5f}, {{-3.2f, 0, 84}, 5, 2}}, 1500);
    pilot.drive({{{-3.2f, 0, 60}, -5, 2}}, 600);
    ASSERT_GT(progression::SumScore::Score(), 0);
    pilot.drive({{{-20, 0, 40}, 6}}, 600, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_FALSE(g.canvasOn("Hud"));

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level2");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(g.at("Crate1").transform().position(), crate), 0.05f) << "the crates stand as authored";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
