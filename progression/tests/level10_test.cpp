// Level 10, the landslide: the backhoe loader pushes five boulders off the mountain road into
// the ravine, the works barrier lifting after the third; driving over the edge is a crash whose
// Retry starts again from an empty count.
#include <cstdio>

#include "progression/tests/routes_level10.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

constexpr int kBoulders = 5;

bool inRavine(Game& g, const std::string& boulder) {
    return progression::testing::level10InRavine(g, boulder);
}

TEST(Level10, IsWonByPushingTheFiveBouldersIntoTheRavine) {
    Game g;
    g.scene("level10", "level10.yaml");
    g.start("level10");
    EXPECT_TRUE(g.at("WorksBarrier").activeSelf()) << "the barrier closes the road at first";
    EXPECT_FALSE(g.at("GreenLamp").activeSelf());
    EXPECT_FALSE(g.canvasOn("Banner"));
    const int frames = progression::testing::winLevel10(g, [&](int stage) {
        if (stage == 1) {
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(inRavine(g, "Boulder" + std::to_string(i))) << i;
            EXPECT_EQ(g.stored("toplammsayi"), 3);
            EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "Count: 3");
            EXPECT_TRUE(g.canvasOn("Banner")) << "three down: the banner says the barrier lifts";
            EXPECT_FALSE(g.at("Hud/Tally/Prompt").activeSelf());
        } else {
            EXPECT_FALSE(g.canvasOn("Banner")) << "closed with its OK";
            // The barrier goes six seconds after the third boulder, while the machine drives up.
            EXPECT_FALSE(g.at("WorksBarrier").activeSelf());
            EXPECT_TRUE(g.at("GreenLamp").activeSelf());
        }
    });
    std::printf("level10 won in %d frames (%.1f s)\n", frames, frames / 50.0);
    EXPECT_GT(frames, 0);
    for (int i = 1; i <= kBoulders; ++i)
        EXPECT_TRUE(inRavine(g, "Boulder" + std::to_string(i))) << i;

    EXPECT_EQ(g.stored("toplammsayi"), kBoulders);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level11=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    g.tap("FinishPanel/okey");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.stored("toplammsayi"), 0);
}

TEST(Level10, DrivingOverTheEdgeIsACrashAndRetryStartsFromAnEmptyCount) {
    Game g;
    g.scene("level10", "level10.yaml");
    g.start("level10");
    Pilot p(g, "Excavator");
    progression::testing::level10LowerLoaderAndStart(g, p);
    const host::Vec3 start = g.at("Boulder1").transform().position();
    ASSERT_TRUE(progression::testing::level10PushOver(g, p, "Boulder1", 1, 2));
    ASSERT_EQ(g.stored("toplammsayi"), 1);
    EXPECT_FALSE(g.canvasOn("CrashPanel"));

    // Straight on over the edge where the boulder went.
    p.drive({{{12, 0, 24}, 3, 1}}, 800, [&] { return g.canvasOn("CrashPanel"); });
    EXPECT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    g.tap("CrashPanel/yes");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level10");
    EXPECT_EQ(g.stored("toplammsayi"), 0) << "Retry starts from an empty count";
    const host::Vec3 again = g.at("Boulder1").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.05f);
    EXPECT_NEAR(again.z, start.z, 0.05f);
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "Count: 0");
    EXPECT_TRUE(g.at("WorksBarrier").activeSelf());
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
