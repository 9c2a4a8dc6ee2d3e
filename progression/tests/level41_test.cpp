// Level 41, the last, as a player meets it: the backhoe loader pushes two boulders into the
// crusher's bay with its front loader, backs up the ramp into the bench's bay and sweeps three
// crates off the bench into the chute with its arm. Seven points end the game: the end panel
// shows instead of a finish panel, the score is left as it stands, no key is written and the
// advert is asked for once; Menu goes back to the menu with the score at 0, and the level opens
// again from the menu as before. Off the bench is a crash whose Retry starts from 0, and the
// pause panel's Retry starts afresh with every piece back in its place.

#include "progression/catalogue.h"
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level41.h"

namespace {

using progression::SumScore;
using progression::testing::Pilot;

struct Level41 : progression::testing::LevelTest<41> {
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
    // The loader lowered and both boulders pushed into the crusher's bay: four points.
    void firstStation(Pilot& pilot) {
        progression::testing::lowerLoaderAndStart(g, pilot);
        pilot.drive({{{0, 0, 38}, 3, 2}, {{0, 0, 56}, 2, 1}}, 2500);
        pilot.coast(60);
    }
};

TEST_F(Level41, TheLastTargetShowsTheEndPanelAndMenuGoesBackToTheMenu) {
    const int frames = progression::testing::winLevel41(g);
    ASSERT_GT(frames, 0) << SumScore::Score() << " points; the machine stands at z " << at("Excavator").z;
    g.frames(100);
    EXPECT_EQ(SumScore::Score(), 7) << "the end panel reads the score and never changes it";
    EXPECT_TRUE(g.canvasOn("EndPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.canvasOn("FinishPanel")) << "the last level's completion shows no finish panel";
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{}) << "there is no level after the last";
    EXPECT_EQ(g.e().advertRequests(), 1);
    EXPECT_EQ(host::ui::labelOf(g.at("EndPanel/Panel/Summary")).text(),
              "1 of 41 levels completed, 7 points in the last level");
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    report(frames);

    // The advert closes by itself; Menu leaves with the score cleared.
    g.frames(5 * 50);
    g.tap("EndPanel/Menu");
    g.frames(2);
    ASSERT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(SumScore::Score(), 0);

    // Opened again from the menu (the store has it open), the level is as it was at first.
    g.e().store().write("level41", progression::kUnlocked);
    g.frames(2);
    g.tap("MenuCanvas/Levels/level41");
    g.frames(2);
    ASSERT_EQ(g.e().sceneName(), "level41");
    EXPECT_FALSE(g.canvasOn("EndPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.frozen("Excavator"));
    EXPECT_NEAR(at("Boulder1").z, 42, 0.3f);
}

TEST_F(Level41, OffTheBenchIsACrashAndRetryStartsFromNoPoints) {
    firstStation(pilot);
    ASSERT_EQ(SumScore::Score(), 4) << "both boulders in the crusher's bay";
    g.e().pressUiElement("Hud/LoaderSag", 300);
    pilot.drive({{{0, 0, 26}, -2.5f, 1}, {{0, 0, 12}, -2.5f, 1}, {{0, 0, 2}, -2, 1}}, 4000);
    pilot.drive({{{-2, 0, 6}, 3, 1}, {{-9, 0, 8}, 3, 1}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_NEAR(at("Excavator").z, 32, 0.2f) << "back at the start";
    expectNothingOpened();
}

TEST_F(Level41, ThePausePanelsRetryPutsEveryPieceBackFromNoPoints) {
    firstStation(pilot);
    ASSERT_EQ(SumScore::Score(), 4);
    g.tap("Hud/Pause");
    g.tap("PausePanel/Retry");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level41");
    EXPECT_EQ(SumScore::Score(), 0);
    EXPECT_NEAR(at("Boulder1").z, 42, 0.3f) << "the boulders are back in front of the machine";
    EXPECT_FALSE(g.canvasOn("EndPanel"));
}

} // namespace
