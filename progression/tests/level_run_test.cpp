// A player's run through the game's first levels on a new phone, in one session: from an empty
// store, each level opened from the menu by tapping its button, won through the player's inputs
// alone (the same routes the level tests play), and its finish panel's OK tapped back to the menu,
// where the next level's button is now open. The run goes as far as its routes hold in one
// session: levels 1 to 12. Level 13's scooping route wins the level on its own but not reliably
// after twelve levels in the same engine (the physics world outlives the scenes, so the heap falls
// a little differently and the fixed holds miss); the run through all of levels 1 to 21, which
// restarts the game before each level from 13 on, is progression/runs/first_levels_test.cpp.
#include "progression/tests/level_run.h"

namespace {

using progression::testing::Game;

TEST(LevelRun, FromAnEmptyStoreLevelsOneToTwelveAreWonFromTheMenuInTurnEachOpeningTheNext) {
    Game g;
    progression::testing::LevelRun run(g, 1, 12);
    run.startInMenu();
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{}) << "a new player's store";

    ASSERT_NO_FATAL_FAILURE(run.winInTurn(1, 12, progression::kLastLevel + 1));
    run.report();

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
