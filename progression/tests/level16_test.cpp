// Level 16 as a player meets it: the backhoe loader lowers its front loader and knocks each of
// the three stacks of crates over the pit's edge, nine points in all; the gas held straight on
// knocks in only the middle stack and takes the machine in after it, which is a crash, and
// Retry starts again from 0 points with the stacks standing as they were.
#include "progression/score.h"
#include "progression/tests/routes_16_21.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level16 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level16", "level16.yaml");
        g.start("level16");
    }
};

TEST_F(Level16, IsWonByKnockingEachStackIntoThePit) {
    const int frames = progression::testing::winLevel16(g);
    ASSERT_GT(frames, 0) << "nine points in the pit; the score was " << progression::SumScore::Score();
    RecordProperty("frames_to_win", frames);
    EXPECT_EQ(progression::SumScore::Score(), 9);
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level17=1"});
    EXPECT_FALSE(g.canvasOn("CrashPanel")) << "the machine stopped at the edge";
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level16, GasHeldStraightOnTakesTheMiddleStackAndTheMachineIntoThePit) {
    Pilot pilot(g, "Excavator");
    progression::testing::lowerLoaderAndStart(g, pilot);
    pilot.drive({{{0, 0, 60}, 4}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_GT(progression::SumScore::Score(), 0) << "the middle stack went in first";
    EXPECT_LT(progression::SumScore::Score(), 9);
    const host::Vec3 crate = g.at("LeftHigh").transform().position();

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level16");
    EXPECT_EQ(progression::SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_EQ(host::ui::labelOf(g.at("Hud/Tally/Count")).text(), "0");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(g.at("MidLow").transform().position(), host::Vec3{0, 0.6f, 24}), 0.05f)
        << "the stacks stand as authored";
    EXPECT_LT(host::distance(g.at("LeftHigh").transform().position(), crate), 0.3f);
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
