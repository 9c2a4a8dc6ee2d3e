/*
 * Follows the menu's settings button to its scene, then empties the same link and checks that open
 * logs one error and leaves the menu in place.
 */
#include "progression/scene_link.h"

#include "progression/test_game.h"

namespace {

using progression::testing::Game;

TEST(SceneLink, TheMenusSettingsButtonOpensTheSettingsAndAnEmptyLinkSaysSo) {
    Game g;
    g.sceneText("settings", "objects:\n  - name: Panel\n");
    g.start("menu");
    g.frames(1);
    g.tap("MenuCanvas/Settings");
    EXPECT_EQ(g.e().sceneName(), "settings");

    g.start("menu");
    g.frames(1);
    auto* link = g.get<progression::SceneLink>("MenuCanvas/Settings");
    // The link was looked up after the second start, since the first menu's components went with
    // their scene.
    link->scene.clear();
    link->open();
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.errors(), (std::vector<std::string>{"SceneLink on 'Settings' names no scene to open"}));
}

} // namespace
