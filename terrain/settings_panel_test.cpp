/*
 * Drives the real settings scene by tapping its buttons, then checks the level, the label text,
 * the saved settings file and the way back to the menu.
 */
#include "terrain/settings_panel.h"

#include <filesystem>

#include "app/game_test.h"
#include "host/terrain.h"

namespace {

using namespace app::testing;

// The settings scene over a data folder of the test's own, at level 4.
GameOptions veryHigh() {
    GameOptions o;
    o.dataFolder = true;
    o.quality = 4;
    return o;
}

struct SettingsPanel : GameTest {
    // The options go to the base constructor so that they are set before SetUp() runs.
    SettingsPanel() : GameTest(veryHigh()) {}
    void SetUp() override {
        GameTest::SetUp();
        load("settings");
        // The panel fills its label in its first frame, so label() is useful only after this.
        frame();
    }
    std::string label() const {
        return host::ui::labelOf(
                   host::scene::find("SettingsCanvas").transform().find("Quality").find("Level").object())
            .text();
    }
};

TEST_F(SettingsPanel, StepsThroughTheLevelsAndStopsAtTheEnds) {
    EXPECT_EQ(label(), "Very high (4)");
    tap("SettingsCanvas/Quality/Higher");
    EXPECT_EQ(host::app::qualityLevel(), 5);
    EXPECT_EQ(label(), "Ultra (5)");
    tap("SettingsCanvas/Quality/Higher");
    EXPECT_EQ(host::app::qualityLevel(), 5);
    // Five taps would reach level 0 from level 5; the two extra ones show that it stops there.
    for (int i = 0; i < 7; ++i)
        tap("SettingsCanvas/Quality/Lower");
    EXPECT_EQ(host::app::qualityLevel(), 0);
    EXPECT_EQ(label(), "Lowest (0)");
    EXPECT_TRUE(std::filesystem::exists(data() / "settings.yaml"));
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

TEST_F(SettingsPanel, BackReturnsToTheMenu) {
    tap("SettingsCanvas/Back");
    EXPECT_EQ(e().sceneName(), "menu");
}

} // namespace
