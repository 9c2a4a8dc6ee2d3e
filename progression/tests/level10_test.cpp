// Level 10, the landslide: the backhoe loader pushes five boulders off the mountain road into
// the ravine, the works barrier lifting after the third; driving over the edge is a crash whose
// Retry starts again from an empty count.
#include <cstdio>

#include "progression/pilot.h"
#include "progression/test_game.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

constexpr int kBoulders = 5;

// Lowers the front loader to the road and levels its bucket, as a player does first, then starts.
void lowerLoaderAndStart(Game& g, Pilot& p) {
    g.e().pressUiElement("Hud/LoaderSol", 300);
    g.e().pressUiElement("Hud/ScoopSag", 60);
    p.start();
    g.frames(180);
}

// Below the road, over the ravine floor.
bool inRavine(Game& g, const std::string& boulder) {
    return g.at(boulder).transform().position().y < -1;
}

// Pushes one boulder over the edge as a player does: backs off along the line first when the
// machine is already past where it should line up, lines up behind the boulder on the shoulder
// side, pushes it along the diagonal (dx, dz) toward the ravine until it tips over the edge or
// the machine's front wheels come near it, lifts the loader clear of the edge and backs away.
// The legs are the machine's own positions: the boulder sits about four metres ahead of them.
void pushOver(Game& g, Pilot& p, const std::string& boulder, float dx, float dz) {
    const host::Vec3 r = g.at(boulder).transform().position();
    const float len = std::sqrt(dx * dx + dz * dz);
    dx /= len;
    dz /= len;
    auto along = [&](float k) { return host::Vec3{r.x + k * dx, 0, r.z + k * dz}; };
    const host::Vec3 m = g.at("Excavator").transform().position();
    if ((m.x - r.x) * dx + (m.z - r.z) * dz > -15) {
        ASSERT_GE(p.drive({{along(-24), -3, 3}}, 1200), 0) << boulder;
    }
    const int pushing = p.drive({{along(-16), 4, 3}, {along(-9), 3, 2}, {along(-5), 2.5f, 1.5f}, {along(14), 2.5f, 1}},
                                1500, [&] {
                                    const host::Transform t = g.at("Excavator").transform();
                                    const float frontWheels = t.position().x + 1.6f * t.forward().x;
                                    return g.at(boulder).transform().position().x > 5.4f || frontWheels > 4.3f;
                                });
    ASSERT_GE(pushing, 0) << boulder;
    p.coast(40);
    EXPECT_TRUE(inRavine(g, boulder)) << boulder;
    if (g.canvasOn("FinishPanel")) return; // the last one: the machine stands frozen
    g.e().pressUiElement("Hud/LoaderSag", 50);
    g.frames(50);
    g.e().pressUiElement("Hud/LoaderSol", 80);
    ASSERT_GE(p.drive({{along(-8), -3, 1.5f}}, 600), 0) << boulder;
    p.coast(30);
}

TEST(Level10, IsWonByPushingTheFiveBouldersIntoTheRavine) {
    Game g;
    g.scene("level10", "level10.yaml");
    g.start("level10");
    Pilot p(g, "Excavator");
    const int64_t first = g.e().frameCount();
    lowerLoaderAndStart(g, p);
    EXPECT_TRUE(g.at("WorksBarrier").activeSelf()) << "the barrier closes the road at first";
    EXPECT_FALSE(g.at("GreenLamp").activeSelf());
    EXPECT_FALSE(g.canvasOn("Banner"));

    pushOver(g, p, "Boulder1", 1, 2);
    pushOver(g, p, "Boulder2", 1, 2);
    pushOver(g, p, "Boulder3", 1, 2);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(inRavine(g, "Boulder" + std::to_string(i))) << i;
    EXPECT_EQ(g.stored("toplammsayi"), 3);
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "Count: 3");
    EXPECT_TRUE(g.canvasOn("Banner")) << "three down: the banner says the barrier lifts";
    EXPECT_FALSE(g.at("Hud/Tally/Prompt").activeSelf());
    g.tap("Banner/Panel/okey");
    EXPECT_FALSE(g.canvasOn("Banner"));
    // The barrier goes six seconds after the third boulder; the player drives up to it meanwhile.
    ASSERT_GE(p.drive({{{-9, 0, 16}, -3, 3}, {{-9.5f, 0, 38}, 3, 2}}, 900), 0);
    g.frames(300);
    EXPECT_FALSE(g.at("WorksBarrier").activeSelf());
    EXPECT_TRUE(g.at("GreenLamp").activeSelf());

    pushOver(g, p, "Boulder4", 1, 2);
    pushOver(g, p, "Boulder5", 1, 2);
    const int64_t frames = g.e().frameCount() - first;
    std::printf("level10 won in %lld frames (%.1f s)\n", static_cast<long long>(frames), frames / 50.0);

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
    lowerLoaderAndStart(g, p);
    const host::Vec3 start = g.at("Boulder1").transform().position();
    pushOver(g, p, "Boulder1", 1, 2);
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
