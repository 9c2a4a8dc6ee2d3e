// Level 9, the loading dock, driven through the wheel and pedal axes alone: the truck backs its
// trailer down the bay between the dock walls until the trailer meets the dock's buffer, which
// opens level 10; the truck unhitched and backed alone leaves the trailer where it stood, and
// nothing is won.
#include <cstdio>

#include "progression/tests/routes_level9.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level9 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level9", "level9.yaml");
        g.start("level9");
    }
    host::Vec3 trailer() { return g.at("Trailer").transform().position(); }
};

TEST_F(Level9, IsWonByBackingTheTrailerIntoTheDock) {
    const int frames = progression::testing::winLevel9(g);
    ASSERT_GT(frames, 0) << "trailer at " << trailer().x << ", " << trailer().z;
    EXPECT_LT(trailer().z, -24) << "down the bay";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level10=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 9 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level9, TheTruckAloneWinsNothing) {
    Pilot pilot(g, "Truck");
    pilot.start();
    g.tap("Hud/Hitch"); // let the trailer go
    const host::Vec3 left = trailer();
    pilot.drive({{{3, 0, 30}, 5, 2}, {{-8, 0, -20}, -3, 2}}, 3000, [&] { return g.canvasOn("FinishPanel"); });
    pilot.coast(100);
    EXPECT_LT(host::distance(trailer(), left), 1.0f) << "the trailer stays where it was let go";
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

} // namespace
