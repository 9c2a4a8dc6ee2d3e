/*
 * Exercises the scene list from the shipped YAML file down to single lookups. The first test reads
 * the project's own assets, while the others write small files through the Assets fixture and load
 * from its folder. Messages are compared in full, along with names and positions, so a change of
 * wording or order in the loader shows up here as a failure.
 */
#include "engine/scene/scene_list.h"

#include "engine/scene/test_fixture.h"

namespace {

using scenetest::Assets;

TEST(SceneListTest, TheShippedListHoldsTheCatalogueInOrder) {
    std::vector<engine::Diagnostic> problems;
    engine::SceneList list =
        engine::SceneList::load(std::filesystem::path(GW_SOURCE_DIR) / "assets", problems);
    EXPECT_TRUE(problems.empty());
    // There are 43 names: 'menu' at 0, 'freedrive' at 1, then level n at n + 1, so 'level41' is at
    // 42. The comparison covers order as well as content.
    std::vector<std::string> expected = {"menu", "freedrive"};
    for (int n = 1; n <= 41; ++n)
        expected.push_back("level" + std::to_string(n));
    EXPECT_EQ(list.names(), expected);
}

TEST(SceneListTest, NamesResolveToFilesUnderTheScenesFolder) {
    Assets assets;
    // 'level7' gets a position but no file and 'showcase' a file but no position, so the two
    // halves of resolve are seen apart.
    assets.write("config/scenes.yaml", "scenes: [menu, level1, level7]\n");
    for (const char* f :
         {"scenes/menu.yaml", "scenes/level1.yaml", "scenes/showcase.yaml", "scenes/samples/joysticks.yaml"})
        assets.write(f, "objects: []\n");
    // This file exists at scenes/../secret.yaml, so refusing '../secret' has to come from the name
    // check and not from a missing file.
    assets.write("secret.yaml", "objects: []\n");
    std::vector<engine::Diagnostic> problems;
    engine::SceneList list = engine::SceneList::load(assets.dir(), problems);
    // The positions expected below hold only if all three names were accepted, so the test stops
    // here otherwise.
    ASSERT_TRUE(problems.empty());

    struct Case {
        std::string name;
        int index;
        std::string file;  // relative to the assets folder, when it resolves
        std::string error; // when it does not
    } cases[] = {
        {"menu", 0, "scenes/menu.yaml", ""},
        {"level1", 1, "scenes/level1.yaml", ""},
        {"showcase", -1, "scenes/showcase.yaml", ""},
        {"samples/joysticks", -1, "scenes/samples/joysticks.yaml", ""},
        {"level7", 2, "",
         "scene 'level7' is in the scene list but has no file assets/scenes/level7.yaml yet"},
        {"garage", -1, "",
         "no scene 'garage': it is not in the scene list and there is no file assets/scenes/garage.yaml"},
        {"../secret", -1, "",
         "scene name '../secret' must stay inside assets/scenes (no empty, '.' or '..' steps)"},
        {"samples/../../secret", -1, "",
         "scene name 'samples/../../secret' must stay inside assets/scenes (no empty, '.' or '..' steps)"},
        {"/etc/passwd", -1, "", "scene name '/etc/passwd' may not start or end with '/'"},
        {"", -1, "", "a scene name cannot be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneRef r = list.resolve(c.name);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.index, c.index);
        if (c.error.empty()) {
            EXPECT_EQ(r.file, assets.dir() / c.file);
        }
    }

    EXPECT_EQ(list.resolve(1).name, "level1");
    EXPECT_TRUE(list.resolve(1).ok());
    EXPECT_EQ(list.resolve(3).error, "no scene at position 3 of the scene list (it holds 3)");
    EXPECT_EQ(list.resolve(-1).error, "no scene at position -1 of the scene list (it holds 3)");
}

TEST(SceneListTest, AFaultyListKeepsItsSoundNames) {
    Assets assets;
    assets.write("config/scenes.yaml", "scenes:\n  - menu\n  - ../up\n  - menu\n  - level1\n");
    std::vector<engine::Diagnostic> problems;
    engine::SceneList list = engine::SceneList::load(assets.dir(), problems);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"menu", "level1"}));
    std::vector<std::string> lines;
    for (const auto& p : problems)
        lines.push_back(p.text());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "assets/config/scenes.yaml:3: scene name '../up' must stay inside assets/scenes (no empty, "
                  "'.' or '..' steps)",
                  "assets/config/scenes.yaml:4: scene 'menu' is listed twice; the first position stays",
              }));
}

} // namespace
