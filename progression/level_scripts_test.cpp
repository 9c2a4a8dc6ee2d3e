// The level scripts on one small scene with real triggers; frames of exactly 0.02 s, so the
// seconds of the sequences fall on whole frames.
#include "progression/level_scripts.h"

#include "progression/test_game.h"

namespace {

using progression::testing::Game;

// Frames per second: 1 / 0.02 = 50, so a wait of 5 s spans 250 frames.
constexpr int kPerSecond = 50;

struct Scripts {
    Game g;
    // Starting the scene has already run onCreated, but no first frame yet. The target is set in
    // that gap because onFirstFrame makes the first comparison with it. Each test then runs the
    // first frame itself.
    explicit Scripts(int32_t target = 3) {
        g.scene("scripts", "tests/progression/scripts.yaml");
        g.start("scripts");
        g.get<progression::counter>("Bin")->sayi = target;
    }
    // Moves a rock (or the stone) into a trigger; the contact begins in the next fixed step.
    void into(const std::string& what, const std::string& trigger) {
        host::Vec3 at = g.at(trigger).transform().position();
        // Static, so the offset carries on from call to call and from test to test. Successive
        // calls use 0.5, 1.0, 1.5, 2.0, then 0 and round again, so a trigger has to be wide enough
        // to take a rock 2.0 off its centre along x.
        static float spread = 0;
        spread = spread > 1.5f ? 0 : spread + 0.5f; // rocks side by side, not inside each other
        g.moveTo(what, {at.x + spread, at.y, at.z});
        g.frames(1);
    }
    // Lifts the object far above the scene and runs a frame, so that it has left the trigger
    // before the next one goes in.
    void away(const std::string& what) {
        g.moveTo(what, {0, 50, 0});
        g.frames(1);
    }
    // Reads the object's own switch, whatever the state of its parents.
    bool on(const std::string& path) { return g.at(path).activeSelf(); }
    std::string countText() { return host::ui::labelOf(g.at("Ui/Count")).text(); }
    // The next stage: prompts gone, the stage and its panel up.
    bool stageOpen() {
        return !on("Prompts/GetThese") && !on("Prompts/InHere") && on("Stage/GetIn") && on("Stage/Arrows") &&
               g.canvasOn("TruckPanel");
    }
};

TEST(Counter, HidesTheStageAtCreationAndEmptiesTheWinTextAtTheFirstFrame) {
    Scripts s;
    EXPECT_FALSE(s.on("Stage/GetIn"));
    EXPECT_FALSE(s.on("Stage/Arrows"));
    EXPECT_FALSE(s.on("Stage/Later"));
    EXPECT_FALSE(s.g.canvasOn("TruckPanel"));
    // The scene's own text is still there, which shows that emptying it belongs to the first frame
    // and not to creation.
    EXPECT_EQ(host::ui::labelOf(s.g.at("Ui/Win")).text(), "you win");
    s.g.frames(1);
    EXPECT_EQ(host::ui::labelOf(s.g.at("Ui/Win")).text(), "");
    EXPECT_EQ(s.countText(), "Count: 0");
    EXPECT_EQ(s.g.errors(), std::vector<std::string>{});
}

TEST(Counter, TheThirdRockOpensTheStageAndItsSequenceRunsAtFiveAndSixSeconds) {
    Scripts s(3);
    s.g.frames(1);
    s.into("Rock1", "Bin");
    s.into("Rock2", "Bin");
    EXPECT_EQ(s.countText(), "Count: 2");
    EXPECT_FALSE(s.stageOpen());
    EXPECT_TRUE(s.on("Prompts/GetThese"));
    s.into("Rock3", "Bin");
    EXPECT_EQ(s.countText(), "Count: 3");
    EXPECT_TRUE(s.stageOpen());
    EXPECT_EQ(s.g.info(), (std::vector<std::string>{"çarptı", "çarptı", "çarptı"}));

    // One frame has passed since the third rock entered.
    s.g.frames(5 * kPerSecond - 2);
    // 1 + 248 = 249 frames, or 4.98 s since the entry. Two more make 5.02 s, and a further 50 make
    // 6.02 s, just past the second step.
    EXPECT_FALSE(s.on("Stage/Later")) << "not before 5 s";
    EXPECT_TRUE(s.on("Stage/OnTruck"));
    s.g.frames(2);
    EXPECT_TRUE(s.on("Stage/Later"));
    EXPECT_TRUE(s.on("Stage/OnTruck")) << "not before 6 s";
    s.g.frames(1 * kPerSecond);
    EXPECT_FALSE(s.on("Stage/OnTruck"));
}

TEST(Counter, OtherObjectsNeitherCountNorLog) {
    // A target of 1 makes a single wrongly counted entry open the stage.
    Scripts s(1);
    s.g.frames(1);
    s.into("Stone", "Bin");
    // The same rock under another tag is ignored, so it is the tag that decides and not the
    // object's name.
    s.g.at("Rock1").setTag("Kaya");
    s.into("Rock1", "Bin");
    EXPECT_EQ(s.countText(), "Count: 0");
    EXPECT_FALSE(s.stageOpen());
    EXPECT_EQ(s.g.info(), std::vector<std::string>{});
}

TEST(Counter, ATargetOfZeroOpensTheStageAtTheFirstFrame) {
    // 0 < 0 is false, so the SetCountText call in onFirstFrame goes straight on to open the stage
    // with no rock in the bin.
    Scripts s(0);
    s.g.frames(1);
    EXPECT_EQ(s.countText(), "Count: 0");
    EXPECT_TRUE(s.stageOpen());
    s.g.frames(5 * kPerSecond);
    EXPECT_TRUE(s.on("Stage/Later"));
}

TEST(Counter, EveryRockPastTheTargetOpensThePanelAgainAndStartsAnotherSequence) {
    Scripts s(1);
    s.g.frames(1);
    s.into("Rock1", "Bin");
    ASSERT_TRUE(s.stageOpen());
    s.g.frames(7 * kPerSecond); // the first sequence has shown one object and hidden the other
    ASSERT_TRUE(s.on("Stage/Later"));
    ASSERT_FALSE(s.on("Stage/OnTruck"));
    // The button closes the panel alone; the other stage objects stay up.
    s.g.tap("TruckPanel/okey");
    EXPECT_FALSE(s.g.canvasOn("TruckPanel"));

    // Put both back as they were to watch the second sequence do its work again.
    s.g.at("Stage/Later").setActive(false);
    s.g.at("Stage/OnTruck").setActive(true);
    s.into("Rock2", "Bin");
    EXPECT_EQ(s.countText(), "Count: 2");
    EXPECT_TRUE(s.g.canvasOn("TruckPanel"));
    // With the frame run by into this makes 251 frames since the second rock, and the 50 below
    // bring it to 301, past 6 s.
    s.g.frames(5 * kPerSecond);
    EXPECT_TRUE(s.on("Stage/Later"));
    s.g.frames(1 * kPerSecond);
    EXPECT_FALSE(s.on("Stage/OnTruck"));
}

TEST(Counter, TheCountStartsAgainWithEveryLoad) {
    Scripts s(2);
    s.g.frames(1);
    s.into("Rock1", "Bin");
    ASSERT_EQ(s.countText(), "Count: 1");
    ASSERT_TRUE(s.g.e().loadSceneNow("scripts"));
    // The load built a new component, so the target given by the constructor is gone and has to be
    // set again before the first frame.
    s.g.get<progression::counter>("Bin")->sayi = 2;
    s.g.frames(1);
    EXPECT_EQ(s.countText(), "Count: 0");
    s.into("Rock1", "Bin");
    EXPECT_EQ(s.countText(), "Count: 1");
    EXPECT_FALSE(s.stageOpen());
}

TEST(DelayedActivation, ShowsItsObjectSixSecondsAfterTheFirstRock) {
    Scripts s;
    EXPECT_FALSE(s.on("Shown"));
    s.g.frames(1);
    s.into("Stone", "Pad");
    EXPECT_EQ(s.g.info(), std::vector<std::string>{});
    s.into("Rock1", "Pad"); // the contact began in the frame just run
    EXPECT_EQ(s.g.info(), std::vector<std::string>{"çarptı"});
    // Counted from the first rock, this ends at frame 100, and the second rock enters in frame
    // 101. The next 198 frames reach 299, or 5.98 s, and two more pass 6 s. Had the second entry
    // restarted the wait, the object would still be hidden then.
    s.g.frames(2 * kPerSecond - 1);
    s.into("Rock2", "Pad");
    EXPECT_EQ(s.g.info(), (std::vector<std::string>{"çarptı", "çarptı"}));
    s.g.frames(4 * kPerSecond - 2);
    EXPECT_FALSE(s.on("Shown")) << "not before 6 s";
    s.g.frames(2);
    EXPECT_TRUE(s.on("Shown"));
    s.g.frames(3 * kPerSecond); // the second sequence shows it again at 8 s, no change
    EXPECT_TRUE(s.on("Shown"));
    EXPECT_EQ(s.g.errors(), std::vector<std::string>{});
}

TEST(RedCounter, GrowsBySixPerEntryAcrossARestartAndStartsAgainAfterDelete) {
    Scripts s;
    s.g.frames(1);
    s.into("Stone", "Red"); // any object counts
    s.away("Stone");
    s.into("Rock1", "Red");
    EXPECT_EQ(s.g.info(), (std::vector<std::string>{"6", "12"}));
    EXPECT_EQ(s.g.stored("red count whatever"), 12);

    s.g.start("scripts"); // the game is quit and started again on the same data
    s.g.frames(1);
    s.into("Rock2", "Red");
    // Only the new run's line is in the log; 18 is the stored 12 plus 6.
    EXPECT_EQ(s.g.info(), std::vector<std::string>{"18"});
    EXPECT_EQ(s.g.stored("red count whatever"), 18);

    s.g.e().store().deleteAll();
    // Wiping the store is not enough, since the component adds to the total it holds in memory.
    // The load makes a new one, whose first frame reads 0.
    ASSERT_TRUE(s.g.e().loadSceneNow("scripts"));
    s.g.frames(1);
    s.into("Rock3", "Red");
    EXPECT_EQ(s.g.stored("red count whatever"), 6);
}

TEST(RedCounter, ATotalAtTheTopOfItsRangeWrapsAroundAsTheScoreDoes) {
    Scripts s;
    // Written before the first frame, which is when the component reads it. 2147483645 + 6 is
    // 2147483651, and less 2^32 that is -2147483645; the second entry adds 6 to reach -2147483639.
    s.g.e().store().write("red count whatever", 2147483645); // 2^31 - 3
    s.g.frames(1);
    s.into("Stone", "Red");
    s.away("Stone");
    s.into("Rock1", "Red");
    EXPECT_EQ(s.g.info(), (std::vector<std::string>{"-2147483645", "-2147483639"}));
    EXPECT_EQ(s.g.stored("red count whatever"), -2147483639);
}

TEST(ContentGroups, OnlyFlagsHoldingExactlyOneSwitchTheirGroupOn) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> flags;
        std::vector<int> on;
    };
    // The empty case also shows that the scene itself starts with the groups hidden. level14on
    // lies past the last group, so it must change nothing.
    const std::vector<Case> cases = {
        {"no flags", {}, {}},
        {"flags of 2 and -1", {{"level4on", 2}, {"level5on", -1}}, {}},
        {"flags 3 and 11", {{"level3on", 1}, {"level11on", 1}}, {3, 11}},
        {"the first and the last", {{"level1on", 1}, {"level13on", 1}, {"level14on", 1}}, {1, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game per case, so that no flag carries over from the one before.
        Game g;
        g.scene("scripts", "tests/progression/scripts.yaml");
        g.start("scripts");
        for (const auto& [key, value] : c.flags)
            g.e().store().write(key, value);
        // The flags are read once, in the first frame, so they have to be in the store before it
        // runs.
        g.frames(1);
        std::vector<int> on;
        for (int n = 1; n <= 13; ++n)
            if (g.at("Content/Group" + std::to_string(n)).activeSelf()) on.push_back(n);
        EXPECT_EQ(on, c.on);
    }
}

} // namespace
