// The layout check of --validate on a fixture with two planted faults, and on every shipped scene.
#include "engine/ui/layout_check.h"

#include <gtest/gtest.h>

#include "app/layout_choices.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"

namespace engine::ui {
namespace {

struct LayoutCheck : ::testing::Test {
    Engine e{testing::quietOptions()};
    LayoutCheck() { app::setUpEngine(e); }
};

TEST_F(LayoutCheck, APlantedOverlapAndAnOverflowingTextAreFoundOnEveryScreen) {
    const std::string fixture = GW_SOURCE_DIR "/assets/scenes/tests/ui/layout_faults.yaml";
    const std::vector<std::string> found = checkLayouts(e, {fixture});
    for (const ScreenSize2& s : layoutScreens()) {
        const std::string at = "layout_faults.yaml: at " + std::to_string(s.width) + "x" + std::to_string(s.height) + " in ";
        SCOPED_TRACE(at);
        int overlaps = 0, overflows = 0;
        for (const std::string& f : found) {
            if (f.find(at) == std::string::npos) continue;
            if (f.find("the controls 'Hud/Left' and 'Hud/Lefter' overlap") != std::string::npos) ++overlaps;
            if (f.find("the text of 'Hud/Note' (\"This sentence is much too long for a ...\") does not fit its box") !=
                std::string::npos)
                ++overflows;
            EXPECT_EQ(f.find("Under"), std::string::npos) << "a hidden panel is checked on its own: " << f;
            EXPECT_EQ(f.find("Clear"), std::string::npos) << f;
        }
        // Once in each language the game speaks.
        EXPECT_EQ(overlaps, 2);
        EXPECT_EQ(overflows, 2);
    }
    // And the translated label of the next test, once per screen.
    EXPECT_EQ(found.size(), (2 * 2 + 1) * layoutScreens().size()) << ::testing::PrintToString(found);
}

TEST_F(LayoutCheck, EveryShippedSceneFitsEveryScreen) {
    EXPECT_EQ(checkLayouts(e, {}, app::layoutChoices()), std::vector<std::string>{});
}

TEST_F(LayoutCheck, PicturesAndTextsOverAControlHiddenHudsAndThePlayersChoices) {
    const std::string fixture = GW_SOURCE_DIR "/assets/scenes/tests/ui/layout_covers.yaml";
    const std::vector<std::string> found = checkLayouts(e, {fixture}, {{{"steering", "buttons"}}});
    auto count = [&](const std::string& what) {
        return std::count_if(found.begin(), found.end(),
                             [&](const std::string& f) { return f.find(what) != std::string::npos; });
    };
    const long screens = long(layoutScreens().size()), languages = long(e.strings().languages().size());
    // Drawn after the button and over it; the badge takes presses, the caption's text does not.
    EXPECT_EQ(count("'Hud/Badge' is drawn over the control 'Hud/Go' and takes its presses"), screens * languages);
    EXPECT_EQ(count("'Hud/Caption' is drawn over the control 'Hud/Go' ("), screens * languages);
    // Under the button, and a title whose box spans the screen but whose text stays clear.
    EXPECT_EQ(count("Backdrop"), 0);
    EXPECT_EQ(count("Title"), 0);
    // The hidden HUD is shown for a frame first, so its wheel and steering buttons never stand
    // there together; with the wheel, the pedal is clear; with the buttons, they meet it.
    EXPECT_EQ(count("'Rig/MachineHud/Wheel'"), 0) << ::testing::PrintToString(found);
    EXPECT_EQ(count("with steering buttons: the controls 'Rig/MachineHud/SteerButtons' and 'Rig/MachineHud/Pedal' "
                    "overlap"),
              screens * languages);
    // What the kept choice already showed is not said again under the other one.
    EXPECT_EQ(count("with steering buttons: 'Hud/Badge'"), 0);
    EXPECT_EQ(found.size(), size_t(3 * screens * languages)) << ::testing::PrintToString(found);
    EXPECT_EQ(e.setting("steering"), "") << "the check puts the player's choice back";
}

TEST_F(LayoutCheck, ALongerTranslationIsFoundToo) {
    // A label that fits in English may not in Turkish: the check tries each language.
    const std::string fixture = GW_SOURCE_DIR "/assets/scenes/tests/ui/layout_faults.yaml";
    std::vector<std::string> keyed;
    for (const std::string& f : checkLayouts(e, {fixture}))
        if (f.find("'Hud/Keyed'") != std::string::npos) keyed.push_back(f);
    ASSERT_EQ(keyed.size(), layoutScreens().size());
    for (const std::string& f : keyed)
        EXPECT_NE(f.find(" in tr: the text of 'Hud/Keyed' (\"Görünüm\")"), std::string::npos) << f;
    EXPECT_EQ(e.strings().language(), "en") << "the check leaves the language as it found it";
}

} // namespace
} // namespace engine::ui
