// Level 35 as a player meets it: the truck brings the five crates on its trailer over the hill
// and the logs into the barn at a careful pace; down the hill at speed and a hard stop throw
// crates off; off the hill is a crash whose Retry starts afresh from 0 with the load back on.
#include <cmath>
#include <cstdio>

#include "progression/tests/routes_level35.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level35 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level35", "level35.yaml");
        g.start("level35");
    }
    host::Vec3 at(const char* path) { return g.at(path).transform().position(); }
    // Crates still on the trailer's bed: above it, and within its length and width.
    int onBed() {
        const host::Transform t = g.at("Trailer").transform();
        const host::Vec3 f = t.forward();
        int n = 0;
        for (const char* c : {"Crate1", "Crate2", "Crate3", "Crate4", "Crate5"}) {
            const host::Vec3 d = at(c) - t.position();
            const float along = d.x * f.x + d.z * f.z, across = d.x * f.z - d.z * f.x;
            if (d.y > 0.7f && along > -5.3f && along < 0.6f && std::abs(across) < 1.3f) ++n;
        }
        return n;
    }
};

TEST_F(Level35, IsWonByBringingTheWholeLoadIntoTheBarnSlowly) {
    const int frames = progression::testing::winLevel35(g);
    ASSERT_GT(frames, 0) << "score " << progression::SumScore::Score() << ", truck at " << at("Truck").z
                         << ", crates on the bed " << onBed();
    g.frames(60);
    EXPECT_EQ(progression::SumScore::Score(), 5);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level36=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 35 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level35, DownTheHillAtSpeedAndAHardStopThrowTheLoadOff) {
    Pilot pilot(g, "Truck");
    pilot.start();
    // Down the far side at 12 m/s and a hard stop for the logs at its foot.
    pilot.drive({{{0, 0, 20}, 5}, {{0, 0, 90}, 12}, {{0, 0, 128}, 3}}, 3000);
    pilot.coast(150);
    const int left = onBed();
    EXPECT_LT(left, 5) << "truck at " << at("Truck").z;
    // On into the barn with what stayed on: not the whole load, not won.
    pilot.drive({{{0, 0, 156}, 2.5f}, {{0, 0, 190}, 3, 1}}, 3000);
    pilot.coast(100);
    EXPECT_LT(progression::SumScore::Score(), 5);
    EXPECT_FALSE(g.canvasOn("FinishPanel"));
}

TEST_F(Level35, OffTheHillIsACrashAndRetryStartsAgainFromNoPoints) {
    Pilot pilot(g, "Truck");
    pilot.start();
    pilot.drive({{{0, 0, 20}, 5}, {{0, 0, 58}, 4}, {{12, 0, 70}, 4}}, 3000, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_TRUE(g.canvasOn("CrashPanel")) << "truck at " << at("Truck").x << ", " << at("Truck").z;
    EXPECT_TRUE(g.frozen("Truck"));
    g.tap("CrashPanel/yes");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level35");
    EXPECT_EQ(progression::SumScore::Score(), 0);
    EXPECT_EQ(onBed(), 5) << "the load back on the trailer";
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
