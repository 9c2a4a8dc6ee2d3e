// Level 33 as a player meets it: lights on, the car takes the lanterns on the outside of the
// gorge road's bends and jumps each ravine on its lantern's side, eight points in all; a jump
// too slow falls into the ravine, a crash whose Retry starts afresh from 0; a jump on the
// wrong half of the ramp passes the lantern by.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level33.h"

namespace {

struct Level33 : progression::testing::LevelTest<33> {
    host::Vec3 car() { return g.at("Car").transform().position(); }
};

TEST_F(Level33, IsWonByEveryLanternOnTheBendsAndOverTheRavines) {
    const int frames = progression::testing::winLevel33(g);
    ASSERT_GT(frames, 0) << "score " << points() << ", " << where("Car");
    g.frames(60);
    EXPECT_EQ(points(), 8);
    expectWon(frames);
}

TEST_F(Level33, AJumpOnTheWrongHalfOfTheRampPassesItsLanternBy) {
    pilot.start();
    pilot.drive({{{0, 0, 10}, 10}, {{6.5f, 0, 25}, 8, 2}, {{8, 0, 42}, 9}, {{9.5f, 0, 62}, 14, 2},
                 {{9.5f, 0, 86}, 14, 2}, {{8, 0, 100}, 8}},
                3000);
    pilot.coast(100);
    EXPECT_FALSE(crashed()) << "landed on the road, at " << car().x << ", " << car().z;
    EXPECT_EQ(points(), 1) << "the bend's lantern only";
    EXPECT_FALSE(g.frozen("Lantern2"));
}

TEST_F(Level33, TooSlowAtARampIsAFallIntoTheRavineAndRetryStartsFromNothing) {
    pilot.start();
    pilot.drive({{{0, 0, 10}, 10}, {{6.5f, 0, 25}, 8, 2}, {{8, 0, 42}, 6}, {{6.5f, 0, 62}, 6, 2},
                 {{6.5f, 0, 90}, 6, 2}},
                3000, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(expectCrashed(where("Car")));
    EXPECT_EQ(points(), 1);
    retryFromCrash();
    EXPECT_EQ(points(), 0) << "a retry starts from no points";
    EXPECT_FALSE(g.frozen("Lantern1"));
    expectNothingOpened();
}

} // namespace
