// Level 12, the mountain pass: the truck is driven up the four bends to the finish gate, braking
// into each; running wide in a bend drops it to the valley floor, a crash whose Retry puts the
// truck back at the foot of the pass.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level12.h"

namespace {

struct Level12 : progression::testing::LevelTest<12> {};

TEST_F(Level12, IsWonByDrivingTheTruckOverThePass) {
    const int frames = progression::testing::winLevel12(g);
    ASSERT_GE(frames, 0);
    expectWon(frames);
}

TEST_F(Level12, RunningWideInABendIsACrashAndRetryStartsAtTheFoot) {
    pilot.start();
    const host::Vec3 start = g.at("Truck").transform().position();
    // Straight on at the first bend instead of turning.
    pilot.drive({{{0, 0, 30}, 9, 3}, {{-2, 0, 70}, 9, 3}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_LT(host::distance(g.at("Truck").transform().position(), start), 0.3f);
    expectNothingOpened();
}

} // namespace
