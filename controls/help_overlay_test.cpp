// The excavator HUD's help layer, on level 3 as shipped.
#include "controls/help_overlay.h"

#include "app/game_test.h"

namespace {

using HelpLayer = app::testing::GameTest;

TEST_F(HelpLayer, OneTapShowsItOverEverythingAndATapAnywhereHidesIt) {
    load("level3");
    frames(2);
    host::Object help = at("Hud/Help");
    ASSERT_FALSE(help.empty());
    EXPECT_FALSE(help.activeSelf()) << "hidden when the level starts";
    tap("Hud/HelpButton");
    EXPECT_TRUE(help.activeSelf());
    // It names every group of controls, in the player's language.
    const std::pair<const char*, const char*> notes[] = {
        {"Swing", "help.swing"},   {"Boom", "help.boom"},   {"Stick", "help.stick"}, {"Bucket", "help.bucket"},
        {"Loader", "help.loader"}, {"Scoop", "help.scoop"}, {"Legs", "help.legs"},   {"Drive", "help.drive"}};
    for (const auto& [note, key] : notes) {
        SCOPED_TRACE(note);
        EXPECT_EQ(host::ui::labelOf(help.findChild(note)).text(), host::strings::text(key));
        EXPECT_NE(host::strings::text(key), key) << "the table has the text";
    }
    // It is the HUD's last child, so it draws over what the level added after it.
    const auto children = at("Hud").transform().childCount();
    EXPECT_EQ(at("Hud").transform().child(children - 1).object(), help);
    // A press on a joint button while it shows lands on the layer, which closes.
    tap("Hud/SwingSol");
    EXPECT_FALSE(help.activeSelf());
}

} // namespace
