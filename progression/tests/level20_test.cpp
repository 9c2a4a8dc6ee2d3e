// Level 20, the rockfall ramp: the front loader pushes three round boulders over the kerb at the
// top of a slope, and they roll down into the catch basin; the machine in the gully is a crash
// whose Retry starts again from an empty count with the boulders back on the ledge.
#include <cstdio>

#include "progression/tests/level_test.h"
#include "progression/tests/routes_level20.h"

namespace {

struct Level20 : progression::testing::LevelTest<20> {
    bool inBasin(const std::string& boulder) {
        const host::Vec3 b = g.at(boulder).transform().position();
        return b.z < 8 && b.z > -2 && b.x > -6 && b.x < 6 && b.y > -0.5f;
    }
};

TEST_F(Level20, IsWonByPushingTheThreeBouldersDownTheSlopeIntoTheBasin) {
    const int frames = progression::testing::winLevel20(g);
    for (int i = 1; i <= 3; ++i) std::printf("%s\n", where("Boulder" + std::to_string(i)).c_str());
    const host::Vec3 m = g.at("Excavator").transform().position();
    std::printf("%s, count %d\n", where("Excavator").c_str(), delivered());
    EXPECT_GT(frames, 0);
    g.frames(150); // the last one settles in the basin
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(inBasin("Boulder" + std::to_string(i))) << i;
    EXPECT_GT(m.y, 2.5f) << "the machine stayed up on the ledge";
    EXPECT_EQ(delivered(), 3);
    EXPECT_FALSE(g.canvasOn("Hud"));
    expectWon(frames);
    leaveThroughFinish();
    EXPECT_EQ(delivered(), 0);
}

TEST_F(Level20, TheGullyIsACrashAndRetryStartsFromAnEmptyCount) {
    const host::Vec3 start = g.at("Boulder1").transform().position();
    ASSERT_TRUE(progression::testing::level20UpTheRamp(g, pilot));
    ASSERT_TRUE(progression::testing::level20PushOver(g, pilot, "Boulder1", 3.2f));
    g.frames(300);
    ASSERT_EQ(delivered(), 1) << "the first boulder rolled into the basin";
    EXPECT_FALSE(crashed());

    // Off the ledge's east side into the gully.
    ASSERT_GE(pilot.drive({{{3.2f, 0, 42}, -3, 1.5f}}, 1200), 0);
    pilot.drive({{{12, 0, 48}, 3, 2}, {{40, 0, 48}, 3, 1}}, 2500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry(where("Excavator"), 1));
    EXPECT_EQ(delivered(), 0) << "Retry starts from an empty count";
    const host::Vec3 again = g.at("Boulder1").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.05f);
    EXPECT_NEAR(again.z, start.z, 0.05f);
    expectNothingOpened();
}

} // namespace
