// The road of one level as the player takes it, through the program's own headless loop with a
// scripted input: the menu on an empty store, a refused level, level 1 driven to its gate and
// won, back to the menu with level 2 open; a second run on the same data starting that way; and
// level 1 lost in its canal and retried; level 2 won by pushing its crates into the bay; level 3
// won by pushing its boulders into the crusher's bay with the loader; and none of the three won
// by a player who only starts the engine, or does nothing at all.
#include <fstream>

#include "engine/input/scripted_input.h"
#include "progression/level_select.h"
#include "progression/score.h"
#include "progression/test_game.h"
#include "progression/tests/level_run.h"
#include "progression/tests/level_test.h"
#include "vehicles/araba_script.h"

namespace {

using progression::testing::Game;

// Writes a scripted input beside the game's data folder and returns its path.
std::string script(Game& g, const std::string& name, const std::string& text) {
    const auto file = g.data().parent_path() / name;
    std::ofstream(file) << text;
    return file.string();
}

int play(Game& g, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--data-dir", g.data().string()});
    app::ParseResult parsed = app::parseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    engine::InputScript script;
    EXPECT_TRUE(app::loadScript(parsed.line, script));
    return app::runHeadless(g.e(), parsed.line, script);
}


// The menu part through the program's own loop and a scripted input; then the drive, which follows
// the causeway's bends as a player steers them, by the test driver in the same engine.
TEST(LevelRoad, AScriptedRunWinsLevelOneAndTheNextRunStartsWithLevelTwoOpen) {
    Game g;
    g.scene("level1", "level1.yaml");
    const std::string menu = script(g, "menu.input",
                                    "# level 2 is refused, level 1 is opened\n"
                                    "10 tap MenuCanvas/Levels/level2\n"
                                    "20 tap MenuCanvas/Levels/level1\n");

    g.start("menu");
    ASSERT_EQ(play(g, {"--input", menu, "--frames", "40"}), 0);
    ASSERT_EQ(g.e().sceneName(), "level1");
    ASSERT_GT(progression::testing::winLevel1(g), 0);
    g.tap("FinishPanel/okey");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.info(), std::vector<std::string>{"level açık değil"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level2=1"});
    std::vector<bool> expected(41, true);
    expected[0] = expected[1] = false;
    EXPECT_EQ(lockedLevels(g), expected);

    g.start("menu");
    ASSERT_EQ(play(g, {"--frames", "5"}), 0);
    EXPECT_EQ(lockedLevels(g), expected);
}

TEST(LevelRoad, LevelOneLostInTheCanalIsRetriedAsAuthored) {
    Game g;
    progression::testing::startLevel(g, 1);
    const host::Vec3 start = g.at("Truck").transform().position();
    const std::string swerve = script(g, "swerve.input",
                                      "5 tap Hud/Start\n"
                                      "130 key down Up\n"
                                      "250 key down Left\n");
    ASSERT_EQ(play(g, {"--scene", "level1", "--input", swerve, "--frames", "600"}), 0);
    EXPECT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Truck"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});

    // The retry button reloads the level by its place in the list: the rig is back at the start.
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level1");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.frozen("Truck"));
    const host::Vec3 again = g.at("Truck").transform().position();
    EXPECT_NEAR(again.x, start.x, 0.1f);
    EXPECT_NEAR(again.z, start.z, 0.1f);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST(LevelRoad, LevelTwoIsWonByPushingItsFiveCratesIntoTheBay) {
    Game g;
    progression::testing::startLevel(g, 2);
    // Lane by lane the car shoves the crates into the bay; the win asks for one advert, which
    // closes by itself before the finish panel's button is pressed.
    ASSERT_GT(progression::testing::winLevel2(g), 0);
    g.frames(100);
    g.tap("FinishPanel/okey");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.info(), std::vector<std::string>(5, "1 points added"));
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level3=1"});
    EXPECT_EQ(progression::SumScore::Score(), 0) << "the finish panel's button clears the tally";
}

TEST(LevelRoad, LevelTwosRetryButtonStartsAfreshWithAnEmptyTally) {
    Game g;
    progression::testing::startLevel(g, 2);
    g.frames(1);
    const host::Vec3 start = g.at("Crate1").transform().position();
    progression::SumScore::Add(3); // three crates in, and the next one went into the sea
    g.moveTo("Crate1", {20, -1, 30});
    g.tap("Hud/Retry");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level2");
    EXPECT_EQ(progression::SumScore::Score(), 0);
    EXPECT_EQ(g.at("Crate1").transform().position(), start);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST(LevelRoad, LevelThreeIsWonByPushingItsBouldersIntoTheCrushersBay) {
    Game g;
    progression::testing::startLevel(g, 3);
    // The loader comes down to the ground and its bucket levels while the engine starts; then the
    // machine pushes each pair of boulders in from behind.
    ASSERT_GT(progression::testing::winLevel3(g), 0);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_EQ(g.stored("toplammsayi"), 4);
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "4");
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level4=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});

    g.tap("FinishPanel/okey");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.stored("toplammsayi"), 0) << "the finish panel's button clears the count";
}

TEST(LevelRoad, LevelThreesReadOutShowsTheStoredCountFromTheStart) {
    Game g;
    progression::testing::startLevel(g, 3);
    g.e().store().write("toplammsayi", 2); // left over from a visit that was quit half-way
    g.frames(1);
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "2");
    g.tap("Hud/Pause");
    g.tap("PausePanel/Menu");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.stored("toplammsayi"), 0) << "leaving by the pause panel's Menu clears the count";
}

// A player's first session on an empty store: the three levels in a row, each from the menu.
TEST(LevelRoad, AFirstSessionWinsTheThreeLevelsInARowFromTheMenu) {
    Game g;
    progression::testing::LevelRun run(g, 1, 3);
    run.startInMenu();
    // Each level opened from the menu and won as a player wins it, then back to the menu.
    ASSERT_NO_FATAL_FAILURE(run.winInTurn(1, 3, progression::kLastLevel + 1));
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.unlockKeys(), (std::vector<std::string>{"level2=1", "level3=1", "level4=1"}));
    EXPECT_EQ(g.stored("toplammsayi"), 0);
    EXPECT_EQ(progression::SumScore::Score(), 0);
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::vector<bool> expected(41, true);
    expected[0] = expected[1] = expected[2] = expected[3] = false;
    EXPECT_EQ(lockedLevels(g), expected);
}

// A level needs its player: with the engine started from the heads-up Start button and nothing
// else pressed, or with no input at all, 4,000 frames pass and the level is neither won nor lost,
// and the vehicle still stands where it was put.
TEST(LevelRoad, NoLevelIsWonByOnlyStartingTheEngineOrByDoingNothing) {
    struct Case {
        const char* level;
        const char* vehicle;
        const char* start; // the heads-up Start button; empty: no input at all
        bool crashPanel;
    };
    const Case cases[] = {
        {"level1", "Truck", "Hud/Start", true},
        {"level1", "Truck", "", true},
        {"level2", "Car", "Hud/Start", true},
        {"level2", "Car", "", true},
        {"level3", "Excavator", "Hud/Start", false},
        {"level3", "Excavator", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (*c.start ? " with only Start tapped" : " with no input"));
        Game g;
        g.scene(c.level, std::string(c.level) + ".yaml");
        g.start(c.level);
        const host::Vec3 placed = g.at(c.vehicle).transform().position();
        std::vector<std::string> args = {"--scene", c.level, "--frames", "4000"};
        if (*c.start) {
            args.push_back("--input");
            args.push_back(script(g, "start.input", std::string("5 tap ") + c.start + "\n"));
        }
        ASSERT_EQ(play(g, args), 0);
        EXPECT_EQ(g.e().sceneName(), c.level);
        EXPECT_EQ(g.get<vehicles::ArabaScript>(c.vehicle)->ArabaCalisiyorMu(), *c.start != 0);
        // On its handbrake, or on the running engine's light brake, the vehicle stands where it was put.
        EXPECT_LT(host::distance(g.at(c.vehicle).transform().position(), placed), 0.5f) << "it stands";
        EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
        EXPECT_FALSE(g.canvasOn("FinishPanel"));
        if (c.crashPanel) {
            EXPECT_FALSE(g.canvasOn("CrashPanel"));
        }
        EXPECT_EQ(g.stored("toplammsayi"), 0);
        EXPECT_EQ(progression::SumScore::Score(), 0);
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
    }
}

} // namespace
