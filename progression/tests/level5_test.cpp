// Level 5, the backhoe's first lesson, played through its heads-up buttons alone: the prompts
// walk through the arm's four controls in order, the bucket really scoops rocks from the heap
// and carries them to the hopper, and three rocks in win the level and open level 6.
#include <cstdio>

#include "progression/lesson.h"
#include "progression/pilot.h"

namespace {

using progression::testing::Game;

constexpr const char* kBucket = "Excavator/Swing/Boom/Stick/Bucket";

struct Level5 : progression::testing::MachineLevel {
    void SetUp() override {
        g.scene("level5", "level5.yaml");
        g.start("level5");
    }
    bool shown(const std::string& prompt) { return g.at("Hud/Lesson/" + prompt).activeInHierarchy(); }
    std::vector<host::Vec3> rocks() {
        std::vector<host::Vec3> out;
        for (int i = 1; i <= 8; ++i) out.push_back(g.at("Heap/Rock" + std::to_string(i)).transform().position());
        return out;
    }

    // The lesson as a player follows it: each control worked for two seconds, one way and back.
    void followLesson() {
        for (const char* control : {"Swing", "Boom", "Stick", "Bucket"}) {
            hold(std::string(control) + "Sol", 100);
            hold(std::string(control) + "Sag", 100);
        }
    }
    // From any pose: boom up, stick out, bucket curled in and then opened to face the machine.
    void ready(int stickBack = 0) {
        hold("BoomSag", 300);
        hold("StickSag", 300);
        if (stickBack) hold("StickSol", stickBack);
        hold("BucketSol", 400);
        hold("BucketSag", 175);
    }
    // Down behind the heap, pulled in through it and curled: what was in front of the bucket is
    // in it now.
    void scoop(int boomDown) {
        hold("BoomSol", boomDown);
        hold("StickSol", 120);
        hold("BucketSol", 160);
        hold("BoomSag", 120);
    }
    // Swung left over the hopper, tipped out, and back.
    void dump() {
        hold("SwingSol", 230);
        hold("BucketSag", 200);
        play(50);
        hold("SwingSag", 230);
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
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST_F(Level5, TheBucketScoopsRocksFromTheHeapAndCarriesThemOverToTheHopper) {
    ready();
    scoop(300);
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

TEST_F(Level5, IsWonByScoopingThreeRocksIntoTheHopperWithTheArmsButtons) {
    followLesson();
    EXPECT_TRUE(shown("Task"));
    // Each round reaches a little nearer the machine, where the last one dragged the rest.
    const int stickBack[] = {0, 40, 80, 20};
    for (int round = 0; round < 4 && delivered() < 3; ++round) {
        ready(stickBack[round]);
        scoop(320);
        dump();
    }
    play(10);
    EXPECT_EQ(delivered(), 3);
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level6=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 5 won in %d frames (%.1f s)\n", frames, frames / 50.0);
}

} // namespace
