// Level 20, the rockfall ramp: the front loader pushes three round boulders over the kerb at the
// top of a slope, and they roll down into the catch basin; the machine in the gully is a crash
// whose Retry starts again from an empty count with the boulders back on the ledge.
#include <cstdio>

#include "progression/tests/routes_level20.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

bool inBasin(Game& g, const std::string& boulder) {
    const host::Vec3 b = g.at(boulder).transform().position();
    return b.z < 8 && b.z > -2 && b.x > -6 && b.x < 6 && b.y > -0.5f;
}

TEST(Level20, IsWonByPushingTheThreeBouldersDownTheSlopeIntoTheBasin) {
    Game g;
    g.scene("level20", "level20.yaml");
    g.start("level20");
    const int frames = progression::testing::winLevel20(g);
    std::printf("level20 won in %d frames (%.1f s)\n", frames, frames / 50.0);
    for (int i = 1; i <= 3; ++i) {
        const host::Vec3 b = g.at("Boulder" + std::to_string(i)).transform().position();
        std::printf("Boulder%d at %.1f %.1f %.1f\n", i, b.x, b.y, b.z);
    }
    const host::Vec3 m = g.at("Excavator").transform().position();
    std::printf("machine at %.1f %.1f %.1f count %d\n", m.x, m.y, m.z, g.stored("toplammsayi"));
    EXPECT_GT(frames, 0);
    g.frames(150); // the last one settles in the basin
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(inBasin(g, "Boulder" + std::to_string(i))) << i;
    EXPECT_GT(m.y, 2.5f) << "the machine stayed up on the ledge";
    EXPECT_EQ(g.stored("toplammsayi"), 3);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level21=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    g.tap("FinishPanel/okey");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.stored("toplammsayi"), 0);
}

TEST(Level20, TheGullyIsACrashAndRetryStartsFromAnEmptyCount) {
    Game g;
    g.scene("level20", "level20.yaml");
    g.start("level20");
    Pilot p(g, "Excavator");
    const host::Vec3 start = g.at("Boulder1").transform().position();
    ASSERT_TRUE(progression::testing::level20UpTheRamp(g, p));
    ASSERT_TRUE(progression::testing::level20PushOver(g, p, "Boulder1", 3.2f));
    g.frames(300);
    ASSERT_EQ(g.stored("toplammsayi"), 1) << "the first boulder rolled into the basin";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));

    // Off the ledge's east side into the gully.
    ASSERT_GE(p.drive({{{3.2f, 0, 42}, -3, 1.5f}}, 1200), 0);
    p.drive({{{12, 0, 48}, 3, 2}, {{40, 0, 48}, 3, 1}}, 2500, [&] { return g.canvasOn("CrashPanel"); });
    const host::Vec3 fell = g.at("Excavator").transform().position();
    std::printf("machine at %.1f %.1f %.1f\n", fell.x, fell.y, fell.z);
    EXPECT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    g.tap("CrashPanel/yes");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level20");
    EXPECT_EQ(g.stored("toplammsayi"), 0) << "Retry starts from an empty count";
    const host::Vec3 again = g.at("Boulder1").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.05f);
    EXPECT_NEAR(again.z, start.z, 0.05f);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
