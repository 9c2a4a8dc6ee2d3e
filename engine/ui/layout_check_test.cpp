// The layout check of --validate on a fixture with two planted faults, and on every shipped scene.
#include "engine/ui/layout_check.h"

#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/core/engine.h"

namespace engine::ui {
namespace {

struct LayoutCheck : ::testing::Test {
    Engine e{[] {
        EngineOptions o;
        o.memoryStore = true;
        o.echoLog = false;
        o.keepLog = true;
        return o;
    }()};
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
    EXPECT_EQ(checkLayouts(e), std::vector<std::string>{});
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
