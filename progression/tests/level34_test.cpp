// Level 34 as a player meets it: the front loader lowered, the machine goes out along the spit
// and knocks each tower of crates off the platform's edge into the flooded quarry, six points in
// all; driving on over the edge is a crash whose Retry starts afresh from 0.
#include <cstdio>

#include "progression/tests/routes_level34.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level34 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level34", "level34.yaml");
        g.start("level34");
    }
    host::Vec3 at(const char* path) { return g.at(path).transform().position(); }
};

TEST_F(Level34, IsWonByKnockingBothTowersIntoTheWater) {
    const int frames = progression::testing::winLevel34(g);
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", machine at " << at("Excavator").x
                         << ", " << at("Excavator").z;
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 6);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level35=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 34 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level34, OffTheSpitIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Excavator");
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{0, 0, 10}, 3, 2}, {{8, 0, 16}, 3, 2}}, 2000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel")) << "machine at " << at("Excavator").x << ", " << at("Excavator").z;
    EXPECT_TRUE(g.frozen("Excavator"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level34");
    EXPECT_EQ(progression::SumScore::Score(), 0);
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
