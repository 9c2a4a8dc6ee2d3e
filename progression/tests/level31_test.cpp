// Level 31 as a player meets it: the backhoe loader backs the length of the narrow wharf into
// the bay, then scoops every rock from the bunker over the hopper's tall rim, four points in all;
// off the wharf is a crash, and Retry starts afresh from a score of 0.
#include <cstdio>

#include "progression/score.h"
#include "progression/tests/routes_level31.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;
namespace level22 = progression::testing::level22;

struct Level31 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level31", "level31.yaml");
        g.start("level31");
    }
    std::string where(const std::string& o) {
        const host::Vec3 p = g.at(o).transform().position();
        return o + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    }
};

TEST_F(Level31, IsWonByScoopingEveryRockIntoTheHopper) {
    const int frames = progression::testing::winLevel31(g);
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", " << where("Excavator") << ", "
                         << where("Heap/Rock1") << ", " << where("Heap/Rock2") << ", " << where("Heap/Rock3") << ", "
                         << where("Heap/Rock4");
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 4);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level32=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 31 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

// One scoop in, then off the wharf's side into the water.
TEST_F(Level31, OffTheWharfIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    ASSERT_GE(pilot.drive({{{0, 0, 20}, -2.5f, 1}, {{0, 0, 6}, -2.5f, 1}, {{0, 0, 2}, -1, 0.5f}, {{0, 0, -0.4f}, -1, 0.3f}},
                          3000),
              0);
    pilot.coast(100);
    level22::ready(g, 0);
    level22::scoop(g);
    level22::dump(g);
    ASSERT_GT(progression::SumScore::Score(), 0);
    pilot.drive({{{0, 0, 6}, 3, 1}, {{-9, 0, 14}, 3, 1}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel")) << where("Excavator");
    EXPECT_TRUE(g.frozen("Excavator"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level31");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_NEAR(g.at("Excavator").transform().position().z, 32, 0.2f) << "back at the wharf's landward end";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
