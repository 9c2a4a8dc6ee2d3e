// Level 3 as a player meets it: the backhoe loader lowers its front bucket, lines up behind each
// pair of boulders in turn and pushes them into the crusher's bay, four delivered in all; holding
// the gas straight down the haul road delivers none; over the quarry's edge is a crash, and Retry
// starts afresh with no boulder counted.
#include "progression/tests/routes.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level3 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level3", "level3.yaml");
        g.start("level3");
    }
    // The front loader down to the ground and its bucket level, as the hint asks, while the
    // engine starts.
    void lowerTheLoader(Pilot& pilot) {
        g.e().pressUiElement("Hud/LoaderSol", 300);
        g.e().pressUiElement("Hud/ScoopSag", 60);
        pilot.start();
        g.frames(200);
    }
    int delivered() { return g.stored("toplammsayi"); }
};

TEST_F(Level3, IsWonByPushingBothPairsOfBouldersIntoTheBay) {
    ASSERT_GT(progression::testing::winLevel3(g), 0) << "the fourth boulder went in";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level4=1"});
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level3, StraightDownTheHaulRoadDeliversNothing) {
    Pilot pilot(g, "Excavator");
    lowerTheLoader(pilot);
    pilot.drive({{{0, 0, 62}, 3, 2}}, 2000);
    pilot.coast(100);
    EXPECT_EQ(delivered(), 0);
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
}

TEST_F(Level3, OverTheEdgeIsACrashAndRetryStartsWithNoBoulderCounted) {
    g.e().store().write("toplammsayi", 2); // two delivered before the machine went over
    Pilot pilot(g, "Excavator");
    pilot.start();
    pilot.drive({{{35, 0, 20}, 4}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Excavator"));

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level3");
    EXPECT_EQ(delivered(), 0);
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "0");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
