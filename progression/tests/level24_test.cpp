// Level 24 as a player meets it: the car pushes each crate up its lane into its painted square
// and changes lanes between them, four points in all; a car that keeps to one lane scores only
// that lane's two crates; off the ridge is a crash, and Retry starts afresh from a score of 0.
#include <cstdio>

#include "progression/score.h"
#include "progression/tests/routes_level24.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level24 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level24", "level24.yaml");
        g.start("level24");
    }
};

TEST_F(Level24, IsWonByPushingEachCrateIntoItsSquareChangingLanesBetween) {
    const int frames = progression::testing::winLevel24(g);
    ASSERT_GT(frames, 0) << progression::SumScore::Score() << " crates in their squares";
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 4);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level25=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    RecordProperty("frames_to_win", frames);
    std::printf("level 24 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level24, KeepingToOneLaneScoresOnlyThatLanesCrates) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{-2.5f, 0, 120}, 6, 2}}, 3000);
    pilot.coast(100);
    EXPECT_EQ(progression::SumScore::Score(), 2);
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

TEST_F(Level24, OffTheRidgeIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{-2.5f, 0, 8}, 5, 1.5f}, {{-2.5f, 0, 26}, 5, 2}}, 1500);
    pilot.coast(60);
    ASSERT_EQ(progression::SumScore::Score(), 1);
    pilot.drive({{{-14, 0, 36}, 6}}, 1000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Car"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level24");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
