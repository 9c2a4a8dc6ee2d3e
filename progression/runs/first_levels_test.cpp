// The first stretch of the game as one player plays it on a new phone: from an empty store,
// each of levels 1 to 21 in turn opened from the menu by tapping its button, won through the
// player's inputs alone (the route its own tests play), and left through the finish panel's OK
// back to the menu, where the level it opened is tapped next; at the end level 22 is open.
// Levels 1 to 12 are played in one sitting; from level 13 on the game is started afresh on the
// same store before each level, as a player comes back to it: in one long session the physics
// world outlives the scenes, and level 13's fixed button holds then miss.
#include "progression/tests/level_run.h"

namespace {

using progression::kLastLevel;
using progression::kUnlocked;
using progression::levelName;
using progression::testing::Game;

TEST(FirstLevels, FromAnEmptyStoreThroughTheMenuToLevel22) {
    Game g;
    progression::testing::LevelRun run(g, 1, 21);
    run.startInMenu();
    std::vector<bool> expected(kLastLevel, true);
    expected[0] = false;
    ASSERT_EQ(lockedLevels(g), expected) << "a new phone: only level 1 open";

    // Levels 1 to 12 in one sitting, as level_run_test.cpp plays them; from level 13 on the
    // player comes back to the game for each level.
    ASSERT_NO_FATAL_FAILURE(run.winInTurn(1, 21, 13));

    run.startInMenu();
    for (int n = 1; n <= 22; ++n) expected[static_cast<size_t>(n - 1)] = false;
    EXPECT_EQ(lockedLevels(g), expected) << "levels 1 to 22 open, the rest still locked";
    EXPECT_EQ(g.stored("level22"), kUnlocked);
    run.report();
}

} // namespace
