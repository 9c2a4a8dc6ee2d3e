// Level 33 as a player meets it: lights on, the car takes the lanterns on the outside of the
// gorge road's bends and jumps each ravine on its lantern's side, eight points in all; a jump
// too slow falls into the ravine, a crash whose Retry starts afresh from 0; a jump on the
// wrong half of the ramp passes the lantern by.
#include <cstdio>

#include "progression/tests/routes_level33.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level33 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level33", "level33.yaml");
        g.start("level33");
    }
    host::Vec3 car() { return g.at("Car").transform().position(); }
};

TEST_F(Level33, IsWonByEveryLanternOnTheBendsAndOverTheRavines) {
    const int frames = progression::testing::winLevel33(g);
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", car at " << car().x << ", "
                         << car().y << ", " << car().z;
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 8);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level34=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 33 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level33, AJumpOnTheWrongHalfOfTheRampPassesItsLanternBy) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{0, 0, 10}, 10}, {{6.5f, 0, 25}, 8, 2}, {{8, 0, 42}, 9}, {{9.5f, 0, 62}, 14, 2},
                 {{9.5f, 0, 86}, 14, 2}, {{8, 0, 100}, 8}},
                3000);
    pilot.coast(100);
    EXPECT_FALSE(g.canvasOn("CrashPanel")) << "landed on the road, at " << car().x << ", " << car().z;
    EXPECT_EQ(progression::SumScore::Score(), 1) << "the bend's lantern only";
    EXPECT_FALSE(g.frozen("Lantern2"));
}

TEST_F(Level33, TooSlowAtARampIsAFallIntoTheRavineAndRetryStartsFromNothing) {
    Pilot pilot(g, "Car");
    pilot.start();
    pilot.drive({{{0, 0, 10}, 10}, {{6.5f, 0, 25}, 8, 2}, {{8, 0, 42}, 6}, {{6.5f, 0, 62}, 6, 2},
                 {{6.5f, 0, 90}, 6, 2}},
                3000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel")) << "car at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_EQ(progression::SumScore::Score(), 1);
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level33");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.frozen("Lantern1"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
