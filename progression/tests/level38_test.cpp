// Level 38 as a player meets it: the truck pulls its trailer into the first yard's dock and lets
// it go there, backs onto the trailer parked in the yard and hitches it, tows it along the bends
// between the frozen ponds to the next yard's dock, and so on, three trailers docked in all; the
// ice of a pond is a crash, and Retry starts afresh from a score of 0.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level38.h"

namespace {

using progression::testing::Pilot;

struct Level38 : progression::testing::LevelTest<38> {
    host::Vec3 at(const std::string& path) { return g.at(path).transform().position(); }
    // Up the road, the first trailer docked (a point), and let go.
    void dockTheFirst(Pilot& pilot) {
        pilot.start();
        pilot.drive({{{0, 0, 28}, 6, 2}, {{10, 0, 42}, 4, 1.5f}, {{10, 0, 54}, 3, 1}}, 3000);
        pilot.coast(50);
        ASSERT_EQ(points(), 1);
        g.tap("Hud/Hitch");
    }
};

TEST_F(Level38, IsWonByDockingEachTrailerAndHitchingTheNext) {
    const int frames = progression::testing::winLevel38(g);
    ASSERT_GT(frames, 0) << "not won in time";
    EXPECT_EQ(points(), 3) << "exactly the target when the panel comes";
    g.frames(60);
    for (int n = 1; n <= 3; ++n) {
        const std::string trailer = "Trailer" + std::to_string(n);
        EXPECT_TRUE(g.frozen(trailer)) << trailer << " stays in its dock";
        EXPECT_NEAR(at(trailer).x, 10, 1.2f) << trailer << " is in a dock's lane";
    }
    expectWon(frames);
}

TEST_F(Level38, TheHitchTakesUpOnlyATrailerWithinReach) {
    ASSERT_NO_FATAL_FAILURE(dockTheFirst(pilot));
    // Stopped ahead of the parked trailer, a truck's length short of it: the Hitch does nothing.
    pilot.drive({{{6, 0, 76}, 4, 1.5f}, {{4, 0, 84}, 3, 1}}, 2000);
    pilot.coast(50);
    g.tap("Hud/Hitch");
    pilot.drive({{{4, 0, 100}, 3, 2}}, 1000);
    EXPECT_NEAR(at("Trailer2").z, 66, 0.3f) << "the parked trailer stayed";
    EXPECT_TRUE(g.frozen("Trailer1"));
    EXPECT_EQ(points(), 1);
}

TEST_F(Level38, ThePondsIceIsACrashAndRetryStartsAgainFromNoPoints) {
    ASSERT_NO_FATAL_FAILURE(dockTheFirst(pilot));
    // Down the road and straight on where it bends, onto the first pond.
    pilot.drive({{{2, 0, 90}, 6, 2}, {{0, 0, 100}, 6, 2}, {{-12, 0, 125}, 6}}, 2000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.frozen("Trailer1")) << "the first trailer is back behind the truck";
    expectNothingOpened();
}

} // namespace
