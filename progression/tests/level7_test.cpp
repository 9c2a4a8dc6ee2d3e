// Level 7, the drum yard, driven through the wheel and pedal axes alone: the truck pushes the
// left line's two drums (one and two points) into the left bay, backs out, and pushes the right
// line's red drum into the right bay; exactly five wins and opens level 8. The middle line as
// well leaves the sum past the target for good, and Retry starts the yard afresh from nought;
// the quay's edge is a crash.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level7.h"

namespace {

using progression::testing::Leg;

struct Level7 : progression::testing::LevelTest<7> {
    host::Vec3 truck() { return g.at("Truck").transform().position(); }

    const std::vector<Leg>& leftLine = progression::testing::kLevel7LeftLine;
    const std::vector<Leg>& middleLine = progression::testing::kLevel7MiddleLine;
    const std::vector<Leg>& rightLine = progression::testing::kLevel7RightLine;
};

TEST_F(Level7, IsWonByPushingExactlyFivePointsOfDrumsIntoTheBays) {
    const int frames = progression::testing::winLevel7(g);
    ASSERT_GT(frames, 0) << "stopped at " << truck().x << ", " << truck().z << " with " << points();
    EXPECT_EQ(points(), 5);
    EXPECT_EQ(tally(), "5");
    expectWon(frames);
}

TEST_F(Level7, OnePointTooManyCannotWinAndRetryStartsFromNought) {
    pilot.start();
    ASSERT_GT(pilot.drive(leftLine, 3000), 0);
    EXPECT_EQ(points(), 3);
    ASSERT_GT(pilot.drive(middleLine, 3000), 0);
    EXPECT_EQ(points(), 4);
    ASSERT_GT(pilot.drive(rightLine, 3000), 0);
    pilot.coast(100);
    EXPECT_EQ(points(), 6) << "every line: one past the target";
    EXPECT_EQ(tally(), "6");
    EXPECT_FALSE(won()) << "past the target, not on it";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    g.tap("Hud/Retry");
    g.frames(5);
    EXPECT_EQ(g.e().sceneName(), "level7");
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(tally(), "0");
    EXPECT_LT(host::distance(truck(), {0, 0.95f, -3}), 0.6f);
}

TEST_F(Level7, DrivingOffTheQuayCrashesAndRetryStartsFromNought) {
    pilot.start();
    ASSERT_GT(pilot.drive(leftLine, 3000), 0);
    ASSERT_EQ(points(), 3);
    const int frames = pilot.drive({{{30, 0, 12}, 6}}, 3000, [&] { return crashed(); });
    ASSERT_GT(frames, 0) << "no crash at " << truck().x << ", " << truck().y << ", " << truck().z;
    ASSERT_NO_FATAL_FAILURE(crashThenRetry({}, 5));
    EXPECT_EQ(points(), 0) << "a points level starts again from nought";
    EXPECT_EQ(tally(), "0");
    expectNothingOpened();
}

} // namespace
