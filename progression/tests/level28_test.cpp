// Level 28 as a player meets it: the car takes all fourteen gold markers over the canyon road,
// swinging to the side each one hangs over; down the middle it takes none; over the edge is a
// crash, and Retry starts afresh from a score of 0 with every marker back.
#include <cstdio>

#include "progression/score.h"
#include "progression/tests/routes_level28.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level28 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level28", "level28.yaml");
        g.start("level28");
    }
};

TEST_F(Level28, IsWonByTakingEveryMarkerOnBothSidesOfTheRoad) {
    const int frames = progression::testing::winLevel28(g);
    const host::Vec3 at = g.at("Car").transform().position();
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", crashed "
                         << g.canvasOn("CrashPanel") << ", car at " << at.x << " " << at.y << " " << at.z;
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 14);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level29=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 28 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

// Down the middle of the road the markers, 2.2 m to either side, pass beside the car.
TEST_F(Level28, DownTheMiddleTakesNoMarker) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{0, 0, 18}, 8, 2}, {{10, 0, 46}, 8, 2}, {{24, 0, 70}, 6, 2}}, 2000);
    pilot.coast(60);
    EXPECT_EQ(progression::SumScore::Score(), 0);
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
}

// A marker taken once counts once: driving back through it adds nothing.
TEST_F(Level28, AMarkerCountsOnceEvenDrivenThroughAgain) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{-2.2f, 0, 18.4f}, 6, 1.5f}, {{-2.2f, 0, 26}, 6, 2}}, 1500);
    pilot.coast(80);
    ASSERT_EQ(progression::SumScore::Score(), 1);
    pilot.drive({{{-2.2f, 0, 10}, -4, 1.5f}}, 1500);
    pilot.coast(60);
    EXPECT_EQ(progression::SumScore::Score(), 1);
}

TEST_F(Level28, OverTheEdgeIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{-2.2f, 0, 18.4f}, 8, 1.5f}}, 1500);
    pilot.coast(30);
    ASSERT_EQ(progression::SumScore::Score(), 1);
    pilot.drive({{{-20, 0, 34}, 8}}, 1000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Car"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level28");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    // Every marker is back: the first one counts again.
    Pilot again(g, "Car");
    again.start();
    again.drive({{{-2.2f, 0, 18.4f}, 8, 1.5f}}, 1500);
    again.coast(30);
    EXPECT_EQ(progression::SumScore::Score(), 1);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
