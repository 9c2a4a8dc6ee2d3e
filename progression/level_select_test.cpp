// The level select menu, on the real menu scene with the store in a temporary folder.
#include "progression/level_select.h"

#include "progression/test_game.h"

namespace {

using progression::LevelKilitSistemi;
using progression::testing::Game;

// Which of the 41 buttons carry the lock mark, "2 3 …", after the menu's first frame.
std::string markedButtons(Game& g) {
    auto* menu = g.get<LevelKilitSistemi>("Menu");
    std::string out;
    // Index i stands for level i + 1, so a mark at index 1 is written as "2". Numbers are joined
    // by single spaces with none at the ends, the same form range produces, so the two can be
    // compared as plain text.
    for (size_t i = 0; i < menu->Leveller.size(); ++i)
        if (menu->Leveller[i].sprite() == menu->kilittexture)
            out += (out.empty() ? "" : " ") + std::to_string(i + 1);
    return out;
}

// The expected list in the form of markedButtons: range(2, 5, 4) gives "2 3 5". The default skip
// of 0 leaves nothing out, as levels start at 1. An empty span gives empty text.
std::string range(int from, int to, int skip = 0) {
    std::string out;
    for (int n = from; n <= to; ++n)
        if (n != skip) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

TEST(LevelSelect, LockMarksFollowTheStoreAndOnlyExactlyOneUnlocks) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> store;
        std::string marked;
    };
    // Only an exact 1 unlocks, so 2 and -1 leave the mark on. In the fourth case level 40 alone is
    // open, hence the skip of 40. The last case stores 0 for level 1 and still expects no mark
    // there, because the marking loop starts at level 2.
    const std::vector<Case> cases = {
        {"an empty store", {}, range(2, 41)},
        {"level 2 unlocked", {{"level2", 1}}, range(3, 41)},
        {"a 2 under level7", {{"level7", 2}}, range(2, 41)},
        {"a -1 under level41, level 41 unlocked is not", {{"level41", -1}, {"level40", 1}}, range(2, 41, 40)},
        {"the flag of level 1 means nothing", {{"level1", 0}}, range(2, 41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        g.start("menu");
        // The store is filled between the start and the first frame, because the menu reads the
        // flags and puts its marks in that frame.
        for (const auto& [key, value] : c.store)
            g.e().store().write(key, value);
        auto* menu = g.get<LevelKilitSistemi>("Menu");
        // Stops the case if the list has another length, since the code below indexes it up to 40.
        ASSERT_EQ(menu->Leveller.size(), 41u);
        // Level 1 is never marked, so its picture serves as the sample of an open button. The
        // comparison below relies on the scene giving all 41 buttons this same picture.
        const host::Sprite open = menu->Leveller[0].sprite();
        EXPECT_NE(open, menu->kilittexture);
        EXPECT_EQ(markedButtons(g), "") << "no mark before the first frame";
        g.frames(1);
        EXPECT_EQ(markedButtons(g), c.marked);
        for (size_t i = 0; i < 41; ++i) {
            if (menu->Leveller[i].sprite() != menu->kilittexture) {
                EXPECT_EQ(menu->Leveller[i].sprite(), open)
                    << "an open level keeps the picture the scene gave it";
            }
        }
        // Checked here because the marks and the loading screen depend on the same reference
        // check: a menu that had failed it would show neither change.
        EXPECT_FALSE(g.canvasOn("LoadCanvas")) << "the loading screen hides when the menu is created";
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
    }
}

TEST(LevelSelect, LevelAcOpensOnlyWhatIsUnlocked) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> store;
        std::string argument;
        std::string sceneAfter; // the scene after the frame
        bool loadingShown;
        std::vector<std::string> info;
    };
    // Three outcomes are told apart: a level that opens, a locked one that logs its refusal, and a
    // name that matches no level and leaves without a log line. The badly written names come with
    // level2 unlocked, and level42 with its own flag set, so the name alone is what turns them
    // away.
    const std::vector<Case> cases = {
        {"level 1 on an empty store", {}, "level1", "level1", true, {}},
        {"a locked level 2", {}, "level2", "menu", false, {"level açık değil"}},
        {"an unlocked level 2", {{"level2", 1}}, "level2", "level2", true, {}},
        {"level 7 holding 2", {{"level7", 2}}, "level7", "menu", false, {"level açık değil"}},
        {"level 41 unlocked", {{"level41", 1}}, "level41", "level41", true, {}},
        {"a name in capitals", {{"level2", 1}}, "Level2", "menu", false, {}},
        {"the empty text", {{"level2", 1}}, "", "menu", false, {}},
        {"a level 42", {{"level42", 1}}, "level42", "menu", false, {}},
        {"a leading zero", {{"level2", 1}}, "level02", "menu", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        // Empty scenes are enough for the load to succeed. Without them an open level would take
        // the path for a missing scene, which lowers the loading screen again.
        for (const char* name : {"level1", "level2", "level7", "level41"})
            g.sceneText(name, "objects: []\n");
        g.start("menu");
        for (const auto& [key, value] : c.store)
            g.e().store().write(key, value);
        g.frames(1);
        // Called directly and not through a button, since several of these arguments are ones that
        // no level button should send.
        g.get<LevelKilitSistemi>("Menu")->LevelAc(c.argument);
        // The load lands after the frame: until then the menu shows, with its loading screen.
        EXPECT_EQ(g.e().sceneName(), "menu");
        EXPECT_EQ(g.canvasOn("LoadCanvas"), c.loadingShown);
        g.frames(1);
        EXPECT_EQ(g.e().sceneName(), c.sceneAfter);
        EXPECT_EQ(g.info(), c.info);
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
        // A key never written also reads as 0, so this holds both for an untouched store and for
        // one where 0 was stored.
        EXPECT_EQ(g.e().store().read("level1"), 0) << "the menu writes nothing";
    }
}

TEST(LevelSelect, ARefusedLevelCanBePressedAgainAndLogsAgain) {
    Game g;
    g.start("menu");
    g.frames(1);
    // A refusal keeps no state in the menu, so the second tap takes the same path and adds a
    // second line.
    g.tap("MenuCanvas/Levels/level2");
    g.tap("MenuCanvas/Levels/level2");
    EXPECT_EQ(g.info(), (std::vector<std::string>{"level açık değil", "level açık değil"}));
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_FALSE(g.canvasOn("LoadCanvas"));
}

// The levels stand in the menu before all of their scenes are built: opening one without its
// file is the engine's error line and a message to the player, and the menu stays usable rather
// than stuck under "Loading".
TEST(LevelSelect, AnOpenLevelWithoutItsSceneLeavesTheMenuUsable) {
    // The two levels go through different branches of LevelAc. For level 1 the loading screen goes
    // up before the load is tried and notBuilt takes it down; for level 2 it would go up only
    // after the load was accepted. Both must leave it down.
    for (const char* level : {"level1", "level2"}) {
        SCOPED_TRACE(level);
        Game g;
        // Only level 3 gets a scene, so that the last tap has somewhere to go.
        g.sceneText("level3", "objects: []\n");
        g.start("menu");
        g.e().store().write("level2", 1);
        g.e().store().write("level3", 1);
        g.frames(1);
        g.tap(std::string("MenuCanvas/Levels/") + level);
        EXPECT_EQ(g.e().sceneName(), "menu");
        EXPECT_FALSE(g.canvasOn("LoadCanvas"));
        EXPECT_EQ(g.errors(),
                  std::vector<std::string>{"scene '" + std::string(level) +
                                           "' is in the scene list but has no file assets/scenes/" + level +
                                           ".yaml yet"});
        EXPECT_EQ(g.e().lastMessage(), "This level is still being built") << "the player is told";
        g.tap("MenuCanvas/Levels/level3");
        // The new scene is already there once tap returns, so no extra frame is run here, unlike
        // after a direct call to LevelAc.
        EXPECT_EQ(g.e().sceneName(), "level3") << "the next button still opens its level";
    }
}

TEST(LevelSelect, EveryButtonOpensItsOwnLevel) {
    Game g;
    for (int n = 1; n <= 41; ++n)
        g.sceneText("level" + std::to_string(n), "objects: []\n");
    g.start("menu");
    // Starts at 2 because level 1 opens without a flag.
    for (int n = 2; n <= 41; ++n)
        g.e().store().write("level" + std::to_string(n), 1);
    for (int n = 1; n <= 41; ++n) {
        std::string name = "level" + std::to_string(n);
        // The tap before has left the menu, so each round goes back to it. The frame that follows
        // lets the new menu run its first frame before it is tapped.
        ASSERT_TRUE(g.e().loadSceneNow("menu"));
        g.frames(1);
        // The button is found by its name in the scene while the level opened comes from the
        // argument wired to it, so a button wired to a neighbour's level fails here.
        g.tap("MenuCanvas/Levels/" + name);
        EXPECT_EQ(g.e().sceneName(), name);
    }
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST(LevelSelect, FreeDriveOpensWhateverTheStoreHoldsAndQuitQuits) {
    Game g;
    // Nothing is written to the store in this test, so free drive opens with every flag at 0.
    g.sceneText("freedrive", "objects: []\n");
    g.start("menu");
    g.frames(1);
    g.get<LevelKilitSistemi>("Menu")->freedriv();
    EXPECT_FALSE(g.canvasOn("LoadCanvas")) << "free drive leaves the loading screen as it was";
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "freedrive");

    // Free drive has replaced the menu, so it is loaded again to reach the quit button.
    ASSERT_TRUE(g.e().loadSceneNow("menu"));
    g.frames(1);
    EXPECT_FALSE(g.e().quitRequested());
    g.tap("MenuCanvas/Bottom/quit");
    EXPECT_TRUE(g.e().quitRequested());
}

TEST(LevelSelect, StorePagesComeFromTheBuildsConfiguration) {
    Game g;
    // The identifiers differ per game, so a button that opened another game's page would show up
    // in the list below.
    g.configText("store-pages.yaml", "store: https://store.example/apps/details\n"
                                     "tavrok: com.example.a\nmizelan: com.example.b\nquentil: com.example.c\n"
                                     "pelsino: com.example.d\nvodrane: com.example.e\n");
    g.start("menu");
    g.frames(1);
    for (const char* button : {"tavrok", "mizelan", "quentil", "pelsino", "vodrane"})
        g.tap(std::string("MenuCanvas/Bottom/") + button);
    // In the order of the taps. Each address is the store's, then "?id=" and the identifier;
    // mizelan is the one page asked for without the language parameter, so "&hl=tr" is absent
    // there.
    EXPECT_EQ(g.e().urlsOpened(), (std::vector<std::string>{
                                      "https://store.example/apps/details?id=com.example.a&hl=tr",
                                      "https://store.example/apps/details?id=com.example.b",
                                      "https://store.example/apps/details?id=com.example.c&hl=tr",
                                      "https://store.example/apps/details?id=com.example.d&hl=tr",
                                      "https://store.example/apps/details?id=com.example.e&hl=tr",
                                  }));
    // Whether the desktop's handler then runs is the engine's business (it opens only the
    // addresses its own list allows); the game itself has nothing to warn about.
    for (const std::string& w : g.warnings())
        EXPECT_EQ(w.find("the store page of"), std::string::npos) << w;
}

TEST(LevelSelect, AStorePageWithoutAnHttpsAddressOpensNothing) {
    struct Case {
        const char* what;
        std::string config; // empty: no file at all
        std::string warning;
    };
    // The first two cases and the last leave the store's address or the game's identifier empty,
    // which storePageAddress answers with an empty address. The http case yields a full address,
    // which is then turned down for its prefix, and the warning quotes it complete with its
    // parameters.
    const std::vector<Case> cases = {
        {"no configuration file", "",
         "the store page of 'tavrok' is not configured (assets/config/store-pages.yaml needs 'store' and "
         "'tavrok'); "
         "nothing is opened"},
        {"no identifier for the game", "store: https://store.example/apps/details\nmizelan: b\n",
         "the store page of 'tavrok' is not configured (assets/config/store-pages.yaml needs 'store' and "
         "'tavrok'); "
         "nothing is opened"},
        {"a plain http store", "store: http://store.example/apps/details\ntavrok: a\n",
         "the store page of 'tavrok' is not an https: address "
         "(http://store.example/apps/details?id=a&hl=tr); "
         "nothing is opened"},
        {"a file that is not a map", "- https://store.example\n",
         "the store page of 'tavrok' is not configured (assets/config/store-pages.yaml needs 'store' and "
         "'tavrok'); "
         "nothing is opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        // Empty text stands for no file, so the file is removed instead of being written empty.
        if (c.config.empty())
            g.removeConfig("store-pages.yaml");
        else
            g.configText("store-pages.yaml", c.config);
        g.start("menu");
        g.frames(1);
        g.get<LevelKilitSistemi>("Menu")->tavrok();
        EXPECT_EQ(g.e().urlsOpened(), std::vector<std::string>{});
        // The whole list is compared, so a second warning would fail too. That works here because
        // these cases stop before the engine is asked to open an address, so it has no warning of
        // its own to add.
        EXPECT_EQ(g.warnings(), std::vector<std::string>{c.warning});
    }
}

const char* kShortMenu = R"(objects:
  - name: Menu
    components:
      - type: LevelKilitSistemi
        kilittexture: sprites/menu/level_locked.png
        Leveller: [Canvas/a, Canvas/b]
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: a
        components:
          - type: RectTransform
          - type: Image
      - name: b
        components:
          - type: RectTransform
          - type: Image
)";

TEST(LevelSelect, AMenuWithoutItsReferencesLogsOneErrorAndDoesNothing) {
    Game g;
    g.sceneText("shortmenu", kShortMenu);
    // Level 1 needs no flag and its scene exists, so the missing reference is the only thing that
    // can keep it from opening.
    g.sceneText("level1", "objects: []\n");
    g.start("shortmenu");
    g.frames(1);
    auto* menu = g.get<LevelKilitSistemi>("Menu");
    // Index 1 is level 2, the first that would be marked on a whole list with an empty store.
    EXPECT_NE(menu->Leveller[1].sprite(), menu->kilittexture)
        << "no marks on a list that is not the 41 levels";
    menu->LevelAc("level1");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "shortmenu");
    // Creation, the first frame and LevelAc each run the reference check, yet one line is
    // expected: the component's reported_ flag is shared by the three. The line names the canvas,
    // which creation meets first, and not the short list.
    EXPECT_EQ(g.errors(),
              std::vector<std::string>{
                  "LevelKilitSistemi on 'Menu': 'loadcanvas' is not set in the scene, so it does nothing"});

    // The validator names the same hole with its file and line.
    bool named = false;
    // The validator may report other lines as well, so the test looks for one that holds both the
    // position and the field's name.
    for (const std::string& line : g.e().validate())
        if (line.find("shortmenu.yaml:4") != std::string::npos &&
            line.find("'loadcanvas'") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}

} // namespace
