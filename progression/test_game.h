// The game as the level-flow tests play it: the test fixture's game over a scratch assets folder
// whose scenes are only the real menu plus the fixture copies a test asks for, under the names
// the test gives them (the level completions read the scene's name), with configuration files
// the test may replace, and a data folder of its own that outlives restarts of the engine within
// one test, as the player's does, at fifty frames a second. What the game keeps for a run (the
// points score) starts afresh with each engine, as in a new run.
#pragma once

#include <vector>

#include "app/game_test.h"
#include "progression/level_select.h"
#include "progression/score.h"

namespace progression::testing {

using app::testing::readText;
using app::testing::sourceAssets;

inline app::testing::GameOptions levelFlow() {
    app::testing::GameOptions o;
    o.dataFolder = true;
    o.copied = {"config"};
    o.emptied = {"scenes"};
    o.frame = 1.0f / 50;
    return o;
}

class Game : public app::testing::Game {
  public:
    Game() : app::testing::Game(levelFlow()) { scene("menu", "menu.yaml"); }
};

// Which of the menu's level buttons show the padlock, level 1 first (none outside the menu).
inline std::vector<bool> lockedLevels(Game& g) {
    auto* menu = g.get<LevelKilitSistemi>("Menu");
    std::vector<bool> out;
    if (!menu) return out;
    for (const host::Image& i : menu->Leveller)
        out.push_back(i.sprite() == menu->kilittexture);
    return out;
}

} // namespace progression::testing
