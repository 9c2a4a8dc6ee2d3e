// Level 10, the landslide: the backhoe loader pushes five boulders off the mountain road into
// the ravine, the works barrier lifting after the third; driving over the edge is a crash whose
// Retry starts again from an empty count.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level10.h"

namespace {

constexpr int kBoulders = 5;

struct Level10 : progression::testing::LevelTest<10> {
    bool inRavine(const std::string& boulder) { return progression::testing::level10InRavine(g, boulder); }
};

TEST_F(Level10, IsWonByPushingTheFiveBouldersIntoTheRavine) {
    EXPECT_TRUE(g.at("WorksBarrier").activeSelf()) << "the barrier closes the road at first";
    EXPECT_FALSE(g.at("GreenLamp").activeSelf());
    EXPECT_FALSE(g.canvasOn("Banner"));
    const int frames = progression::testing::winLevel10(g, [&](int stage) {
        if (stage == 1) {
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(inRavine("Boulder" + std::to_string(i))) << i;
            EXPECT_EQ(delivered(), 3);
            EXPECT_EQ(tally(), "Count: 3");
            EXPECT_TRUE(g.canvasOn("Banner")) << "three down: the banner says the barrier lifts";
            EXPECT_FALSE(g.at("Hud/Tally/Prompt").activeSelf());
        } else {
            EXPECT_FALSE(g.canvasOn("Banner")) << "closed with its OK";
            // The barrier goes six seconds after the third boulder, while the machine drives up.
            EXPECT_FALSE(g.at("WorksBarrier").activeSelf());
            EXPECT_TRUE(g.at("GreenLamp").activeSelf());
        }
    });
    EXPECT_GT(frames, 0);
    for (int i = 1; i <= kBoulders; ++i)
        EXPECT_TRUE(inRavine("Boulder" + std::to_string(i))) << i;

    EXPECT_EQ(delivered(), kBoulders);
    EXPECT_FALSE(g.canvasOn("Hud"));
    expectWon(frames);
    leaveThroughFinish();
    EXPECT_EQ(delivered(), 0);
}

TEST_F(Level10, DrivingOverTheEdgeIsACrashAndRetryStartsFromAnEmptyCount) {
    progression::testing::level10LowerLoaderAndStart(g, pilot);
    const host::Vec3 start = g.at("Boulder1").transform().position();
    ASSERT_TRUE(progression::testing::level10PushOver(g, pilot, "Boulder1", 1, 2));
    ASSERT_EQ(delivered(), 1);
    EXPECT_FALSE(crashed());

    // Straight on over the edge where the boulder went.
    pilot.drive({{{12, 0, 24}, 3, 1}}, 800, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry({}, 1));
    EXPECT_EQ(delivered(), 0) << "Retry starts from an empty count";
    const host::Vec3 again = g.at("Boulder1").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.05f);
    EXPECT_NEAR(again.z, start.z, 0.05f);
    EXPECT_EQ(tally(), "Count: 0");
    EXPECT_TRUE(g.at("WorksBarrier").activeSelf());
    expectNothingOpened();
}

} // namespace
