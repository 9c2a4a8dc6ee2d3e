// Level 6, the building site slalom, driven through the wheel and pedal axes alone: the start
// block pushed over the line sets off the clock, and a car that weaves through the gaps in time
// passes the gate before its bar comes down and wins (level 7 unlocked); a car that dawdles finds
// the bar down and the finish shut; a car that runs into a foundation pit crashes, and Retry puts
// everything back, the clock too.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level6.h"

namespace {

using progression::testing::Leg;

constexpr int kPerSecond = 50;

struct Level6 : progression::testing::LevelTest<6> {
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
    expectWon(frames);
}

TEST_F(Level6, TheClockRunsFromTheStartLineAndTheBarShutsTheWayToTheFinish) {
    EXPECT_FALSE(on("GateBar"));
    EXPECT_FALSE(on("Clock/Rock1"));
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
    EXPECT_EQ(pilot.drive(slalom, 2500, [&] { return won(); }), -1);
    EXPECT_LT(car().z, 86) << "held at the bar";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

TEST_F(Level6, RunningIntoAPitCrashesAndRetryPutsTheSiteAndItsClockBack) {
    const host::Vec3 placed = car();
    pilot.start();
    ASSERT_GT(pilot.drive(startOff, 1000), 0);
    const int frames = pilot.drive({{{24, 0, 19}, 7}}, 1500, [&] { return crashed(); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    ASSERT_NO_FATAL_FAILURE(expectCrashed());
    EXPECT_LT(car().y, 0) << "down in the pit";

    retryFromCrash(5);
    EXPECT_LT(host::distance(car(), placed), 0.5f);
    g.frames(10 * kPerSecond);
    EXPECT_FALSE(on("Clock/Rock1")) << "the clock starts again only from the line";
    expectNothingOpened();
}

} // namespace
