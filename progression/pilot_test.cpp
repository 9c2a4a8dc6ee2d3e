// The test driver that level tests play with: through the input axes alone it takes a car round
// a course of points, backs it up, and brings it to a stand where it is told.
#include "progression/pilot.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct PilotTest : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("yard", "tests/progression/pilot_yard.yaml");
        g.start("yard");
    }
    host::Vec3 at() { return g.at("Car").transform().position(); }
};

TEST_F(PilotTest, TakesTheCarRoundACourseOfPointsAndBacksItUp) {
    Pilot pilot(g, "Car");
    pilot.start();
    const std::vector<Leg> course = {
        {{0, 0, 40}, 10}, {{30, 0, 60}, 8}, {{60, 0, 30}, 8}, {{40, 0, 0}, 8}, {{40, 0, -12}, -3, 2},
    };
    EXPECT_GT(pilot.drive(course, 3000), 0);
    EXPECT_NEAR(at().x, 40, 2.5f);
    EXPECT_NEAR(at().z, -12, 2.5f);
    EXPECT_LT(pilot.along(), 0) << "the last leg was driven backwards";
    pilot.coast(150);
    EXPECT_LT(g.body("Car").velocity().length(), 0.1f) << "with the pedals let go the car stands";
}

TEST_F(PilotTest, StopsAsSoonAsTheTestSaysItIsDone) {
    Pilot pilot(g, "Car");
    pilot.start();
    const int frames = pilot.drive({{{0, 0, 300}, 12}}, 3000, [&] { return at().z > 25; });
    EXPECT_GT(frames, 0);
    EXPECT_LT(at().z, 40);
}

TEST_F(PilotTest, DoesNothingUntilTheEngineRuns) {
    Pilot pilot(g, "Car");
    const host::Vec3 before = at();
    EXPECT_EQ(pilot.drive({{{0, 0, 50}, 10}}, 300), -1);
    EXPECT_LT(host::distance(at(), before), 0.3f);
}

} // namespace
