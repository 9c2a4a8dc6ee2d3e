// Level 13, loading the lorry, played through the backhoe's heads-up buttons alone: the bucket
// scoops rocks from the bunker, carries them up over the lorry's high sides and tips them into
// its body; five in win the level and open level 14.
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level13.h"

namespace {

constexpr const char* kBucket = "Excavator/Swing/Boom/Stick/Bucket";

struct Level13 : progression::testing::LevelTest<13> {
    std::vector<host::Vec3> rocks() {
        std::vector<host::Vec3> out;
        for (int i = 1; i <= 12; ++i) out.push_back(g.at("Heap/Rock" + std::to_string(i)).transform().position());
        return out;
    }
    void ready() { hands.ready(); }
    void scoop(int boomDown) { hands.scoop(boomDown, 220); }
    void dump() { hands.dump("SwingSol", "SwingSag", 260); }
};

TEST_F(Level13, TheBucketLiftsRocksOverTheLorrysSideAndTheyCountOnlyInItsBody) {
    ready();
    scoop(320);
    hold("SwingSol", 230);
    const auto swung = rocks();
    const host::Vec3 bucket = g.at(kBucket).transform().position();
    int carried = 0;
    for (const host::Vec3& r : swung)
        if (r.y > 1.5f && host::distance(r, bucket) < 1.5f) ++carried;
    EXPECT_GE(carried, 1) << "rocks ride in the bucket above the lorry's 1.45 m sides";
    EXPECT_EQ(delivered(), 0) << "nothing counts before it drops into the body";
    hold("BucketSag", 200);
    play(50);
    EXPECT_GE(delivered(), 1);
    EXPECT_FALSE(won());
}

TEST_F(Level13, ThePausePanelsRetryStartsAgainFromAnEmptyLorry) {
    ready();
    scoop(320);
    dump();
    ASSERT_GE(delivered(), 1);
    g.tap("Hud/Pause");
    g.tap("PausePanel/Retry");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level13");
    EXPECT_EQ(delivered(), 0) << "the count the lorry held is cleared";
    EXPECT_EQ(tally(), "0");
}

TEST_F(Level13, IsWonByTippingFiveRocksIntoTheLorry) {
    const int frames = progression::testing::winLevel13(g);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(delivered(), 5);
    expectWon(frames);
    leaveThroughFinish();
    EXPECT_EQ(delivered(), 0);
}

} // namespace
