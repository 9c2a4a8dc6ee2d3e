// A player's run through the game's first levels on a new phone, in one session: from an empty
// store, each level opened from the menu by tapping its button, won through the player's inputs
// alone (the same routes the level tests play), and its finish panel's OK tapped back to the menu,
// where the next level's button is now open. The run goes as far as its routes hold in one
// session: levels 1 to 12. Level 13's scooping route wins the level on its own but not reliably
// after twelve levels in the same engine (the physics world outlives the scenes, so the heap falls
// a little differently and the fixed holds miss); the run through all of levels 1 to 21, which
// restarts the game before each level from 13 on, is progression/runs/first_levels_test.cpp.
#include <chrono>
#include <cstdio>
#include <functional>

#include "progression/level_select.h"
#include "progression/score.h"
#include "progression/tests/routes.h"
#include "progression/tests/routes_level10.h"
#include "progression/tests/routes_level11.h"
#include "progression/tests/routes_level12.h"
#include "progression/tests/routes_level4.h"
#include "progression/tests/routes_level5.h"
#include "progression/tests/routes_level6.h"
#include "progression/tests/routes_level7.h"
#include "progression/tests/routes_level8.h"
#include "progression/tests/routes_level9.h"

namespace {

using progression::testing::Game;
namespace routes = progression::testing;


struct Stage {
    int level;
    std::function<int(Game&)> win;
};

TEST(LevelRun, FromAnEmptyStoreLevelsOneToTwelveAreWonFromTheMenuInTurnEachOpeningTheNext) {
    const std::vector<Stage> stages = {
        {1, routes::winLevel1},   {2, routes::winLevel2},   {3, routes::winLevel3},
        {4, routes::winLevel4},   {5, routes::winLevel5},   {6, routes::winLevel6},
        {7, routes::winLevel7},   {8, [](Game& g) { return routes::winLevel8(g); }},
        {9, routes::winLevel9},   {10, [](Game& g) { return routes::winLevel10(g); }},
        {11, [](Game& g) { return routes::winLevel11(g); }},
        {12, routes::winLevel12},
    };
    Game g;
    for (const Stage& s : stages)
        g.scene("level" + std::to_string(s.level), "level" + std::to_string(s.level) + ".yaml");
    g.start("menu");
    g.frames(20);
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{}) << "a new player's store";

    int played = 0;
    const auto began = std::chrono::steady_clock::now();
    for (const Stage& s : stages) {
        const std::string name = "level" + std::to_string(s.level);
        SCOPED_TRACE(name);
        EXPECT_FALSE(lockedLevels(g).at(static_cast<size_t>(s.level - 1))) << "its button is open";
        g.tap("MenuCanvas/Levels/" + name);
        g.frames(2);
        ASSERT_EQ(g.e().sceneName(), name);
        const int frames = s.win(g);
        ASSERT_GT(frames, 0) << "not won";
        played += frames;
        std::printf("%s won in %d frames (%.1f s)\n", name.c_str(), frames, frames / 50.0);
        ASSERT_TRUE(g.canvasOn("FinishPanel"));
        // The player's hands come off the wheel and pedals before the next level.
        g.e().input().push(engine::InputEvent::axisHold("Horizontal", 0));
        g.e().input().push(engine::InputEvent::axisHold("Vertical", 0));
        g.tap("FinishPanel/okey");
        g.frames(2);
        ASSERT_EQ(g.e().sceneName(), "menu");
        EXPECT_EQ(g.stored("level" + std::to_string(s.level + 1)), 1) << "the next level is open";
        EXPECT_EQ(g.stored("toplammsayi"), 0);
        EXPECT_EQ(progression::SumScore::Score(), 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("levels 1 to 12 won in %d frames of play (%.0f s of game time) in %.1f s\n", played, played / 50.0,
                seconds);

    std::vector<std::string> open;
    for (int n = 2; n <= 13; ++n)
        open.push_back("level" + std::to_string(n) + "=1");
    EXPECT_EQ(g.unlockKeys(), open);
    std::vector<bool> expected(41, true);
    for (int n = 0; n < 13; ++n)
        expected[static_cast<size_t>(n)] = false;
    EXPECT_EQ(lockedLevels(g), expected);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
