// Level 4, the ridge road, driven through the wheel and pedal axes alone: up the road's centre
// line through three hairpins to the finish gate, which opens level 5; and off the edge in the
// first straight, which shows the crash panel, whose Retry starts the climb afresh.
#include <cstdio>

#include "progression/tests/routes_level4.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level4 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level4", "level4.yaml");
        g.start("level4");
    }
    host::Vec3 car() { return g.at("Car").transform().position(); }
};

TEST_F(Level4, IsWonByClimbingTheRidgeRoadToTheFinishGate) {
    const int frames = progression::testing::winLevel4(g);
    ASSERT_GT(frames, 0) << "stopped at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_GT(car().y, 14) << "on the summit";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level5=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 4 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level4, RunningOffTheEdgeCrashesAndRetryStartsTheClimbAfresh) {
    const host::Vec3 placed = car();
    Pilot pilot(g, "Car");
    pilot.start();
    // Left off the road in the first straight, as a driver who steers too late would.
    const int frames = pilot.drive({{{0, 0, 10}, 8}, {{-12, 0, 22}, 8}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_LT(car().y, 3.2f) << "fallen from the road (about 4.3 m up here) to the valley floor";
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Car"));

    g.tap("CrashPanel/yes");
    g.frames(5);
    EXPECT_EQ(g.e().sceneName(), "level4");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(car(), placed), 0.5f) << "back at the foot of the road";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
