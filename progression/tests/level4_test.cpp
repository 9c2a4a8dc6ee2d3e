// Level 4, the ridge road, driven through the wheel and pedal axes alone: up the road's centre
// line through three hairpins to the finish gate, which opens level 5; and off the edge in the
// first straight, which shows the crash panel, whose Retry starts the climb afresh.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level4.h"

namespace {

struct Level4 : progression::testing::LevelTest<4> {
    host::Vec3 car() { return g.at("Car").transform().position(); }
};

TEST_F(Level4, IsWonByClimbingTheRidgeRoadToTheFinishGate) {
    const int frames = progression::testing::winLevel4(g);
    ASSERT_GT(frames, 0) << "stopped at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_GT(car().y, 14) << "on the summit";
    expectWon(frames);
}

TEST_F(Level4, RunningOffTheEdgeCrashesAndRetryStartsTheClimbAfresh) {
    const host::Vec3 placed = car();
    pilot.start();
    // Left off the road in the first straight, as a driver who steers too late would.
    const int frames = pilot.drive({{{0, 0, 10}, 8}, {{-12, 0, 22}, 8}}, 1500, [&] { return crashed(); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    ASSERT_NO_FATAL_FAILURE(expectCrashed());
    EXPECT_LT(car().y, 3.2f) << "fallen from the road (about 4.3 m up here) to the valley floor";

    retryFromCrash(5);
    EXPECT_LT(host::distance(car(), placed), 0.5f) << "back at the foot of the road";
    expectNothingOpened();
}

} // namespace
