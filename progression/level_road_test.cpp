// The road of one level as the player takes it, through the program's own headless loop with a
// scripted input: the menu on an empty store, a refused level, level 1 won at its finish line,
// back to the menu with level 2 open; and a second run on the same data starting that way.
#include <fstream>

#include "engine/input/scripted_input.h"
#include "progression/level_select.h"
#include "progression/test_game.h"

namespace {

using progression::LevelKilitSistemi;
using progression::testing::Game;

int play(Game& g, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--data-dir", g.data().string()});
    app::ParseResult parsed = app::parseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    engine::InputScript script;
    EXPECT_TRUE(app::loadScript(parsed.line, script));
    return app::runHeadless(g.e(), parsed.line, script);
}

std::vector<bool> locked(Game& g) {
    auto* menu = g.get<LevelKilitSistemi>("Menu");
    std::vector<bool> out;
    for (const host::Image& i : menu->Leveller)
        out.push_back(i.sprite() == menu->kilittexture);
    return out;
}

TEST(LevelRoad, AScriptedRunWinsLevelOneAndTheNextRunStartsWithLevelTwoOpen) {
    Game g;
    g.scene("level1", "level1.yaml");
    const auto script = g.data().parent_path() / "road.input";
    std::ofstream(script) << "# level 2 is refused, level 1 is won, OK leads back to the menu\n"
                             "10 tap MenuCanvas/Levels/level2\n"
                             "20 tap MenuCanvas/Levels/level1\n"
                             "140 tap FinishPanel/okey\n";

    g.start("menu");
    ASSERT_EQ(play(g, {"--input", script.string()}), 0);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_EQ(g.info(), std::vector<std::string>{"level açık değil"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level2=1"});
    std::vector<bool> expected(41, true);
    expected[0] = expected[1] = false;
    EXPECT_EQ(locked(g), expected);

    g.start("menu");
    ASSERT_EQ(play(g, {"--frames", "5"}), 0);
    EXPECT_EQ(locked(g), expected);
}

} // namespace
