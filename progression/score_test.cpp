// The score, its completion, the crash panel and the adverts, on a small points level with
// real physics and the store in a temporary folder.
#include "progression/score.h"

#include "progression/crash.h"
#include "progression/test_game.h"

namespace {

using progression::SumScore;
using progression::testing::Game;

// Runs one small points scene under whatever scene name a test asks for, so the same objects can
// stand in for level1, level40 or freedrive. The sum pointer belongs to a single load of the
// scene: after a reload, configure has to run again before sum is used.
struct Points {
    Game g;
    SumScore* sum = nullptr;
    // The defaults make an exact win: two pickups of 5 points against a target of 10.
    explicit Points(const std::string& scene = "level1", int32_t target = 10, int32_t points = 5) {
        // The name has to be tied to the points file before load starts the scene by that name.
        g.scene(scene, "tests/progression/points.yaml");
        load(scene, target, points);
    }
    void load(const std::string& scene, int32_t target, int32_t points) {
        g.start(scene);
        configure(target, points);
    }
    // Overwrites the target and points that the scene file gave. A reload creates the components
    // anew with their authored values, so tests that go on playing after one call this again.
    void configure(int32_t target, int32_t points) {
        sum = g.get<SumScore>("Car");
        sum->levelsayisi = target;
        for (const char* p : {"Pickup1", "Pickup2"})
            g.get<progression::score>(p)->points = points;
    }
    void score(const std::string& pickup) {
        g.moveTo(pickup, {0, 0, 20});
        // The contact is scored in the first frame; the second gives SumScore::onFrame a turn to
        // compare the new score with the target.
        g.frames(2);
    }
    void crash() {
        g.moveTo("Car", {0, 0, -20});
        g.frames(2);
    }
    // A win has to show in all of these at once: the panel on, the four canvases that SumScore
    // names off, and the car frozen.
    bool finished() {
        return g.canvasOn("FinishPanel") && !g.canvasOn("Hud") && !g.canvasOn("Dual") &&
               !g.canvasOn("Onde") && !g.canvasOn("Arkada") && g.frozen("Car");
    }
    int adverts() { return g.e().advertRequests(); }
    // The desktop's house advert covers the screen for a few seconds and takes the first tap;
    // the player waits it out before pressing a panel's button.
    void waitOutAdvert() { g.frames(5 * 50); }
};

TEST(Score, AddLogsTheAmountAndWhetherItWasAddedOrRemoved) {
    struct Case {
        int32_t amount;
        bool subtract;
        const char* line;
        int32_t scoreAfter;
    };
    // Zero is logged as removed because Add tests for more than 0. The subtract cases show the
    // negated amount, since Subtract goes through Add: 4 gives "-4 points removed" and -2 gives "2
    // points added".
    const std::vector<Case> cases = {
        {5, false, "5 points added", 5},   {-3, false, "-3 points removed", -3},
        {0, false, "0 points removed", 0}, {4, true, "-4 points removed", -4},
        {-2, true, "2 points added", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new game for each case starts the score at 0, so scoreAfter is the effect of that one
        // call.
        Points p;
        if (c.subtract)
            SumScore::Subtract(c.amount);
        else
            SumScore::Add(c.amount);
        EXPECT_EQ(p.g.info(), std::vector<std::string>{c.line});
        EXPECT_EQ(SumScore::Score(), c.scoreAfter);
    }
}

TEST(Score, TwoPickupsOfFiveMeetTheTargetOfTen) {
    Points p;
    p.g.frames(1);
    EXPECT_FALSE(p.g.canvasOn("FinishPanel"));
    p.score("Pickup1");
    EXPECT_EQ(SumScore::Score(), 5);
    EXPECT_FALSE(p.finished());
    p.score("Pickup2");
    EXPECT_EQ(SumScore::Score(), 10);
    EXPECT_TRUE(p.finished());
    EXPECT_TRUE(p.g.canvasOn("Adam")) << "only the crash panel hides the driver's canvas";
    EXPECT_EQ(p.g.unlockKeys(), std::vector<std::string>{"level2=1"});
    EXPECT_EQ(p.g.info(), (std::vector<std::string>{"5 points added", "5 points added"}));
    p.g.frames(100);
    EXPECT_EQ(p.adverts(), 1) << "one advert per load of the level, however long the target holds";
}

TEST(Score, EveryLoadOfTheLevelMayAskForItsAdvertOnceMore) {
    Points p("level1", 0); // met at once, and again after each retry, which leaves the score at 0
    p.g.frames(20);
    EXPECT_EQ(p.adverts(), 1);
    p.sum->yes();
    p.g.frames(1);
    // The reload made a new SumScore whose advert flag is set again, but with the authored target.
    // Setting the target back to 0 lets the untouched score of 0 meet it a second time.
    p.configure(0, 5);
    p.g.frames(20);
    EXPECT_EQ(p.adverts(), 2);
}

TEST(Score, APickupFreezesOneSecondAfterItScored) {
    Points p;
    p.g.frames(1);
    p.g.moveTo("Pickup1", {0, 0, 20});
    p.g.frames(1);
    ASSERT_EQ(SumScore::Score(), 5);
    p.g.frames(48); // 0.98 s after the contact
    EXPECT_FALSE(p.g.frozen("Pickup1"));
    // At 50 frames a second these two frames move the time since the contact from 0.98 s to 1.02
    // s, just past the one-second wait in score::Example.
    p.g.frames(2);
    EXPECT_TRUE(p.g.frozen("Pickup1"));
    p.g.moveTo("Pickup1", {0, 0, 19});
    p.g.frames(2);
    EXPECT_EQ(SumScore::Score(), 5) << "a frozen pickup takes part in no further contact";
}

TEST(Score, AScoreThatPassesTheTargetWithoutMeetingItNeverFinishes) {
    // Two pickups of 4 make 8, and the 4 added later makes 12, so the score steps over 10 without
    // ever being equal to it.
    Points p("level1", 10, 4);
    p.g.frames(1);
    p.score("Pickup1");
    p.score("Pickup2");
    EXPECT_EQ(SumScore::Score(), 8);
    SumScore::Add(4);
    p.g.frames(5);
    EXPECT_EQ(SumScore::Score(), 12);
    EXPECT_FALSE(p.g.canvasOn("FinishPanel"));
    EXPECT_EQ(p.adverts(), 0);
    EXPECT_EQ(p.g.unlockKeys(), std::vector<std::string>{});
}

TEST(Score, TheSceneNameChoosesTheUnlockAndOutsideTheLevelsOnlyTheAdvertComes) {
    struct Case {
        std::string scene;
        std::vector<std::string> unlocked;
    };
    // The points levels end at level40, whose win opens level41. For level41 and freedrive
    // matchLevel gives 0, so onFrame returns after the advert and neither the panel, the freeze
    // nor an unlock follows.
    for (const Case& c : std::vector<Case>{
             {"level1", {"level2=1"}}, {"level40", {"level41=1"}}, {"level41", {}}, {"freedrive", {}}}) {
        SCOPED_TRACE(c.scene);
        Points p(c.scene, 0); // a target of 0 with the score at 0: met in the first frame
        p.g.frames(3);
        EXPECT_EQ(p.adverts(), 1);
        EXPECT_EQ(p.g.unlockKeys(), c.unlocked);
        EXPECT_EQ(p.finished(), !c.unlocked.empty());
        EXPECT_EQ(p.g.frozen("Car"), !c.unlocked.empty());
    }
}

TEST(Score, EscapeGoesToTheMenuAndResetsTheScoreBeforeTheTargetTest) {
    struct Case {
        const char* what;
        int32_t target;
        std::vector<std::string> unlocked;
    };
    for (const Case& c : std::vector<Case>{{"a target of 0 is met by the reset", 0, {"level6=1"}},
                                           {"a target of 7 is missed by the reset", 7, {}}}) {
        SCOPED_TRACE(c.what);
        Points p("level5", c.target);
        // The 3 points keep a target of 0 from being met in the frame before Escape. Escape then
        // sets the score to 0 and the comparison follows in the same onFrame: 0 equals 0 and wins,
        // while 0 against 7 does not. The scene is still level5 at that point, hence the unlock of
        // level6.
        SumScore::Add(3);
        p.g.frames(1);
        p.g.keyDown(host::Key::Escape);
        p.g.frames(1);
        EXPECT_EQ(p.g.e().sceneName(), "menu");
        EXPECT_EQ(SumScore::Score(), 0);
        EXPECT_EQ(p.g.unlockKeys(), c.unlocked);
        EXPECT_EQ(p.adverts(), c.target == 0 ? 1 : 0);
    }
}

TEST(Score, ThePanelsButtonsResetTheScoreAndLeave) {
    struct Case {
        const char* button;
        std::string sceneAfter;
    };
    for (const Case& c : std::vector<Case>{
             {"FinishPanel/okey", "menu"}, {"FinishPanel/no", "menu"}, {"FinishPanel/yes", "level3"}}) {
        SCOPED_TRACE(c.button);
        Points p("level3");
        p.g.frames(1);
        p.score("Pickup1");
        p.score("Pickup2");
        ASSERT_TRUE(p.finished());
        p.waitOutAdvert();
        p.g.tap(c.button);
        EXPECT_EQ(p.g.e().sceneName(), c.sceneAfter) << ::testing::PrintToString(p.g.e().log().texts());
        EXPECT_EQ(SumScore::Score(), 0);
        if (c.sceneAfter == "level3") {
            // The level starts over as authored, its panel hidden and its advert due again.
            p.configure(10, 5);
            p.g.frames(1);
            EXPECT_FALSE(p.g.canvasOn("FinishPanel"));
            EXPECT_FALSE(p.g.frozen("Car"));
        }
    }
}

TEST(Score, YesResetsTheScoreBeforeTheReloadAndOkeyAfterAskingForTheMenu) {
    Points p("level3");
    p.g.frames(1);
    SumScore::Add(3);
    p.sum->yes();
    // No frame has run since yes was called, so the score is cleared by the call itself and not by
    // the scene load, which lands later.
    EXPECT_EQ(SumScore::Score(), 0);
    p.g.frames(1);
    EXPECT_EQ(p.g.e().sceneName(), "level3");
    // yes reloads by index rather than by name, so the index is checked as well as the name.
    EXPECT_EQ(p.g.e().sceneIndex(), 4);

    // This also points sum at the reloaded level's component, which the okey call below goes
    // through.
    p.configure(10, 5);
    SumScore::Add(3);
    p.sum->okey();
    EXPECT_EQ(SumScore::Score(), 0);
    p.g.frames(1);
    EXPECT_EQ(p.g.e().sceneName(), "menu");
}

TEST(Score, SavemoneyResetsTheScoreAndLogsTheClassWideParameter) {
    Points p;
    SumScore::Add(9);
    // Add(9) has logged a line of its own; clearing the log leaves only what savemoney writes.
    p.g.e().log().clear();
    p.sum->savemoney();
    EXPECT_EQ(SumScore::Score(), 0);
    EXPECT_EQ(p.g.info(), std::vector<std::string>{"0"});
}

TEST(Score, TheManagerShowsTheScoreAndASecondOneRemovesItself) {
    Points p;
    p.g.frames(1);
    EXPECT_EQ(host::ui::labelOf(p.g.at("Hud/Score")).text(), "0");
    p.score("Pickup1");
    EXPECT_EQ(host::ui::labelOf(p.g.at("Hud/Score")).text(), "5");

    // A second manager, added in this scene, finds the slot taken and removes its own object.
    host::Object second = host::scene::create("SecondBoard");
    auto* extra = second.add<progression::SumScoreManager>();
    ASSERT_NE(extra, nullptr);
    p.g.frames(1);
    EXPECT_TRUE(second.empty());
    // The added manager has no label, and onCreated checks for one even after it has asked for its
    // object to be destroyed, so exactly this error is expected.
    EXPECT_EQ(p.g.errors(),
              std::vector<std::string>{"Missing reference to 'field' on <b>SumScoreManager</b> component"});
    // Scoring once more shows that the first manager kept the slot and still updates its label: 5
    // + 5 = 10.
    p.score("Pickup2");
    EXPECT_EQ(host::ui::labelOf(p.g.at("Hud/Score")).text(), "10");
}

TEST(Score, TheManagerOfTheNextSceneClaimsTheSlot) {
    Points p;
    p.g.frames(1);
    auto* first = p.g.get<progression::SumScoreManager>("ScoreBoard");
    EXPECT_EQ(progression::SumScoreManager::instance().get(), first);
    p.sum->yes();
    p.g.frames(2);
    auto* again = p.g.get<progression::SumScoreManager>("ScoreBoard");
    EXPECT_EQ(progression::SumScoreManager::instance().get(), again);
    // Had the old scene's manager still filled the slot, the new one would have destroyed its own
    // object. That the board exists shows the slot tested empty after the reload.
    EXPECT_FALSE(p.g.at("ScoreBoard").empty());
}

TEST(Score, TotalscoreShowsTheStoredAmount) {
    Points p;
    // totalscore reads the store in every frame, so a value written here is on the label one frame
    // later, with no event in between.
    p.g.e().store().write("benimparam", 42);
    p.g.frames(1);
    EXPECT_EQ(p.g.get<progression::totalscore>("Wallet")->param, 42);
    EXPECT_EQ(host::ui::labelOf(p.g.at("Hud/Amount")).text(), "42");
    p.g.e().store().write("benimparam", -5);
    p.g.frames(1);
    EXPECT_EQ(host::ui::labelOf(p.g.at("Hud/Amount")).text(), "-5");
}

// --- crash ---------------------------------------------------------------------------------------

TEST(Crash, AHazardShowsTheCrashPanelFreezesTheCarAndWritesNothing) {
    Points p;
    // A key written beforehand makes the later check work both ways: the crash must neither add an
    // unlock nor clear the one already there.
    p.g.e().store().write("level4", 1);
    p.g.frames(1);
    EXPECT_FALSE(p.g.canvasOn("CrashPanel")) << "the crash panel hides when the level is created";
    p.crash();
    EXPECT_TRUE(p.g.canvasOn("CrashPanel"));
    for (const char* hud : {"Hud", "Adam", "Onde", "Arkada"})
        EXPECT_FALSE(p.g.canvasOn(hud)) << hud;
    EXPECT_TRUE(p.g.canvasOn("Dual")) << "the crash leaves the canvases it does not name";
    EXPECT_TRUE(p.g.frozen("Car"));
    EXPECT_EQ(p.g.unlockKeys(), std::vector<std::string>{"level4=1"});
    EXPECT_EQ(p.adverts(), 1) << "the hazard's advert";
}

TEST(Crash, OtherTagsChangeNothing) {
    // These are near misses of the hazard's tag: a capital letter, a trailing space, another tag
    // in use and an untagged object. The match has to be exact.
    for (const char* tag : {"Kaza", "kaza ", "finishlevel", "Untagged"}) {
        SCOPED_TRACE(tag);
        Points p;
        p.g.at("Hazard").setTag(tag);
        p.g.frames(1);
        p.crash();
        EXPECT_FALSE(p.g.canvasOn("CrashPanel"));
        EXPECT_TRUE(p.g.canvasOn("Hud"));
        EXPECT_FALSE(p.g.frozen("Car"));
        EXPECT_EQ(p.adverts(), 0);
    }
}

TEST(Crash, RetryKeepsTheScoreSoThePickupsOfTheNewAttemptAddToIt) {
    struct Case {
        int32_t points;
        bool finishes;
    };
    // Two pickups of 3 leave 6, which the retry keeps. One more pickup of 4 makes 10 and wins; one
    // of 5 makes 11, passes the target and does not.
    for (const Case& c : std::vector<Case>{{4, true}, {5, false}}) {
        SCOPED_TRACE(c.points);
        Points p("level2", 10, 3);
        p.g.frames(1);
        p.score("Pickup1");
        p.score("Pickup2");
        ASSERT_EQ(SumScore::Score(), 6);
        p.crash();
        p.waitOutAdvert();
        p.g.tap("CrashPanel/yes");
        EXPECT_EQ(p.g.e().sceneName(), "level2");
        EXPECT_EQ(SumScore::Score(), 6);
        // The retry loaded the level afresh, so the target and the new points per pickup are set
        // before the next pickup moves.
        p.configure(10, c.points);
        p.g.frames(1);
        EXPECT_FALSE(p.g.canvasOn("CrashPanel"));
        p.score("Pickup1");
        EXPECT_EQ(p.finished(), c.finishes);
        EXPECT_EQ(p.g.unlockKeys(),
                  c.finishes ? std::vector<std::string>{"level3=1"} : std::vector<std::string>{});
    }
}

TEST(Crash, NoGoesToTheMenuWithTheScoreLeftAsItWas) {
    Points p;
    p.g.frames(1);
    p.score("Pickup1");
    p.crash();
    p.waitOutAdvert();
    p.g.tap("CrashPanel/no");
    EXPECT_EQ(p.g.e().sceneName(), "menu");
    // The crash panel's no differs from SumScore::no, which would have cleared these 5 points.
    EXPECT_EQ(SumScore::Score(), 5);
}

TEST(Crash, EveryHazardContactAsksForAnotherAdvert) {
    Points p;
    p.g.frames(1);
    p.crash();
    EXPECT_EQ(p.adverts(), 1);
    // The frozen car touches nothing more; a second hazard contact reaches the advert component directly.
    p.g.get<progression::reklamkaza>("Car")->onTriggerEntered(p.g.at("Hazard"));
    EXPECT_EQ(p.adverts(), 2);
    // Contact with an object other than the hazard must leave the count at 2.
    p.g.get<progression::reklamkaza>("Car")->onTriggerEntered(p.g.at("Goal"));
    EXPECT_EQ(p.adverts(), 2);
}

TEST(Crash, TheGateAdvertComesWithEveryContactTaggedOrNot) {
    Game g;
    // Both bodies start 10 units from the gate and have gravity off, so they stay clear of it
    // until the test moves them and each contact can be counted by itself.
    g.sceneText("gate", R"(objects:
  - name: Gate
    components:
      - type: CollisionBox
        size: [4, 4, 4]
        trigger: true
      - type: reklamgofin
  - name: Tagged
    tag: kaza
    position: [0, 0, -10]
    components:
      - type: RigidBody
        useGravity: false
      - type: CollisionSphere
  - name: Plain
    position: [0, 0, 10]
    components:
      - type: RigidBody
        useGravity: false
      - type: CollisionSphere
)");
    g.start("gate");
    g.frames(1);
    g.moveTo("Tagged", {0, 0, 0});
    g.frames(2);
    EXPECT_EQ(g.e().advertRequests(), 1);
    g.moveTo("Plain", {0, 0, 0.5f});
    g.frames(2);
    EXPECT_EQ(g.e().advertRequests(), 2);
    // The gate's advert comes on entering, so Plain has to leave the box before it can count
    // again: the second entry makes the third request.
    g.moveTo("Plain", {0, 0, 10});
    g.frames(2);
    g.moveTo("Plain", {0, 0, 0.5f});
    g.frames(2);
    EXPECT_EQ(g.e().advertRequests(), 3);
}

} // namespace
