// Level 21 as a player meets it: the rig is driven the whole long haul, over the crests, round
// the bends, across the river and down the drop to the depot; a rig that keeps on straight at
// the first bend falls off the embankment, a crash whose Retry sends it back to the start.
#include "progression/level_scripts.h"
#include "progression/tests/level_test.h"
#include "progression/tests/routes_16_21.h"

namespace {

struct Level21 : progression::testing::LevelTest<21> {};

TEST_F(Level21, IsWonByDrivingTheWholeHaulToTheDepot) {
    const int frames = progression::testing::winLevel21(g);
    ASSERT_GT(frames, 0) << "through the depot's gate; the rig stands at z "
                         << g.at("Truck").transform().position().z;
    expectWon(frames);
}

TEST_F(Level21, StraightOnAtTheFirstBendIsAFallAndRetrySendsTheRigBack) {
    pilot.start();
    pilot.drive({{{0, 0, 30}, 9, 3}, {{0, 0, 90}, 9, 3}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_LT(g.at("Truck").transform().position().z, 0.0f) << "back at the start";
    expectNothingOpened();
}

// The masts along the haul are the level's thirteen content groups, in the order the road meets
// them. The game writes none of their flags, so a player sees them as the level authors them, all
// shown; a flag holding 1 could only show a mast the level had hidden.
TEST_F(Level21, ItsStretchMastsAreTheContentGroupsAndStandAsAuthored) {
    auto* groups = g.get<progression::levelchange>("StretchMarkers");
    ASSERT_NE(groups, nullptr);
    g.frames(1);
    for (int n = 1; n <= 13; ++n) {
        const host::Object mast = g.at("Masts/Mast" + std::to_string(n));
        EXPECT_EQ((groups->*progression::levelchange::groups()[static_cast<size_t>(n - 1)]).id(), mast.id()) << n;
        EXPECT_TRUE(mast.activeInHierarchy()) << n;
    }

    // A copy of the level with the fourth mast hidden, on a store whose flag for group 4 holds 1.
    std::string text = progression::testing::readText(progression::testing::sourceAssets() / "scenes/level21.yaml");
    const std::string mast4 = "        name: Mast4\n";
    ASSERT_NE(text.find(mast4), std::string::npos);
    text.replace(text.find(mast4), mast4.size(), mast4 + "        active: false\n");
    g.sceneText("level21", text);
    g.start("level21");
    g.frames(1);
    EXPECT_FALSE(g.at("Masts/Mast4").activeSelf()) << "no flag: as authored";
    g.e().store().write("level4on", 1);
    g.start("level21");
    g.frames(1);
    EXPECT_TRUE(g.at("Masts/Mast4").activeSelf());
}

} // namespace
