// The last stretch of the game as one player plays it: a store with levels 1 to 21 open, as
// winning them writes it, then from the menu each of levels 21 to 41 in turn, opened by tapping
// its button, won through the player's inputs alone, and left through the finish panel's button
// back to the menu, where the level it opened can be tapped next (the game started afresh on the
// same store before each level); level 41's target brings up the end panel instead, whose Menu
// ends the run. Each level's win is the route its own tests play.
// It plays some 130,000 frames, so it runs as a program of its own with a ctest limit of its own.
#include "progression/tests/level_run.h"

namespace {

using progression::kLastLevel;
using progression::kUnlocked;
using progression::levelName;
using progression::SumScore;
using progression::testing::Game;

TEST(LastLevels, FromLevel21ThroughTheMenuToTheEndOfTheGame) {
    Game g;
    progression::testing::LevelRun run(g, 21, kLastLevel);

    // The store a player has who won levels 1 to 20: each win wrote the next level's key. The
    // game is then started afresh on it, as the player comes back another day.
    g.start("menu");
    for (int n = 2; n <= 21; ++n) g.e().store().write(levelName(n), kUnlocked);
    run.startInMenu();
    std::vector<bool> expected(kLastLevel, true);
    for (int n = 1; n <= 21; ++n) expected[static_cast<size_t>(n - 1)] = false;
    ASSERT_EQ(lockedLevels(g), expected) << "levels 1 to 21 open, the rest locked";

    // The player comes back to the game for each level: a fresh start on the same store, as each
    // level's own test starts. (In one long session the physics world outlives the scenes, and
    // some of the machine routes with fixed button holds then miss.) A win may ask for an
    // advert, which closes by itself within five seconds.
    ASSERT_NO_FATAL_FAILURE(run.winInTurn(21, kLastLevel - 1, 21, 300));

    // The last level's target brings up the end panel, whose Menu ends the run.
    SCOPED_TRACE(levelName(kLastLevel));
    run.startInMenu();
    ASSERT_NO_FATAL_FAILURE(run.openAndWin(kLastLevel));
    g.frames(300);
    ASSERT_TRUE(g.canvasOn("EndPanel"));
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(SumScore::Score(), 7) << "the end panel leaves the score alone";
    EXPECT_EQ(g.e().advertRequests(), run.advertsBeforeWin() + 1) << "the last win asks for its advert once";
    EXPECT_EQ(host::ui::labelOf(g.at("EndPanel/Panel/Summary")).text(),
              "41 of 41 levels completed, 7 points in the last level");
    g.tap("EndPanel/Menu");
    ASSERT_NO_FATAL_FAILURE(run.backInMenu());

    EXPECT_EQ(g.stored("toplammsayi"), 0);
    EXPECT_EQ(lockedLevels(g), std::vector<bool>(kLastLevel, false)) << "every level open";
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    run.report();
}

} // namespace
