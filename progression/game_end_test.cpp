// The end of the game on a miniature last level: the score completion there unlocks nothing and
// shows no panel, so reaching the target brings up the end panel beside it, with the score left
// as it stands; Menu leaves through the completion, and the level opens again as before.
#include "progression/game_end.h"

#include "progression/catalogue.h"
#include "progression/score.h"
#include "progression/test_game.h"

namespace {

using progression::GameEnd;
using progression::SumScore;
using progression::testing::Game;

struct LastLevel : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level41", "tests/progression/game_end.yaml");
        g.start("level41");
        g.frames(1);
    }
    void score(const std::string& pickup) {
        g.moveTo(pickup, {0, 0, 20});
        g.frames(2);
    }
    std::string summary() { return host::ui::labelOf(g.at("EndPanel/Panel/Summary")).text(); }
};

TEST_F(LastLevel, ReachingTheTargetShowsTheEndPanelAndLeavesTheScoreAlone) {
    EXPECT_FALSE(g.canvasOn("EndPanel"));
    score("Pickup1");
    EXPECT_EQ(SumScore::Score(), 5);
    EXPECT_FALSE(g.canvasOn("EndPanel")) << "short of the target";
    EXPECT_TRUE(g.canvasOn("Hud"));

    score("Pickup2");
    g.frames(5);
    EXPECT_EQ(SumScore::Score(), 10) << "the end panel reads the score and never changes it";
    EXPECT_TRUE(g.canvasOn("EndPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.canvasOn("FinishPanel")) << "the last level's completion shows no panel of its own";
    EXPECT_TRUE(g.frozen("Car"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{}) << "there is no level after the last";
    EXPECT_EQ(g.e().advertRequests(), 1) << "the completion still asks for its advert, once";
    EXPECT_EQ(summary(), "1 of 41 levels completed, 10 points in the last level");
    EXPECT_EQ(g.get<GameEnd>("Car")->levelsCompleted(), 1);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});

    // The player waits out the advert, then leaves through Menu: the score is cleared on the way.
    g.frames(5 * 50);
    g.tap("EndPanel/Menu");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(SumScore::Score(), 0);
}

TEST_F(LastLevel, OpensAgainAsBeforeAndEndsAgain) {
    score("Pickup1");
    score("Pickup2");
    ASSERT_TRUE(g.canvasOn("EndPanel"));
    g.get<SumScore>("Car")->okey();
    g.frames(2);
    ASSERT_EQ(g.e().sceneName(), "menu");

    g.e().loadSceneNow("level41");
    g.frames(2);
    EXPECT_FALSE(g.canvasOn("EndPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.frozen("Car"));
    EXPECT_EQ(SumScore::Score(), 0);
    score("Pickup1");
    score("Pickup2");
    EXPECT_TRUE(g.canvasOn("EndPanel"));
    EXPECT_EQ(g.e().advertRequests(), 2) << "each load of the level asks for its advert once";
}

TEST_F(LastLevel, TheSummaryCountsTheLevelsTheStoreShowsAsWon) {
    // A player who has won every level before the last: all forty unlock keys are written.
    for (int n = progression::kFirstLevel + 1; n <= progression::kLastLevel; ++n)
        g.e().store().write(progression::levelName(n), progression::kUnlocked);
    // A value other than the unlock value does not count as a won level.
    g.e().store().write("level20", 2);
    score("Pickup1");
    score("Pickup2");
    EXPECT_EQ(summary(), "40 of 41 levels completed, 10 points in the last level");
}

} // namespace
