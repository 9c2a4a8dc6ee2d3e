// Level 9, the loading dock, driven through the wheel and pedal axes alone: the truck backs its
// trailer down the bay between the dock walls until the trailer meets the dock's buffer, which
// opens level 10; the truck unhitched and backed alone leaves the trailer where it stood, and
// nothing is won.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level9.h"

namespace {

struct Level9 : progression::testing::LevelTest<9> {
    host::Vec3 trailer() { return g.at("Trailer").transform().position(); }
};

TEST_F(Level9, IsWonByBackingTheTrailerIntoTheDock) {
    const int frames = progression::testing::winLevel9(g);
    ASSERT_GT(frames, 0) << "trailer at " << trailer().x << ", " << trailer().z;
    EXPECT_LT(trailer().z, -24) << "down the bay";
    expectWon(frames);
}

TEST_F(Level9, TheTruckAloneWinsNothing) {
    pilot.start();
    g.tap("Hud/Hitch"); // let the trailer go
    const host::Vec3 left = trailer();
    pilot.drive({{{3, 0, 30}, 5, 2}, {{-8, 0, -20}, -3, 2}}, 3000, [&] { return won(); });
    pilot.coast(100);
    EXPECT_LT(host::distance(trailer(), left), 1.0f) << "the trailer stays where it was let go";
    EXPECT_FALSE(won());
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
}

} // namespace
