// Level 23 as a player meets it: the backhoe loader lowers its front bucket and pushes the
// landslide's boulders along the ledge road into the crusher's pit: four at once along the cliff,
// the pair at the lip of the drop with the machine's right wheels a metre from the edge, and a
// sweep for what the loader left behind; over the edge is a crash, and Retry starts afresh with
// no boulder counted.
#include <cstdio>

#include "progression/tests/routes_level23.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

struct Level23 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level23", "level23.yaml");
        g.start("level23");
    }
    int delivered() { return g.stored("toplammsayi"); }
    bool won() { return g.canvasOn("FinishPanel"); }
};

TEST_F(Level23, IsWonByPushingEveryPairOfTheSlideIntoThePit) {
    const int frames = progression::testing::winLevel23(g, [&](int push) {
        if (push == 1) {
            EXPECT_GE(delivered(), 2) << "the cliff pair and the pair in its path went in";
        } else {
            EXPECT_GE(delivered(), 4);
        }
    });
    EXPECT_EQ(delivered(), 6);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(won());
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level24=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    RecordProperty("frames_to_win", frames);
    std::printf("level 23 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level23, OverTheEdgeIsACrashAndRetryStartsWithNoBoulderCounted) {
    Pilot pilot(g, "Excavator");
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{-6, 0, 8}, 3, 2}, {{-6, 0, 22}, 2, 1}, {{-3, 0, 40}, 2, 2}, {{0, 0, 62}, 2, 2}}, 3000);
    ASSERT_GT(delivered(), 0);
    pilot.drive({{{0, 0, 36}, -3, 2}, {{0, 0, 20}, -3, 2}}, 1500);
    pilot.drive({{{16, 0, 26}, 3}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level23");
    EXPECT_EQ(delivered(), 0) << "a retry starts with no boulder counted";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
