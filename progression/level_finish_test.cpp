// The finish-zone and delivery-count completions on small scenes with real physics and the
// store in a temporary folder.
#include "progression/level_finish.h"

#include "progression/level_select.h"
#include "progression/score.h"
#include "progression/test_game.h"

namespace {

using progression::LevelFinish;
using progression::LevelFinishden;
using progression::testing::Game;

// The finish fixture drops its car through a finish line; the tests give the line its tag.
TEST(FinishZone, TheFinishTagAloneChoosesTheUnlockedLevel) {
    struct Case {
        const char* what;
        std::string scene;
        std::string tag;
        std::vector<std::string> unlocked; // empty: the finish does nothing
    };
    // The tag decides, not the scene: level4 met in scene level9 unlocks level5. The loop in
    // onTriggerEntered runs up to and including 21, so level21 still unlocks level22, while
    // level22 matches nothing. The match is exact, so Level1 does nothing either.
    const std::vector<Case> cases = {
        {"level 1's finish", "level1", "level1", {"level2=1"}},
        {"the last finish tag", "level1", "level21", {"level22=1"}},
        {"a finish of level 4 standing in level 9", "level9", "level4", {"level5=1"}},
        {"a tag past the finishes", "level1", "level22", {}},
        {"a scoring zone", "level1", "finishlevel", {}},
        {"a hazard", "level1", "kaza", {}},
        {"no tag", "level1", "Untagged", {}},
        {"a tag in capitals", "level1", "Level1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Game for each case, so that an unlock key written by one case cannot show up in
        // the next.
        Game g;
        g.scene(c.scene, "tests/progression/finish.yaml");
        g.start(c.scene);
        EXPECT_FALSE(g.canvasOn("FinishPanel")) << "the finish panel hides when the level is created";
        // The tag is read at the moment of contact, so it has to be set before the frames in which
        // the car falls through the line.
        g.at("FinishLine").setTag(c.tag);
        g.frames(60); // the car has long dropped through the line
        // A case that unlocks nothing must also leave the rest untouched: panel off, heads-up
        // canvas on, minimap active, and car and trailer free to move.
        const bool finished = !c.unlocked.empty();
        EXPECT_EQ(g.unlockKeys(), c.unlocked);
        EXPECT_EQ(g.canvasOn("FinishPanel"), finished);
        EXPECT_EQ(g.canvasOn("Hud"), !finished);
        EXPECT_EQ(g.at("Minimap").activeSelf(), !finished);
        EXPECT_EQ(g.frozen("Car"), finished);
        EXPECT_EQ(g.frozen("Trailer"), finished);
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
    }
}

TEST(FinishZone, TheFrozenCarHangsWhereItCrossedTheLine) {
    Game g;
    g.scene("level1", "tests/progression/finish.yaml");
    g.start("level1");
    g.frames(60);
    ASSERT_TRUE(g.frozen("Car"));
    // Taken after the freeze, so the exact comparison below holds only if the body does not move
    // at all in 50 more frames.
    const host::Vec3 at = g.at("Car").transform().position();
    g.frames(50);
    EXPECT_EQ(g.at("Car").transform().position(), at);
    EXPECT_GT(at.y, 1.5f) << "frozen in the line, above the road";
}

TEST(FinishZone, OkeyGoesBackToTheMenuWhichShowsTheNextLevelOpen) {
    Game g;
    g.scene("level1", "tests/progression/finish.yaml");
    g.start("level1");
    // A nonzero score makes the later check meaningful: LevelFinish::okey loads the menu and does
    // nothing else, so the 7 must survive.
    progression::SumScore::Add(7);
    g.frames(60);
    g.tap("FinishPanel/okey");
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level2=1"});
    EXPECT_EQ(progression::SumScore::Score(), 7) << "a finish zone leaves the score alone";
    g.frames(1);
    auto* menu = g.get<progression::LevelKilitSistemi>("Menu");
    // Leveller counts from 0: index 1 is level 2, which has just been unlocked, and index 2 is
    // level 3, which must still carry the lock picture.
    EXPECT_NE(menu->Leveller[1].sprite(), menu->kilittexture);
    EXPECT_EQ(menu->Leveller[2].sprite(), menu->kilittexture);
}

// A car-only level has no trailer to freeze and may have no minimap to hide: leaving either out
// of the scene skips only that step of the finish.
TEST(FinishZone, AFinishWithoutTrailerOrMinimapStillUnlocksShowsThePanelAndFreezesTheCar) {
    // Whole lines with their indentation and line end, so that cutting one leaves the rest of the
    // scene text well formed. Only the reference goes; the Trailer and Minimap objects stay in the
    // scene and can still be looked up.
    const std::string trailerLine = "        rbtrailer: Trailer\n",
                      minimapLine = "        minimap: Minimap\n";
    struct Case {
        const char* what;
        std::vector<std::string> cut;
        // What is expected of the objects that stay in the scene: a trailer that is no longer
        // referenced keeps moving, and a minimap that is no longer referenced stays active.
        bool trailerFrozen, minimapHidden;
    };
    const std::vector<Case> cases = {
        {"no trailer", {trailerLine}, false, true},
        {"no minimap", {minimapLine}, true, false},
        {"neither", {trailerLine, minimapLine}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        std::string text = progression::testing::readText(progression::testing::sourceAssets() /
                                                          "scenes/tests/progression/finish.yaml");
        for (const std::string& line : c.cut) {
            // If the fixture's wording changes, this stops the test with the missing line named;
            // erase would otherwise throw on npos.
            ASSERT_NE(text.find(line), std::string::npos) << line;
            text.erase(text.find(line), line.size());
        }
        g.sceneText("level1", text);
        g.start("level1");
        g.frames(60);
        EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level2=1"});
        EXPECT_TRUE(g.canvasOn("FinishPanel"));
        EXPECT_FALSE(g.canvasOn("Hud"));
        EXPECT_TRUE(g.frozen("Car"));
        EXPECT_EQ(g.frozen("Trailer"), c.trailerFrozen);
        EXPECT_EQ(g.at("Minimap").activeSelf(), !c.minimapHidden);
        // Both fields are registered as optional, so leaving them out must not be logged.
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
        g.tap("FinishPanel/okey");
        EXPECT_EQ(g.e().sceneName(), "menu");
    }
}

// The references are checked twice, at creation and again on contact, yet one error is expected
// because reported_ remembers the first. On contact the check stands before showFinishPanel, so
// nothing is unlocked and the car is not frozen.
TEST(FinishZone, AFinishWithoutItsPanelLogsOnceAndUnlocksNothing) {
    Game g;
    std::string text = progression::testing::readText(progression::testing::sourceAssets() /
                                                      "scenes/tests/progression/finish.yaml");
    const std::string line = "        finishcanvas: FinishPanel\n";
    ASSERT_NE(text.find(line), std::string::npos);
    text.erase(text.find(line), line.size());
    g.sceneText("level1", text);
    g.start("level1");
    g.frames(60);
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_FALSE(g.frozen("Car"));
    EXPECT_EQ(g.errors(),
              std::vector<std::string>{
                  "LevelFinish on 'Car': 'finishcanvas' is not set in the scene, so it does nothing"});
}

// --- delivery count ------------------------------------------------------------------------------

struct Delivery {
    Game g;
    // Belongs to the loaded level; the tests read it before the menu replaces the scene.
    LevelFinishden* finish = nullptr;
    explicit Delivery(const std::string& scene, int32_t target, int32_t storedCount = 0) {
        g.scene(scene, "tests/progression/delivery.yaml");
        g.start(scene);
        // A count of 0 is not written, so those cases run on a store without the key, which reads
        // as 0.
        if (storedCount) g.e().store().write("toplammsayi", storedCount);
        finish = g.get<LevelFinishden>("Truck");
        // Set after the scene has started and before the test runs its first frame, so the
        // comparison in onFrame then uses this target.
        finish->levelsayisi = target;
    }
    void deliver(const std::string& rock) {
        g.moveTo(rock, {0, 1, 0});
        // Leaves time for the contact to be counted in the store and for onFrame to read the new
        // count; callers check the result with no further frames.
        g.frames(3);
    }
    void takeOut(const std::string& rock) {
        g.moveTo(rock, {0, 1, -10});
        g.frames(3);
    }
    // Needs all three effects of a win, so a false result does not show that none of them
    // happened.
    bool finished() { return g.canvasOn("FinishPanel") && !g.canvasOn("Hud") && g.frozen("Truck"); }
};

TEST(DeliveryCount, TheSceneNameChoosesTheUnlockWhenTheCountMeetsTheTarget) {
    struct Case {
        const char* what;
        std::string scene;
        int32_t stored, target;
        std::vector<std::string> unlocked;
    };
    // A win needs count and target to be equal and the scene to be one of the levels up to 27. An
    // empty store with target 0 therefore wins level3 on the first frame, while freedrive with the
    // same numbers does not. Counts of 4 and 6 against a target of 5 both leave the level open.
    const std::vector<Case> cases = {
        {"an empty store and a target of 0", "level3", 0, 0, {"level4=1"}},
        {"a count of 5 in the last delivery level", "level27", 5, 5, {"level28=1"}},
        {"the same count one level further", "level28", 5, 5, {}},
        {"free drive", "freedrive", 0, 0, {}},
        {"a target not yet met", "level3", 4, 5, {}},
        {"a target passed", "level3", 6, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delivery d(c.scene, c.target, c.stored);
        EXPECT_FALSE(d.g.canvasOn("FinishPanel"));
        d.g.frames(1);
        EXPECT_EQ(d.finish->toplamsayilar, c.stored);
        EXPECT_EQ(d.g.unlockKeys(), c.unlocked);
        EXPECT_EQ(d.finished(), !c.unlocked.empty());
        // Checked apart from finished(), which would also be false if the heads-up canvas had gone
        // but the truck were still free.
        EXPECT_EQ(d.g.canvasOn("Hud"), c.unlocked.empty());
    }
}

TEST(DeliveryCount, RocksDeliveredIntoTheZoneCountOnceEachAndFinishTheLevel) {
    Delivery d("level27", 2);
    d.g.frames(1);
    EXPECT_FALSE(d.finished());
    d.deliver("Rock1");
    EXPECT_EQ(d.g.stored("toplammsayi"), 1);
    // The rock has to leave the zone first, so that the next delivery is a fresh entry and not the
    // same contact going on.
    d.takeOut("Rock1");
    d.deliver("Rock1");
    EXPECT_EQ(d.g.stored("toplammsayi"), 1) << "a rock that rolls back in is not counted again";
    d.deliver("Stone");
    EXPECT_EQ(d.g.stored("toplammsayi"), 1) << "only rocks count";
    EXPECT_FALSE(d.finished());
    EXPECT_EQ(d.g.unlockKeys(), std::vector<std::string>{});
    // The second rock brings the count from 1 to the target of 2, and onFrame wins the level
    // within the frames that deliver runs.
    d.deliver("Rock2");
    EXPECT_EQ(d.g.stored("toplammsayi"), 2);
    EXPECT_EQ(d.finish->toplamsayilar, 2);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.g.unlockKeys(), std::vector<std::string>{"level28=1"});
    EXPECT_EQ(d.g.errors(), std::vector<std::string>{});
}

TEST(DeliveryCount, OkeyAsksForTheMenuFirstThenResetsTheCount) {
    Delivery d("level5", 3, 3);
    d.g.frames(1);
    ASSERT_TRUE(d.finished());
    // Called directly, with no frame run, to show the state between the request and the scene
    // change: the old level is still current but the count is already 0. Since 0 differs from the
    // target of 3, a further frame of the level would not win it again.
    d.finish->okey();
    EXPECT_EQ(d.g.e().sceneName(), "level5") << "the menu arrives after the frame";
    EXPECT_EQ(d.finish->toplamsayilar, 0);
    EXPECT_EQ(d.g.stored("toplammsayi"), 0);
    d.g.frames(1);
    EXPECT_EQ(d.g.e().sceneName(), "menu");
    EXPECT_EQ(d.g.unlockKeys(), std::vector<std::string>{"level6=1"});
}

TEST(DeliveryCount, TheFinishPanelsButtonReturnsToTheMenuAndTheNextLevelStartsFromZero) {
    Delivery d("level5", 1);
    d.g.frames(1);
    d.deliver("Rock1");
    ASSERT_TRUE(d.finished());
    // Goes through the scene's button, so the fixture's link to the registered okey operation is
    // tested too. The delivery levels share one stored count: a leftover 1 would win another level
    // with a target of 1 on its first frame.
    d.g.tap("FinishPanel/okey");
    EXPECT_EQ(d.g.e().sceneName(), "menu");
    EXPECT_EQ(d.g.stored("toplammsayi"), 0);
}

TEST(DeliveryCount, DeleteClearsEveryKeyAtOnce) {
    // The target of 9 stays clear of the count of 4 written below, so the frame does not win the
    // level and add an unlock key of its own.
    Delivery d("level5", 9);
    // Some of these are not level names, because deleteAll empties the whole store and not just
    // the progress keys.
    for (const char* key : {"level2", "level9", "level41", "red count whatever", "level3on"})
        d.g.e().store().write(key, 1);
    d.g.e().store().write("toplammsayi", 4);
    d.g.frames(1);
    d.finish->deleteAll();
    for (const char* key : {"level2", "level9", "level41", "red count whatever", "level3on", "toplammsayi"})
        EXPECT_EQ(d.g.stored(key), 0) << key;
}

} // namespace
