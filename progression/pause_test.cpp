// Back and pause: the pause panel of a level on a small scene with real physics, and Escape (a
// phone's Back key) in the menu, the settings and a sample, as shipped.
#include "progression/pause.h"

#include "engine/ui/install.h"
#include "engine/vehicle/vehicle_layer.h"
#include "progression/catalogue.h"
#include "progression/score.h"
#include "progression/test_game.h"

namespace {

using progression::PausePanel;
using progression::SumScore;
using progression::testing::Game;

// Escape goes down in the next frame and comes up in the one after.
void escape(Game& g) {
    g.keyDown(host::Key::Escape);
    g.frames(1);
    g.keyUp(host::Key::Escape);
}

// The crate of the fixture falls from 30 m through a scoring zone at 24 m: it scores on the way
// down and freezes a second later, through a timed sequence, still in the air.
std::string pauseScene() {
    std::string s = progression::testing::readText(progression::testing::sourceAssets() /
                                                   "scenes/tests/progression/pause.yaml");
    auto put = [&](const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); };
    put("position: [0, 12, 0]", "position: [0, 30, 0]");
    put("position: [0, 1, 0]", "position: [0, 24, 0]");
    return s;
}

TEST(Pause, TimePhysicsAndSequencesStandStillAndResumeGoesOnExactly) {
    Game paused;
    paused.sceneText("level1", pauseScene());
    paused.start("level1");
    paused.frames(59);
    escape(paused); // the 60th frame still steps, then the game stops
    ASSERT_TRUE(paused.e().paused());
    ASSERT_EQ(SumScore::Score(), 3) << "the crate scored before the pause";
    EXPECT_TRUE(paused.canvasOn("PausePanel"));
    EXPECT_FALSE(paused.canvasOn("Hud"));

    const host::Vec3 where = paused.at("Crate").transform().position();
    const host::Vec3 speed = paused.body("Crate").velocity();
    const double time = paused.e().time();
    paused.frames(150); // three seconds: the freeze, due a second after the score, does not come
    EXPECT_EQ(paused.at("Crate").transform().position(), where);
    EXPECT_EQ(paused.body("Crate").velocity(), speed);
    EXPECT_EQ(paused.e().time(), time);
    EXPECT_FALSE(paused.frozen("Crate"));

    escape(paused); // resumes; this frame has no step of its own
    EXPECT_FALSE(paused.e().paused());
    EXPECT_FALSE(paused.canvasOn("PausePanel"));
    EXPECT_TRUE(paused.canvasOn("Hud"));

    Game straight;
    straight.sceneText("level1", pauseScene());
    straight.start("level1");
    // Both have now had 60 frames of play; after 20 more the crate is still falling, and after
    // 60 more the sequence has frozen it, in both at the same place.
    for (int more : {20, 40}) {
        SCOPED_TRACE(more);
        straight.frames(more == 20 ? 80 : 40);
        paused.frames(more);
        EXPECT_EQ(paused.at("Crate").transform().position(), straight.at("Crate").transform().position());
        EXPECT_EQ(paused.body("Crate").velocity(), straight.body("Crate").velocity());
        EXPECT_EQ(paused.frozen("Crate"), straight.frozen("Crate"));
        EXPECT_EQ(paused.frozen("Crate"), more == 40);
    }
    EXPECT_EQ(paused.e().time(), straight.e().time()) << "game time went on as if never stopped";
}

TEST(Pause, ThePanelsButtonsResumeRetryAndGoToTheMenu) {
    Game g;
    g.sceneText("level1", pauseScene());
    g.start("level1");
    g.frames(10);
    g.tap("Hud/Pause");
    ASSERT_TRUE(g.e().paused());
    g.tap("PausePanel/Resume");
    EXPECT_FALSE(g.e().paused());
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_FALSE(g.canvasOn("PausePanel"));

    g.frames(20);
    g.tap("Hud/Pause");
    g.tap("PausePanel/Retry");
    EXPECT_EQ(g.e().sceneName(), "level1");
    EXPECT_FALSE(g.e().paused()) << "a new start of the level is not paused";
    EXPECT_EQ(g.at("Crate").transform().position().y, 30) << "the level started afresh";

    g.tap("Hud/Pause");
    g.tap("PausePanel/Menu");
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_FALSE(g.e().paused());
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST(Pause, NothingPausesOnceTheHeadsUpDisplayHasGone) {
    // A finish or crash panel hides the heads-up canvases: the game is over, not paused.
    Game g;
    g.sceneText("level1", pauseScene());
    g.start("level1");
    host::ui::canvasOf(g.at("Hud")).setEnabled(false);
    escape(g);
    EXPECT_FALSE(g.e().paused());
    EXPECT_FALSE(g.canvasOn("PausePanel"));
}

// Two vehicles, each with its heads-up canvas, which the vehicle camera hands over; a pause
// panel over both HUDs and a finish panel.
const char* kTwoVehicles = R"(objects:
  - name: Ground
    position: [0, -0.5, 0]
    components:
      - type: CollisionBox
        size: [40, 1, 40]
  - name: Car
    position: [0, 0.5, 0]
    components:
      - type: RigidBody
        mass: 50
      - type: CollisionBox
  - name: Truck
    position: [8, 0.5, 0]
    components:
      - type: RigidBody
        mass: 50
      - type: CollisionBox
  - name: MainCamera
    tag: MainCamera
    components:
      - type: Camera
      - type: VehicleCamera
        vehicles:
          - vehicle: Car
            hud: CarHud
          - vehicle: Truck
            hud: TruckHud
            distance: 12
  - name: Game
    components:
      - type: PausePanel
        panel: PausePanel
        hud: [CarHud, TruckHud]
  - name: CarHud
    components:
      - type: Canvas
      - type: RectTransform
  - name: TruckHud
    components:
      - type: Canvas
      - type: RectTransform
  - name: FinishPanel
    components:
      - type: Canvas
        enabled: false
      - type: RectTransform
  - name: PausePanel
    components:
      - type: Canvas
        sortOrder: 10
      - type: RectTransform
)";

// What shows of the HUDs: the car's, the truck's.
std::pair<bool, bool> hudsShown(Game& g) {
    return {host::ui::canvasOf(g.at("CarHud")).shown(), host::ui::canvasOf(g.at("TruckHud")).shown()};
}

TEST(Pause, AHudAPanelTookDownStaysDownWhicheverVehicleThePlayerSwitchesTo) {
    Game g;
    g.sceneText("garage", kTwoVehicles);
    g.start("garage");
    g.frames(2);
    auto* camera = g.get<engine::VehicleCamera>("MainCamera");
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(hudsShown(g), std::make_pair(true, false));

    // Paused: the game stands still, and the camera stays on the car.
    escape(g);
    ASSERT_TRUE(g.e().paused());
    camera->nextVehicle();
    g.frames(1);
    EXPECT_EQ(camera->vehicle, g.at("Car"));
    EXPECT_EQ(hudsShown(g), std::make_pair(false, false));
    escape(g);
    g.frames(1);
    ASSERT_FALSE(g.e().paused());
    EXPECT_EQ(hudsShown(g), std::make_pair(true, false)) << "the car's HUD, and only it, comes back";

    // Playing, the HUD goes over to the truck.
    camera->nextVehicle();
    g.frames(1);
    EXPECT_EQ(camera->vehicle, g.at("Truck"));
    EXPECT_EQ(hudsShown(g), std::make_pair(false, true));

    // The finish hides the followed vehicle's HUD: no switch brings a HUD back over the
    // finish panel, and the game, over now, does not pause.
    progression::showFinishPanel(1, {host::ui::canvasOf(g.at("TruckHud"))}, host::ui::canvasOf(g.at("FinishPanel")));
    for (int i = 0; i < 3; ++i)
        camera->nextVehicle();
    g.frames(1);
    EXPECT_EQ(camera->vehicle, g.at("Truck"));
    EXPECT_EQ(hudsShown(g), std::make_pair(false, false));
    escape(g);
    g.frames(1);
    EXPECT_FALSE(g.e().paused());
    EXPECT_FALSE(g.canvasOn("PausePanel"));
    EXPECT_TRUE(g.canvasOn("FinishPanel"));
}

TEST(Pause, APointsLevelKeepsEscapeForTheMenu) {
    Game g;
    std::string s = pauseScene();
    s.replace(s.find("        hud: [Hud]\n"), 19, "        hud: [Hud]\n        escapeKey: false\n");
    g.sceneText("level2", s);
    g.start("level2");
    escape(g);
    g.frames(1);
    EXPECT_FALSE(g.e().paused());
    EXPECT_FALSE(g.canvasOn("PausePanel"));
}

TEST(Back, EachKindOfSceneHasItsWayBack) {
    struct Case {
        const char* what;
        std::string scene;  // where Escape is pressed
        std::string goesTo; // the scene after it ("" when the scene stays)
        std::string asks;   // the panel that shows instead
        bool pauses;
    };
    const std::vector<Case> cases = {
        {"the settings go back to the menu", "settings", "menu", "", false},
        {"a sample goes back to the settings", "samples/joysticks", "settings", "", false},
        {"another sample too", "samples/robot_arm", "settings", "", false},
        {"the menu asks whether to quit", "menu", "", "QuitPanel", false},
        {"a level pauses", "level1", "", "PausePanel", true},
        {"the excavator's level pauses", "level3", "", "PausePanel", true},
        {"the garage pauses", "garage", "", "PausePanel", true},
        {"free drive pauses", "freedrive", "", "PausePanel", true},
        {"a points level goes to the menu, as it always has", "level2", "menu", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        std::filesystem::create_directories(g.assets() / "scenes" / "samples");
        for (const char* s : {"settings", "samples/joysticks", "samples/robot_arm", "level1", "level2", "level3",
                              "garage", "freedrive"})
            g.scene(s, std::string(s) + ".yaml");
        g.start(c.scene);
        g.frames(2);
        escape(g);
        g.frames(1);
        EXPECT_EQ(g.e().sceneName(), c.goesTo.empty() ? c.scene : c.goesTo);
        if (!c.asks.empty()) {
            EXPECT_TRUE(g.canvasOn(c.asks));
        }
        EXPECT_EQ(g.e().paused(), c.pauses);
        EXPECT_FALSE(g.e().quitRequested());
        if (c.pauses) {
            escape(g);
            EXPECT_FALSE(g.e().paused()) << "Back again resumes";
        }
    }
}

TEST(Back, TheMenusQuestionQuitsOrStays) {
    Game g;
    g.start("menu");
    EXPECT_FALSE(g.canvasOn("QuitPanel"));
    escape(g);
    ASSERT_TRUE(g.canvasOn("QuitPanel"));
    g.tap("QuitPanel/No");
    EXPECT_FALSE(g.canvasOn("QuitPanel"));
    EXPECT_FALSE(g.e().quitRequested());
    escape(g);
    escape(g);
    EXPECT_FALSE(g.canvasOn("QuitPanel")) << "Back again closes the question";
    escape(g);
    g.tap("QuitPanel/Yes");
    EXPECT_TRUE(g.e().quitRequested());
}

TEST(SceneChange, PressesMadeDuringALoadDoNotReachTheNextScene) {
    Game g;
    g.sceneText("level1", pauseScene());
    g.start("level1");
    g.frames(2);
    g.tap("Hud/Pause");
    // The Menu button is released in this frame; the menu replaces the level at its end.
    g.e().pressUiElement("PausePanel/Menu", 0);
    g.frames(1);
    g.e().frame(1.0f / 50);
    ASSERT_EQ(g.e().sceneName(), "menu");
    // While the menu was being built the player struck Back and tapped level 1's button.
    const host::Vec3 level1 = g.at("MenuCanvas/Levels/level1").transform().position();
    auto tapLevel1 = [&] {
        g.keyDown(host::Key::Escape);
        g.pointerDown({level1.x, level1.y});
        g.pointerUp({level1.x, level1.y});
        g.keyUp(host::Key::Escape);
    };
    tapLevel1();
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_FALSE(g.canvasOn("QuitPanel"));
    EXPECT_FALSE(g.canvasOn("LoadCanvas"));
    // The same presses once the menu is up do their work (one at a time: the question covers
    // the level buttons).
    escape(g);
    EXPECT_TRUE(g.canvasOn("QuitPanel"));
    g.tap("QuitPanel/No");
    g.pointerDown({level1.x, level1.y});
    g.pointerUp({level1.x, level1.y});
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level1");
}

TEST(Feedback, TheMenuSaysWhyAPressDidNothing) {
    Game g;
    g.configText("store-pages.yaml", "store: https://store.example/details\ntavrok: com.example.a\n");
    g.start("menu");
    g.frames(1);
    g.tap("MenuCanvas/Levels/level3");
    EXPECT_EQ(g.e().lastMessage(), "Level 3 opens when level 2 is won");
    EXPECT_EQ(g.info(), std::vector<std::string>{"level açık değil"}) << "the log line stays as it was";
    g.e().showMessage("");
    g.tap("MenuCanvas/Bottom/mizelan");
    EXPECT_EQ(g.e().lastMessage(), "The store page could not be opened") << "a game without its store address";
}

TEST(Feedback, HeldUprightTheScreenAsksToBeTurnedAndTakesNoPresses) {
    Game g;
    g.scene("level1", "level1.yaml");
    g.start("menu");
    g.screen(720, 1280);
    g.frames(1);
    auto* ui = engine::ui::UiService::of(&g.e());
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->portrait());
    EXPECT_EQ(ui->portraitNotice(), "Turn your device sideways to play");
    const host::Vec3 level1 = g.at("MenuCanvas/Levels/level1").transform().position();
    g.pointerDown({level1.x, level1.y});
    g.pointerUp({level1.x, level1.y});
    g.frames(2);
    EXPECT_EQ(g.e().sceneName(), "menu");
    EXPECT_FALSE(g.canvasOn("LoadCanvas"));
    // Turned sideways, the same press opens the level.
    g.screen(1280, 720);
    g.frames(1);
    EXPECT_FALSE(ui->portrait());
    const host::Vec3 again = g.at("MenuCanvas/Levels/level1").transform().position();
    g.pointerDown({again.x, again.y});
    g.pointerUp({again.x, again.y});
    g.frames(1);
    EXPECT_EQ(g.e().sceneName(), "level1");
}

} // namespace
