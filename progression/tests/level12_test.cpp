// Level 12, the mountain pass: the truck is driven up the four bends to the finish gate, braking
// into each; running wide in a bend drops it to the valley floor, a crash whose Retry puts the
// truck back at the foot of the pass.
#include <cstdio>

#include "progression/tests/routes_level12.h"
#include "progression/test_game.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level12 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level12", "level12.yaml");
        g.start("level12");
    }
    bool won() { return g.canvasOn("FinishPanel"); }
};

TEST_F(Level12, IsWonByDrivingTheTruckOverThePass) {
    const int frames = progression::testing::winLevel12(g);
    std::printf("level12 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(won());
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level13=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level12, RunningWideInABendIsACrashAndRetryStartsAtTheFoot) {
    Pilot p(g, "Truck");
    p.start();
    const host::Vec3 start = g.at("Truck").transform().position();
    // Straight on at the first bend instead of turning.
    p.drive({{{0, 0, 30}, 9, 3}, {{-2, 0, 70}, 9, 3}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level12");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(g.at("Truck").transform().position(), start), 0.3f);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
