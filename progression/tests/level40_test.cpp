// Level 40 as a player meets it: the truck tows its trailer with four loose drums on the flatbed
// along the narrow causeway to the harbour, gently enough that none is thrown off, down the
// quay's lane between the container stacks and in to the bay's buffer, where the four drums
// score the four points that win and open the last level. Taken at speed, the first bends throw
// the drums into the sea, and the HUD's Retry starts afresh from 0 with the drums back on board;
// straight on at the first bend is a fall, a crash whose Retry also starts from 0.
#include <cmath>


#include "progression/tests/level_test.h"
#include "progression/tests/routes_level40.h"

namespace {

using progression::SumScore;

const char* const kDrums[] = {"Barrel1", "Barrel2", "Barrel3", "Barrel4"};

struct Level40 : progression::testing::LevelTest<40> {
    host::Vec3 at(const std::string& p) { return g.at(p).transform().position(); }
    // Drums still riding the flatbed: within its length behind the trailer's axle, above its deck.
    int drumsAboard() {
        const host::Vec3 t = at("Trailer");
        int n = 0;
        for (const char* d : kDrums) {
            const host::Vec3 p = at(d);
            const float dx = p.x - t.x, dz = p.z - t.z;
            if (std::sqrt(dx * dx + dz * dz) < 6 && p.y > t.y) ++n;
        }
        return n;
    }
};

TEST_F(Level40, IsWonByTakingTheDrumsGentlyAlongTheCausewayIntoTheBay) {
    const int frames = progression::testing::winLevel40(g);
    ASSERT_GT(frames, 0) << "the rig stands at z " << at("Truck").z << " with " << SumScore::Score() << " points";
    EXPECT_EQ(drumsAboard(), 4);
    g.frames(150);
    EXPECT_EQ(SumScore::Score(), 4) << "each drum counts once, so the score cannot pass the target";
    expectWon(frames);
}

TEST_F(Level40, TakenAtSpeedTheBendsThrowTheDrumsOffAndRetryPutsThemBack) {
    pilot.start();
    const host::Vec3 start = at("Barrel1");
    // The first bends at 10 m/s: the rig stays on the road, the drums do not stay on the rig.
    pilot.drive({{{0, 0, 24}, 11, 3}, {{-14, 0, 50}, 10, 3}, {{-14, 0, 74}, 10, 3}, {{6, 0, 98}, 6, 3}}, 2000,
                [&] { return crashed(); });
    ASSERT_FALSE(crashed());
    EXPECT_LT(drumsAboard(), 4) << "a drum went over the side";
    EXPECT_GT(at("Truck").z, 90.0f) << "the rig itself made the bends";

    g.tap("Hud/Retry");
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "level40");
    EXPECT_EQ(SumScore::Score(), 0);
    EXPECT_EQ(drumsAboard(), 4);
    EXPECT_NEAR(at("Barrel1").z, start.z, 0.2f) << "the drums are back on the flatbed at the start";
    expectNothingOpened();
}

TEST_F(Level40, StraightOnAtTheFirstBendIsAFallAndRetryStartsFromNoPoints) {
    pilot.start();
    SumScore::Add(1); // a point left over would be cleared by the retry
    pilot.drive({{{0, 0, 24}, 8, 3}, {{0, 0, 80}, 8, 3}}, 1500, [&] { return crashed(); });
    ASSERT_NO_FATAL_FAILURE(crashThenRetry());
    EXPECT_EQ(SumScore::Score(), 0) << "a retry starts from no points";
    EXPECT_LT(at("Truck").z, 0.0f) << "back at the start";
    expectNothingOpened();
}

} // namespace
