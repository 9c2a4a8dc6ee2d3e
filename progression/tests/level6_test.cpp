// Level 6, the building site slalom, driven through the wheel and pedal axes alone: the start
// block pushed over the line sets off the clock, and a car that weaves through the gaps in time
// passes the gate before its bar comes down and wins (level 7 unlocked); a car that dawdles finds
// the bar down and the finish shut; a car that runs into a foundation pit crashes, and Retry puts
// everything back, the clock too.
#include <cstdio>

#include "progression/tests/routes_level6.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

constexpr int kPerSecond = 50;

struct Level6 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level6", "level6.yaml");
        g.start("level6");
    }
    host::Vec3 car() { return g.at("Car").transform().position(); }
    bool on(const std::string& path) { return g.at(path).activeSelf(); }

    const std::vector<Leg>& startOff = progression::testing::kLevel6StartOff;
    const std::vector<Leg>& slalom = progression::testing::kLevel6Slalom;
};

TEST_F(Level6, IsWonByWeavingThroughTheGapsBeforeTheGateShuts) {
    const int frames = progression::testing::winLevel6(g);
    ASSERT_GT(frames, 0) << "stopped at " << car().x << ", " << car().z;
    EXPECT_TRUE(on("Clock/Rock1")) << "the clock was running";
    EXPECT_FALSE(on("GateBar")) << "through before the bar came down";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level7=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 6 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level6, TheClockRunsFromTheStartLineAndTheBarShutsTheWayToTheFinish) {
    EXPECT_FALSE(on("GateBar"));
    EXPECT_FALSE(on("Clock/Rock1"));
    Pilot pilot(g, "Car");
    pilot.start();
    g.frames(10 * kPerSecond);
    EXPECT_FALSE(on("Clock/Rock1")) << "nothing runs before the block crosses the line";

    ASSERT_GT(pilot.drive(startOff, 1000), 0);
    pilot.coast(5 * kPerSecond);
    EXPECT_FALSE(on("Clock/Rock1"));
    g.frames(2 * kPerSecond);
    EXPECT_TRUE(on("Clock/Rock1")) << "the first rock shows six seconds after the line";
    EXPECT_FALSE(on("Clock/Rock2"));
    g.frames(7 * kPerSecond);
    EXPECT_TRUE(on("Clock/Rock2")) << "the second six seconds after the first dropped";
    EXPECT_FALSE(on("GateBar"));
    g.frames(7 * kPerSecond);
    EXPECT_TRUE(on("GateBar")) << "and the bar six seconds after that";

    // Late: the slalom driven as before ends at the bar.
    EXPECT_EQ(pilot.drive(slalom, 2500, [&] { return g.canvasOn("FinishPanel"); }), -1);
    EXPECT_LT(car().z, 86) << "held at the bar";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

TEST_F(Level6, RunningIntoAPitCrashesAndRetryPutsTheSiteAndItsClockBack) {
    const host::Vec3 placed = car();
    Pilot pilot(g, "Car");
    pilot.start();
    ASSERT_GT(pilot.drive(startOff, 1000), 0);
    const int frames = pilot.drive({{{24, 0, 19}, 7}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_LT(car().y, 0) << "down in the pit";
    EXPECT_FALSE(g.canvasOn("Hud"));

    g.tap("CrashPanel/yes");
    g.frames(5);
    EXPECT_EQ(g.e().sceneName(), "level6");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(car(), placed), 0.5f);
    g.frames(10 * kPerSecond);
    EXPECT_FALSE(on("Clock/Rock1")) << "the clock starts again only from the line";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
