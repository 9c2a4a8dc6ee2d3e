// Level 35 as a player meets it: the truck brings the five crates on its trailer over the hill
// and the logs into the barn at a careful pace; down the hill at speed and a hard stop throw
// crates off; off the hill is a crash whose Retry starts afresh from 0 with the load back on.
#include <cmath>

#include "progression/tests/level_test.h"
#include "progression/tests/routes_level35.h"

namespace {

struct Level35 : progression::testing::LevelTest<35> {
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
    ASSERT_GT(frames, 0) << "score " << points() << ", truck at " << at("Truck").z << ", crates on the bed "
                         << onBed();
    g.frames(60);
    EXPECT_EQ(points(), 5);
    expectWon(frames);
}

TEST_F(Level35, DownTheHillAtSpeedAndAHardStopThrowTheLoadOff) {
    pilot.start();
    // Down the far side at 12 m/s and a hard stop for the logs at its foot.
    pilot.drive({{{0, 0, 20}, 5}, {{0, 0, 90}, 12}, {{0, 0, 128}, 3}}, 3000);
    pilot.coast(150);
    const int left = onBed();
    EXPECT_LT(left, 5) << "truck at " << at("Truck").z;
    // On into the barn with what stayed on: not the whole load, not won.
    pilot.drive({{{0, 0, 156}, 2.5f}, {{0, 0, 190}, 3, 1}}, 3000);
    pilot.coast(100);
    EXPECT_LT(points(), 5);
    EXPECT_FALSE(won());
}

TEST_F(Level35, OffTheHillIsACrashAndRetryStartsAgainFromNoPoints) {
    pilot.start();
    pilot.drive({{{0, 0, 20}, 5}, {{0, 0, 58}, 4}, {{12, 0, 70}, 4}}, 3000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry(where("Truck")));
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(onBed(), 5) << "the load back on the trailer";
    expectNothingOpened();
}

} // namespace
