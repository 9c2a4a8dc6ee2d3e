// The backhoe's HUD for a player who chose the two sticks for its arm: level 5's lesson speaks
// of the sticks instead of the buttons that are not there, the help names the sticks instead
// of the arm's buttons, and the other way round for a player who kept the buttons.
#include <filesystem>
#include <fstream>

#include "progression/pilot.h"

namespace {

using progression::testing::Game;

// The sticks, as the settings screen keeps the choice in the player's settings file.
void choose(Game& g) {
    std::filesystem::create_directories(g.data());
    std::ofstream(g.data() / "settings.yaml") << "excavator_controls: sticks\n";
}

struct Controls : ::testing::TestWithParam<bool> {
    Game g;
    void SetUp() override {
        if (GetParam()) choose(g);
        g.scene("level5", "level5.yaml");
        g.start("level5");
        g.frames(2);
    }
    std::string text(const std::string& path) { return host::ui::labelOf(g.at(path)).text(); }
    bool shownInHelp(const std::string& line) { return g.at("Hud/Help/" + line).activeSelf(); }
};

TEST_P(Controls, TheLessonAndTheHelpNameTheControlsOnTheScreen) {
    const bool sticks = GetParam();
    EXPECT_EQ(g.at("Hud/Sticks").activeInHierarchy(), sticks);
    EXPECT_EQ(g.at("Hud/SwingSol").activeInHierarchy(), !sticks);
    const std::string first = text("Hud/Lesson/Swing");
    EXPECT_EQ(first.find("left stick") != std::string::npos, sticks) << first;
    EXPECT_EQ(first.find("Swing <") != std::string::npos, !sticks) << first;
    EXPECT_EQ(text("Hud/Lesson/Boom").find("right stick") != std::string::npos, sticks);
    for (const char* line : {"Swing", "Boom", "Stick", "Bucket"})
        EXPECT_EQ(shownInHelp(line), !sticks) << line;
    for (const char* line : {"LeftStick", "RightStick"})
        EXPECT_EQ(shownInHelp(line), sticks) << line;
}

INSTANTIATE_TEST_SUITE_P(Chosen, Controls, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sticks" : "Buttons"; });

TEST(ControlsLanguage, TheSticksWordingFollowsALanguageChange) {
    Game g;
    choose(g);
    g.scene("level5", "level5.yaml");
    g.start("level5");
    g.frames(2);
    g.e().useLanguage("tr");
    g.frames(2);
    const std::string first = host::ui::labelOf(g.at("Hud/Lesson/Swing")).text();
    EXPECT_NE(first.find("sol çubuğu"), std::string::npos) << first;
}

} // namespace
