// Level 11, the ball park: the car pushes the four balls of its two lanes into the goals before
// them, six points exactly; the pit between the lanes and the pitch's edges are crashes, and
// Retry starts afresh from no points.
#include <cstdio>

#include "progression/tests/routes_level11.h"
#include "progression/score.h"
#include "progression/test_game.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

struct Level11 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level11", "level11.yaml");
        g.start("level11");
    }
    bool won() { return g.canvasOn("FinishPanel"); }
    int lane(Pilot& p, float x) { return progression::testing::level11Lane(g, p, x); }
};

TEST_F(Level11, IsWonByPushingBothLanesOfBallsIntoTheGoals) {
    const int frames = progression::testing::winLevel11(g, [&](int ball) {
        switch (ball) {
        case 1:
            EXPECT_EQ(progression::SumScore::Score(), 1) << "the left lane's white ball";
            EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "1");
            break;
        case 2:
            EXPECT_EQ(progression::SumScore::Score(), 3) << "and its orange ball";
            EXPECT_FALSE(won());
            break;
        case 3:
            EXPECT_EQ(progression::SumScore::Score(), 4);
            break;
        }
    });
    Pilot p(g, "Car");
    p.coast(60);
    std::printf("level11 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(progression::SumScore::Score(), 6);
    EXPECT_TRUE(won());
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level12=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    g.tap("FinishPanel/okey");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(progression::SumScore::Score(), 0);
}

TEST_F(Level11, ThePitIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot p(g, "Car");
    p.start();
    const host::Vec3 ball = g.at("BallL1").transform().position();
    lane(p, -10.5f);
    ASSERT_GT(progression::SumScore::Score(), 0);
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    // Across the middle into the pit.
    p.drive({{{0, 0, 40}, 6, 2}}, 800, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_FALSE(g.canvasOn("Hud"));

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level11");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "0");
    EXPECT_LT(host::distance(g.at("BallL1").transform().position(), ball), 0.05f) << "the balls stand as authored";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
