// The last stretch of the game as one player plays it: a store with levels 1 to 21 open, as
// winning them writes it, then from the menu each of levels 21 to 41 in turn, opened by tapping
// its button, won through the player's inputs alone, and left through the finish panel's button
// back to the menu, where the level it opened can be tapped next (the game started afresh on the
// same store before each level); level 41's target brings up the end panel instead, whose Menu
// ends the run. Each level's win is the route its own tests play.
// It plays some 130,000 frames, so it runs as a program of its own with a ctest limit of its own.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "progression/catalogue.h"
#include "progression/level_select.h"
#include "progression/score.h"
#include "progression/tests/routes_16_21.h"
#include "progression/tests/routes_level22.h"
#include "progression/tests/routes_level23.h"
#include "progression/tests/routes_level24.h"
#include "progression/tests/routes_level25.h"
#include "progression/tests/routes_level26.h"
#include "progression/tests/routes_level27.h"
#include "progression/tests/routes_level28.h"
#include "progression/tests/routes_level29.h"
#include "progression/tests/routes_level30.h"
#include "progression/tests/routes_level31.h"
#include "progression/tests/routes_level32.h"
#include "progression/tests/routes_level33.h"
#include "progression/tests/routes_level34.h"
#include "progression/tests/routes_level35.h"
#include "progression/tests/routes_level36.h"
#include "progression/tests/routes_level37.h"
#include "progression/tests/routes_level38.h"
#include "progression/tests/routes_level39.h"
#include "progression/tests/routes_level40.h"
#include "progression/tests/routes_level41.h"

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
        {21, [](Game& g) { return t::winLevel21(g); }}, {22, [](Game& g) { return t::winLevel22(g); }},
        {23, [](Game& g) { return t::winLevel23(g); }}, {24, [](Game& g) { return t::winLevel24(g); }},
        {25, [](Game& g) { return t::winLevel25(g); }}, {26, [](Game& g) { return t::winLevel26(g); }},
        {27, [](Game& g) { return t::winLevel27(g); }}, {28, [](Game& g) { return t::winLevel28(g); }},
        {29, [](Game& g) { return t::winLevel29(g); }}, {30, [](Game& g) { return t::winLevel30(g); }},
        {31, [](Game& g) { return t::winLevel31(g); }}, {32, [](Game& g) { return t::winLevel32(g); }},
        {33, [](Game& g) { return t::winLevel33(g); }}, {34, [](Game& g) { return t::winLevel34(g); }},
        {35, [](Game& g) { return t::winLevel35(g); }}, {36, [](Game& g) { return t::winLevel36(g); }},
        {37, [](Game& g) { return t::winLevel37(g); }}, {38, [](Game& g) { return t::winLevel38(g); }},
        {39, [](Game& g) { return t::winLevel39(g); }}, {40, [](Game& g) { return t::winLevel40(g); }},
        {41, [](Game& g) { return t::winLevel41(g); }},
    };
    return s;
}


TEST(LastLevels, FromLevel21ThroughTheMenuToTheEndOfTheGame) {
    const auto began = std::chrono::steady_clock::now();
    Game g;
    for (const Stage& s : stages()) g.scene(levelName(s.level), levelName(s.level) + ".yaml");

    // The store a player has who won levels 1 to 20: each win wrote the next level's key. The
    // game is then started afresh on it, as the player comes back another day.
    g.start("menu");
    for (int n = 2; n <= 21; ++n) g.e().store().write(levelName(n), kUnlocked);
    g.start("menu");
    g.frames(20);
    std::vector<bool> expected(kLastLevel, true);
    for (int n = 1; n <= 21; ++n) expected[static_cast<size_t>(n - 1)] = false;
    ASSERT_EQ(lockedLevels(g), expected) << "levels 1 to 21 open, the rest locked";

    int played = 0;
    for (const Stage& s : stages()) {
        const std::string name = levelName(s.level);
        SCOPED_TRACE(name);
        // The player comes back to the game for each level: a fresh start on the same store, as
        // each level's own test starts. (In one long session the physics world outlives the
        // scenes, and some of the machine routes with fixed button holds then miss.)
        g.start("menu");
        g.frames(20);
        ASSERT_FALSE(lockedLevels(g).at(static_cast<size_t>(s.level - 1))) << "its button is open";
        g.tap("MenuCanvas/Levels/" + name);
        g.frames(2);
        ASSERT_EQ(g.e().sceneName(), name) << "the menu opened the level";
        const int adverts = g.e().advertRequests();
        const int frames = s.win(g);
        ASSERT_GT(frames, 0) << "won through the player's inputs";
        played += frames;
        std::printf("%s won in %d frames (%.1f s)\n", name.c_str(), frames, frames / 50.0);
        // A win may ask for an advert, which closes by itself within five seconds.
        g.frames(300);
        if (s.level < kLastLevel) {
            ASSERT_TRUE(g.canvasOn("FinishPanel"));
            EXPECT_EQ(g.stored(levelName(s.level + 1)), kUnlocked) << "the next level is open";
            g.tap("FinishPanel/okey");
        } else {
            ASSERT_TRUE(g.canvasOn("EndPanel"));
            EXPECT_FALSE(g.canvasOn("FinishPanel"));
            EXPECT_EQ(SumScore::Score(), 7) << "the end panel leaves the score alone";
            EXPECT_EQ(g.e().advertRequests(), adverts + 1) << "the last win asks for its advert once";
            EXPECT_EQ(host::ui::labelOf(g.at("EndPanel/Panel/Summary")).text(),
                      "41 of 41 levels completed, 7 points in the last level");
            g.tap("EndPanel/Menu");
        }
        g.frames(2);
        ASSERT_EQ(g.e().sceneName(), "menu");
        EXPECT_EQ(SumScore::Score(), 0) << "leaving a level clears its score";
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
    }

    EXPECT_EQ(g.stored("toplammsayi"), 0);
    EXPECT_EQ(lockedLevels(g), std::vector<bool>(kLastLevel, false)) << "every level open";
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("levels 21 to 41: %d frames of play (%.0f s of game time) in %.1f s\n", played, played / 50.0,
                seconds);
    RecordProperty("frames_played", played);
}

} // namespace
