// Level 30 as a player meets it: the front loader lowered, each of the five balls pushed from
// behind into the goal it is nearest, on the lip of the cliff; a ball pushed between the goals
// goes over and the machine after it is a crash, and Retry starts afresh from a score of 0.
#include <cstdio>

#include "progression/score.h"
#include "progression/tests/routes_level30.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level30 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level30", "level30.yaml");
        g.start("level30");
    }
    std::string where(const std::string& o) {
        const host::Vec3 p = g.at(o).transform().position();
        return o + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    }
};

TEST_F(Level30, IsWonByPushingEveryBallIntoAGoal) {
    const int frames = progression::testing::winLevel30(g);
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", crashed " << g.canvasOn("CrashPanel")
                         << ", " << where("Excavator") << ", " << where("Ball1") << ", " << where("Ball2") << ", "
                         << where("Ball3") << ", " << where("Ball4") << ", " << where("Ball5");
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 7);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level31=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 30 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

// The first ball in, then the machine driven at the open lip between two goals: over the cliff.
TEST_F(Level30, BetweenTheGoalsIsTheCliffAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Excavator");
    g.e().pressUiElement("Hud/LoaderSol", 300);
    g.e().pressUiElement("Hud/ScoopSag", 60);
    pilot.start();
    g.frames(200);
    pilot.drive({{{0, 0, 15}, 2.5f, 1.5f}, {{0, 0, 42}, 2, 1}}, 3000,
                [&] { return progression::SumScore::Score() == 1; });
    pilot.coast(60);
    ASSERT_EQ(progression::SumScore::Score(), 1) << where("Ball2");
    pilot.drive({{{0, 0, 20}, -3, 2}}, 2000);
    pilot.drive({{{-7, 0, 34}, 3}, {{-7, 0, 60}, 3}}, 2000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel")) << where("Excavator");
    EXPECT_TRUE(g.frozen("Excavator"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level30");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_NEAR(g.at("Ball2").transform().position().z, 22, 0.1f) << "the ball is back on the pitch";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
