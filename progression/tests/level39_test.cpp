// Level 39 as a player meets it: the front loader lowered, each boulder of the near side pushed
// onto the narrow bridge, across the gorge and into the pit, and the one on the far side after
// them, five points in all; a boulder pushed over the gorge's rim is lost to the gorge and
// scores nothing; off the bridge is a crash, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level39.h"

namespace {

struct Level39 : progression::testing::LevelTest<39> {
    host::Vec3 at(const std::string& path) { return g.at(path).transform().position(); }
};

TEST_F(Level39, IsWonByHerdingEveryBoulderOverTheBridgeIntoThePit) {
    const int frames = progression::testing::winLevel39(g);
    ASSERT_GT(frames, 0) << "not won in time";
    EXPECT_EQ(points(), 5);
    for (int n = 1; n <= 5; ++n) EXPECT_GT(at("Boulder" + std::to_string(n)).z, 112) << "boulder " << n << " is in the pit";
    expectWon(frames);
}

TEST_F(Level39, ABoulderPushedIntoTheGorgeIsLostAndTheGorgeIsACrash) {
    progression::testing::lowerLoaderAndStart(g, pilot);
    // The first boulder across and in.
    pilot.drive({{{0, 0, -2}, 2, 1}, {{0, 0, 30}, 2.5f, 1.5f}, {{0, 0, 74}, 3.5f, 2}, {{0, 0, 118}, 3, 2}}, 6000);
    pilot.coast(50);
    ASSERT_EQ(points(), 1);
    // Back, and the fourth one pushed straight on beside the bridge, over the gorge's rim.
    pilot.drive({{{0, 0, 80}, -4, 2}, {{0, 0, 24}, -4, 1.5f}, {{0, 0, 4}, -3, 1.5f}}, 6000);
    pilot.drive({{{3.4f, 0, 12}, 2, 1}, {{3.4f, 0, 16}, 1.5f, 1}, {{3.4f, 0, 26.5f}, 1.5f, 0.5f}}, 3000);
    pilot.coast(100);
    EXPECT_LT(at("Boulder4").y, -1) << "the boulder fell into the gorge";
    EXPECT_EQ(points(), 1) << "a lost boulder scores nothing";
    // Then the machine after it.
    pilot.drive({{{3.4f, 0, 40}, 2}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_NEAR(at("Boulder4").z, 20, 0.1f) << "the boulders are back where the slide left them";
    expectNothingOpened();
}

} // namespace
