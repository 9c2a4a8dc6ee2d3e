// A player's run through a stretch of the game from the menu, as the long-run tests play it:
// each level opened by tapping its button, won through the player's inputs alone on the route
// its own test plays, and left through the finish panel's OK back to the menu, where the level
// it opened can be tapped next.
#pragma once

#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "progression/catalogue.h"
#include "progression/level_select.h"
#include "progression/score.h"
#include "progression/tests/routes.h"
#include "progression/tests/routes_16_21.h"
#include "progression/tests/routes_level4.h"
#include "progression/tests/routes_level5.h"
#include "progression/tests/routes_level6.h"
#include "progression/tests/routes_level7.h"
#include "progression/tests/routes_level8.h"
#include "progression/tests/routes_level9.h"
#include "progression/tests/routes_level10.h"
#include "progression/tests/routes_level11.h"
#include "progression/tests/routes_level12.h"
#include "progression/tests/routes_level13.h"
#include "progression/tests/routes_level14.h"
#include "progression/tests/routes_level15.h"
#include "progression/tests/routes_level18.h"
#include "progression/tests/routes_level20.h"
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

namespace progression::testing {

// Wins level `n` from its start as its own test does; the frames it took, or -1.
inline int winLevel(Game& g, int n) {
    using Route = int (*)(Game&);
    static const Route routes[] = {
        winLevel1,  winLevel2,  winLevel3,  winLevel4,  winLevel5,  winLevel6,  winLevel7,
        [](Game& g) { return winLevel8(g); },   winLevel9,  [](Game& g) { return winLevel10(g); },
        [](Game& g) { return winLevel11(g); },  winLevel12, winLevel13, winLevel14, winLevel15,
        winLevel16, winLevel17, winLevel18, winLevel19, winLevel20, winLevel21,
        [](Game& g) { return winLevel22(g); },  [](Game& g) { return winLevel23(g); },
        winLevel24, winLevel25, winLevel26, winLevel27, winLevel28, winLevel29, winLevel30,
        winLevel31, winLevel32, winLevel33, winLevel34, winLevel35, winLevel36, winLevel37,
        winLevel38, winLevel39, winLevel40, winLevel41,
    };
    static_assert(std::size(routes) == kLastLevel, "a route for every level");
    return routes[n - 1](g);
}

class LevelRun {
  public:
    // A run through levels `first` to `last` on `g`, whose scenes it writes.
    LevelRun(Game& g, int first, int last) : g_(g), first_(first), last_(last) {
        for (int n = first; n <= last; ++n) g_.scene(levelName(n), levelName(n) + ".yaml");
    }

    // The game started in the menu (afresh, on the same store, as a player comes back to it).
    void startInMenu() {
        g_.start("menu");
        g_.frames(20);
    }
    // From the menu: level `n`'s button open and tapped, the level opened and won. The test
    // stops on a failure here with ASSERT_NO_FATAL_FAILURE.
    void openAndWin(int n) {
        const std::string name = levelName(n);
        ASSERT_FALSE(lockedLevels(g_).at(static_cast<size_t>(n - 1))) << "its button is open";
        g_.tap("MenuCanvas/Levels/" + name);
        g_.frames(2);
        ASSERT_EQ(g_.e().sceneName(), name) << "the menu opened the level";
        advertsBeforeWin_ = g_.e().advertRequests();
        const int frames = winLevel(g_, n);
        ASSERT_GT(frames, 0) << "won through the player's inputs";
        played_ += frames;
        std::printf("%s won in %d frames (%.1f s)\n", name.c_str(), frames, frames / 50.0);
    }
    // The won level `n`'s finish panel: the next level open, and its OK tapped with the player's
    // hands off the wheel and pedals, back to the menu.
    void leaveThroughFinish(int n) {
        ASSERT_TRUE(g_.canvasOn("FinishPanel"));
        EXPECT_EQ(g_.stored(levelName(n + 1)), kUnlocked) << "the next level is open";
        g_.e().input().push(engine::InputEvent::axisHold("Horizontal", 0));
        g_.e().input().push(engine::InputEvent::axisHold("Vertical", 0));
        g_.tap("FinishPanel/okey");
        ASSERT_NO_FATAL_FAILURE(backInMenu());
        EXPECT_EQ(g_.stored(levelName(n + 1)), kUnlocked) << "the next level stays open";
    }
    // Levels `from` to `to` in turn, each opened from the menu, won, and left through its finish
    // panel once `settle` more frames have passed (an advert a win asks for closes by itself
    // within five seconds). From level `startAfreshFrom` on the game is started afresh on the same
    // store before each level, as a player comes back to it.
    void winInTurn(int from, int to, int startAfreshFrom, int settle = 0) {
        for (int n = from; n <= to; ++n) {
            SCOPED_TRACE(levelName(n));
            if (n >= startAfreshFrom) startInMenu();
            ASSERT_NO_FATAL_FAILURE(openAndWin(n));
            g_.frames(settle);
            ASSERT_NO_FATAL_FAILURE(leaveThroughFinish(n));
        }
    }
    // Two frames after a level was left: the menu, with what the level counted cleared and no
    // error logged.
    void backInMenu() {
        g_.frames(2);
        ASSERT_EQ(g_.e().sceneName(), "menu");
        EXPECT_EQ(SumScore::Score(), 0) << "leaving a level clears its score";
        EXPECT_EQ(g_.stored("toplammsayi"), 0);
        EXPECT_EQ(g_.errors(), std::vector<std::string>{});
    }

    // The adverts asked for before the last level's win began.
    int advertsBeforeWin() const { return advertsBeforeWin_; }
    // The frames of play of the run, with the time it took, in the test's output and record.
    void report() const {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        std::printf("levels %d to %d: %d frames of play (%.0f s of game time) in %.1f s\n", first_, last_, played_,
                    played_ / 50.0, seconds);
        ::testing::Test::RecordProperty("frames_played", played_);
    }

  private:
    Game& g_;
    int first_, last_;
    int played_ = 0;
    int advertsBeforeWin_ = 0;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

} // namespace progression::testing
