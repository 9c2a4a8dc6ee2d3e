// Level 32 as a player meets it: the truck backs its trailer into each of the depot's three docks
// in turn, each buffer pushed onto its plate scoring a point once; nosing the truck into a dock
// scores nothing, and the frozen canal past the yard is a crash whose Retry starts from 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level32.h"

namespace {

struct Level32 : progression::testing::LevelTest<32> {
    host::Vec3 at(const char* path) { return g.at(path).transform().position(); }
};

TEST_F(Level32, IsWonByBackingTheTrailerIntoEachDockInTurn) {
    const int frames = progression::testing::winLevel32(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", " << where("Trailer");
    g.frames(60);
    EXPECT_EQ(points(), 3);
    expectWon(frames);
}

TEST_F(Level32, TheTruckNosedIntoADockMeetsTheCanopyAndScoresNothing) {
    pilot.start();
    g.tap("Hud/Hitch"); // the trailer left where it stands
    pilot.drive({{{-24, 0, 18}, 4, 2},
                 {{-16, 0, 28}, 4, 2},
                 {{-6, 0, 22}, 4, 2},
                 {{-10, 0, 6}, 4, 2},
                 {{-12, 0, -6}, 4, 1},
                 {{-12, 0, -34}, 3, 1}},
                3000);
    pilot.coast(100);
    EXPECT_LT(at("Truck").z, -19.5f) << "into the dock, x " << at("Truck").x;
    EXPECT_GT(at("Truck").z, -22.0f) << "the cab stops at the canopy";
    EXPECT_EQ(points(), 0);
    EXPECT_FALSE(g.frozen("Dock1/Buffer"));
    EXPECT_FALSE(won());
}

TEST_F(Level32, ADockScoresOnceAndTheIceIsACrashWhoseRetryStartsFromNothing) {
    using progression::testing::backTrailerAlong;
    pilot.start();
    pilot.drive({{{-24, 0, 8}, 5, 2}, {{-18, 0, 18}, 5, 2}, {{-12, 0, 26}, 4, 2}, {{-12, 0, 32}, 3, 2}}, 3000);
    ASSERT_GT(backTrailerAlong(g, -12, -32.5f, -2, 4000, [&] { return points() == 1; }), 0);
    // Out and back into the same dock: its buffer stays where it scored, frozen.
    pilot.drive({{{-12, 0, 0}, 5, 2}, {{-12, 0, 30}, 4, 2}}, 3000);
    EXPECT_TRUE(g.frozen("Dock1/Buffer"));
    EXPECT_GE(backTrailerAlong(g, -12, -31.5f, -2, 4000), 0);
    pilot.coast(100);
    EXPECT_EQ(points(), 1) << "a dock scores once";
    // Then on across the yard and out onto the canal's ice.
    pilot.drive({{{-12, 0, 10}, 6, 2}, {{-12, 0, 60}, 6, 2}}, 3000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.frozen("Dock1/Buffer"));
    expectNothingOpened();
}

} // namespace
