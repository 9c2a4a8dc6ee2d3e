// Level 22 as a player meets it: the backhoe loader backs up the ramp onto the quarry bench and
// stops in the bay, then the arm scoops rocks from the bunker, lifts them high over the tall
// hopper's rim and tips them in; four in win the level and open level 23. Off the bench is a
// crash, and Retry clears the count and starts the level afresh.
#include <algorithm>
#include <cstdio>

#include "progression/pilot.h"

namespace {

using progression::testing::Game;
using progression::testing::Pilot;

struct Level22 : progression::testing::MachineLevel {
    void SetUp() override {
        g.scene("level22", "level22.yaml");
        g.start("level22");
    }
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
    // Backs up the ramp, arm first, and eases into the bay at the top.
    int reverseIntoBay(Pilot& pilot) {
        const int f = pilot.drive({{{0, 0, 26}, -2.5f, 1}, {{0, 0, 12}, -2.5f, 1}, {{0, 0, 2}, -2, 1},
                                   {{0, 0, -1}, -1, 0.3f}},
                                  3000);
        pilot.coast(100);
        frames += 225 + std::max(f, 0);
        return f;
    }
    // From any pose: boom up, stick out, bucket curled in and then opened to face the machine.
    void ready(int stickBack) {
        hold("BoomSag", 300);
        hold("StickSag", 300);
        if (stickBack) hold("StickSol", stickBack);
        hold("BucketSol", 400);
        hold("BucketSag", 175);
    }
    // Down behind the rocks, pulled in through them, curled, and lifted clear of the bunker.
    void scoop() {
        hold("BoomSol", 320);
        hold("StickSol", 120);
        hold("BucketSol", 160);
        hold("BoomSag", 120);
    }
    // Lifted again above the hopper's tall rim, swung right over it, tipped out, and back.
    void dump(bool liftHigh = true) {
        if (liftHigh) hold("BoomSag", 120);
        hold("SwingSag", 230);
        hold("BucketSag", 200);
        play(50);
        hold("SwingSol", 230);
    }
};

TEST_F(Level22, IsWonByReversingIntoTheBayAndLiftingFourRocksOverTheTallHopper) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    ASSERT_GT(reverseIntoBay(pilot), 0) << "the machine reached the bay";
    const host::Vec3 p = at("Excavator");
    EXPECT_NEAR(p.z, -1, 0.6f) << "stopped in the bay";
    EXPECT_GT(p.y, 1.6f) << "up on the bench";
    const int stickBack[] = {0, 40, 80, 20, 60};
    for (int round = 0; round < 5 && delivered() < 4; ++round) {
        ready(stickBack[round]);
        scoop();
        dump();
    }
    play(10);
    EXPECT_EQ(delivered(), 4);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level23=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 22 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level22, AScoopSwungOverAtTheHeightOfTheLowHopperHitsTheTallRim) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    ASSERT_GT(reverseIntoBay(pilot), 0);
    ready(0);
    scoop();
    dump(false);
    play(50);
    EXPECT_EQ(delivered(), 0) << "the bucket met the hopper's wall instead of its mouth";
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
}

TEST_F(Level22, OffTheBenchIsACrashAndRetryClearsTheCountAndStartsAfresh) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    ASSERT_GT(reverseIntoBay(pilot), 0);
    ready(0);
    scoop();
    dump();
    ASSERT_GT(delivered(), 0);
    // Forwards off the bench's left side.
    pilot.drive({{{-2, 0, 6}, 3, 1}, {{-9, 0, 8}, 3, 1}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.frozen("Excavator"));
    EXPECT_FALSE(g.canvasOn("Hud"));

    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level22");
    EXPECT_EQ(delivered(), 0) << "a retry starts from an empty hopper";
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_NEAR(at("Excavator").z, 32, 0.2f) << "back at the foot of the ramp";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}


} // namespace
