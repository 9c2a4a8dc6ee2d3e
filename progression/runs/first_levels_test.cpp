// The first stretch of the game as one player plays it on a new phone: from an empty store,
// each of levels 1 to 21 in turn opened from the menu by tapping its button, won through the
// player's inputs alone (the route its own tests play), and left through the finish panel's OK
// back to the menu, where the level it opened is tapped next; at the end level 22 is open.
// Levels 1 to 12 are played in one sitting; from level 13 on the game is started afresh on the
// same store before each level, as a player comes back to it: in one long session the physics
// world outlives the scenes, and level 13's fixed button holds then miss.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "progression/catalogue.h"
#include "progression/level_select.h"
#include "progression/score.h"
#include "progression/tests/routes.h"
#include "progression/tests/routes_16_21.h"
#include "progression/tests/routes_level10.h"
#include "progression/tests/routes_level11.h"
#include "progression/tests/routes_level12.h"
#include "progression/tests/routes_level13.h"
#include "progression/tests/routes_level14.h"
#include "progression/tests/routes_level15.h"
#include "progression/tests/routes_level18.h"
#include "progression/tests/routes_level20.h"
#include "progression/tests/routes_level4.h"
#include "progression/tests/routes_level5.h"
#include "progression/tests/routes_level6.h"
#include "progression/tests/routes_level7.h"
#include "progression/tests/routes_level8.h"
#include "progression/tests/routes_level9.h"

namespace {

using progression::kLastLevel;
using progression::kUnlocked;
using progression::levelName;
using progression::SumScore;
using progression::testing::Game;
namespace t = progression::testing;

struct Stage {
    int level;
    std::function<int(Game&)> win;
};

const std::vector<Stage>& stages() {
    static const std::vector<Stage> s = {
        {1, [](Game& g) { return t::winLevel1(g); }},   {2, [](Game& g) { return t::winLevel2(g); }},
        {3, [](Game& g) { return t::winLevel3(g); }},   {4, [](Game& g) { return t::winLevel4(g); }},
        {5, [](Game& g) { return t::winLevel5(g); }},   {6, [](Game& g) { return t::winLevel6(g); }},
        {7, [](Game& g) { return t::winLevel7(g); }},   {8, [](Game& g) { return t::winLevel8(g); }},
        {9, [](Game& g) { return t::winLevel9(g); }},   {10, [](Game& g) { return t::winLevel10(g); }},
        {11, [](Game& g) { return t::winLevel11(g); }}, {12, [](Game& g) { return t::winLevel12(g); }},
        {13, [](Game& g) { return t::winLevel13(g); }}, {14, [](Game& g) { return t::winLevel14(g); }},
        {15, [](Game& g) { return t::winLevel15(g); }}, {16, [](Game& g) { return t::winLevel16(g); }},
        {17, [](Game& g) { return t::winLevel17(g); }}, {18, [](Game& g) { return t::winLevel18(g); }},
        {19, [](Game& g) { return t::winLevel19(g); }}, {20, [](Game& g) { return t::winLevel20(g); }},
        {21, [](Game& g) { return t::winLevel21(g); }},
    };
    return s;
}


TEST(FirstLevels, FromAnEmptyStoreThroughTheMenuToLevel22) {
    const auto began = std::chrono::steady_clock::now();
    Game g;
    for (const Stage& s : stages()) g.scene(levelName(s.level), levelName(s.level) + ".yaml");
    g.start("menu");
    g.frames(20);
    std::vector<bool> expected(kLastLevel, true);
    expected[0] = false;
    ASSERT_EQ(lockedLevels(g), expected) << "a new phone: only level 1 open";

    int played = 0;
    for (const Stage& s : stages()) {
        const std::string name = levelName(s.level);
        SCOPED_TRACE(name);
        // Levels 1 to 12 in one sitting, as level_run_test.cpp plays them; from level 13 on the
        // player comes back to the game for each level.
        if (s.level >= 13) {
            g.start("menu");
            g.frames(20);
        }
        ASSERT_FALSE(lockedLevels(g).at(static_cast<size_t>(s.level - 1))) << "its button is open";
        g.tap("MenuCanvas/Levels/" + name);
        g.frames(2);
        ASSERT_EQ(g.e().sceneName(), name) << "the menu opened the level";
        const int frames = s.win(g);
        ASSERT_GT(frames, 0) << "won through the player's inputs";
        played += frames;
        std::printf("%s won in %d frames (%.1f s)\n", name.c_str(), frames, frames / 50.0);
        ASSERT_TRUE(g.canvasOn("FinishPanel"));
        EXPECT_EQ(g.stored(levelName(s.level + 1)), kUnlocked) << "the next level is open";
        // The player's hands come off the wheel and pedals before the next level.
        g.e().input().push(engine::InputEvent::axisHold("Horizontal", 0));
        g.e().input().push(engine::InputEvent::axisHold("Vertical", 0));
        g.tap("FinishPanel/okey");
        g.frames(2);
        ASSERT_EQ(g.e().sceneName(), "menu");
        EXPECT_EQ(SumScore::Score(), 0) << "leaving a level clears its score";
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
    }

    g.start("menu");
    g.frames(20);
    for (int n = 1; n <= 22; ++n) expected[static_cast<size_t>(n - 1)] = false;
    EXPECT_EQ(lockedLevels(g), expected) << "levels 1 to 22 open, the rest still locked";
    EXPECT_EQ(g.stored("level22"), kUnlocked);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("levels 1 to 21: %d frames of play (%.0f s of game time) in %.1f s\n", played, played / 50.0, seconds);
    RecordProperty("frames_played", played);
}

} // namespace
