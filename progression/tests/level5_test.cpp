// Level 5, the backhoe's first lesson, played through its heads-up buttons alone: the prompts
// walk through the arm's four controls in order, the bucket really scoops rocks from the heap
// and carries them to the hopper, and three rocks in win the level and open level 6.
#include "progression/lesson.h"
#include "progression/tests/level_test.h"
#include "progression/tests/routes_level5.h"

namespace {

constexpr const char* kBucket = "Excavator/Swing/Boom/Stick/Bucket";

struct Level5 : progression::testing::LevelTest<5> {
    bool shown(const std::string& prompt) { return g.at("Hud/Lesson/" + prompt).activeInHierarchy(); }
    std::vector<host::Vec3> rocks() {
        std::vector<host::Vec3> out;
        for (int i = 1; i <= 8; ++i) out.push_back(g.at("Heap/Rock" + std::to_string(i)).transform().position());
        return out;
    }
};

TEST_F(Level5, TheLessonAsksForTheFourControlsInOrderAndMovesOnOnlyForTheOneItNames) {
    g.frames(1);
    EXPECT_TRUE(shown("Swing"));
    for (const char* other : {"Boom", "Stick", "Bucket", "Task"}) EXPECT_FALSE(shown(other)) << other;

    hold("BoomSol", 100); // the wrong control: the lesson waits for the swing
    EXPECT_TRUE(shown("Swing"));
    EXPECT_FALSE(shown("Boom"));
    hold("SwingSol", 30); // a touch is not enough: 9 degrees of the 20 asked for
    EXPECT_TRUE(shown("Swing"));

    const std::vector<std::pair<std::string, std::string>> steps = {
        {"SwingSol", "Swing"}, {"BoomSag", "Boom"}, {"StickSag", "Stick"}, {"BucketSag", "Bucket"}};
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(shown(steps[i].second));
        hold(steps[i].first, 100);
        EXPECT_FALSE(shown(steps[i].second)) << steps[i].second << " was worked for two seconds";
        const std::string next = i + 1 < steps.size() ? steps[i + 1].second : "Task";
        EXPECT_TRUE(shown(next)) << next;
    }
    EXPECT_EQ(g.get<progression::ControlLesson>("Hud/Lesson")->step(), 4);
}

TEST_F(Level5, TheBucketScoopsRocksFromTheHeapAndCarriesThemOverToTheHopper) {
    hands.ready();
    hands.scoop(300, 120);
    std::vector<int> lifted;
    const auto up = rocks();
    for (size_t i = 0; i < up.size(); ++i)
        if (up[i].y > 1.0f) lifted.push_back(static_cast<int>(i));
    ASSERT_GE(lifted.size(), 2u) << "the curled bucket holds rocks above the ground";
    const host::Vec3 bucket = g.at(kBucket).transform().position();
    for (int i : lifted) EXPECT_LT(host::distance(up[static_cast<size_t>(i)], bucket), 1.5f) << "rock " << i + 1;

    hold("SwingSol", 230);
    const auto swung = rocks();
    int carried = 0;
    for (int i : lifted)
        if (swung[static_cast<size_t>(i)].y > 1.0f && swung[static_cast<size_t>(i)].x < -2) ++carried;
    EXPECT_GE(carried, 1) << "a rock in the bucket swings round with the arm";
    EXPECT_EQ(delivered(), 0) << "nothing counts before it drops into the hopper";
}

TEST_F(Level5, ThePausePanelsRetryStartsAgainFromAnEmptyHopper) {
    hands.ready(60);
    hands.scoop(300, 120);
    hands.dump("SwingSol", "SwingSag", 230);
    ASSERT_GE(delivered(), 1);
    ASSERT_FALSE(won());
    g.tap("Hud/Pause");
    g.tap("PausePanel/Retry");
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level5");
    EXPECT_EQ(delivered(), 0) << "the rocks are back on the heap, so what the hopper held is cleared";
}

TEST_F(Level5, IsWonByScoopingThreeRocksIntoTheHopperWithTheArmsButtons) {
    const int frames = progression::testing::winLevel5(g);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(g.get<progression::ControlLesson>("Hud/Lesson")->step(), 4) << "the lesson was followed to its end";
    EXPECT_EQ(delivered(), 3);
    expectWon(frames);
}

} // namespace
