// What every level of the game must hold, checked over each level that has a scene file: it
// loads without an error, keeps its heads-up Start at Hud/Start, and is not won by a player who
// only starts the engine and lets 4,000 frames pass, nor by one who does nothing at all.
#include <filesystem>

#include "progression/catalogue.h"
#include "progression/score.h"
#include "progression/test_game.h"

namespace {

using progression::testing::Game;

class EveryLevel : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        level = progression::levelName(GetParam());
    }
    // Nothing was won: no unlock, no finish panel, no count or score.
    void expectNotWon(Game& g) {
        EXPECT_EQ(g.e().sceneName(), level);
        EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
        if (!g.e().world().findByPath("FinishPanel").unset()) {
            EXPECT_FALSE(g.canvasOn("FinishPanel"));
        }
        EXPECT_EQ(g.stored("toplammsayi"), 0);
        EXPECT_EQ(progression::SumScore::Score(), 0);
        EXPECT_EQ(g.errors(), std::vector<std::string>{});
    }
    std::string level;
};

TEST_P(EveryLevel, IsNotWonByOnlyTappingStart) {
    Game g;
    g.scene(level, level + ".yaml");
    g.start(level);
    ASSERT_FALSE(g.e().world().findByPath("Hud/Start").unset()) << "every level's Start is at Hud/Start";
    g.tap("Hud/Start");
    g.frames(4000, 1.0f / 60);
    expectNotWon(g);
}

TEST_P(EveryLevel, IsNotWonWithNoInputAtAll) {
    Game g;
    g.scene(level, level + ".yaml");
    g.start(level);
    g.frames(4000, 1.0f / 60);
    expectNotWon(g);
}

// The numbers of the levels whose scene files exist.
std::vector<int> builtLevels() {
    std::vector<int> out;
    for (int n = 1; n <= 41; ++n)
        if (std::filesystem::exists(progression::testing::sourceAssets() / "scenes" /
                                    (progression::levelName(n) + ".yaml")))
            out.push_back(n);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(builtLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });

} // namespace
