#include "terrain/settings_panel.h"

#include <filesystem>

#include <unistd.h>

#include "terrain/test_support.h"

namespace {

using namespace terrain::test;

struct SettingsPanel : Headless {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("gw_settings_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::EngineOptions o;
        o.dataDir = dir;
        o.echoLog = false;
        o.keepLog = true;
        o.quality = 4;
        engine = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine);
        ASSERT_TRUE(engine->loadSceneNow("settings"));
        ASSERT_TRUE(engine->sceneErrors().empty()) << engine->sceneErrors().front();
        frame();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    std::string label() const {
        return host::ui::labelOf(
                   host::scene::find("SettingsCanvas").transform().find("Quality").find("Level").object())
            .text();
    }
    void tap(const std::string& path) {
        engine->pressUiElement(path, 0);
        frame();
        frame();
    }
};

TEST_F(SettingsPanel, StepsThroughTheLevelsAndStopsAtTheEnds) {
    EXPECT_EQ(label(), "Very high (4)");
    tap("SettingsCanvas/Quality/Higher");
    EXPECT_EQ(host::app::qualityLevel(), 5);
    EXPECT_EQ(label(), "Ultra (5)");
    tap("SettingsCanvas/Quality/Higher");
    EXPECT_EQ(host::app::qualityLevel(), 5);
    for (int i = 0; i < 7; ++i)
        tap("SettingsCanvas/Quality/Lower");
    EXPECT_EQ(host::app::qualityLevel(), 0);
    EXPECT_EQ(label(), "Lowest (0)");
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.yaml"));
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

TEST_F(SettingsPanel, BackReturnsToTheMenu) {
    tap("SettingsCanvas/Back");
    EXPECT_EQ(engine->sceneName(), "menu");
}

} // namespace
