/*
 * Drives the on-screen sticks and the fire button with simulated fingers and checks knob
 * positions, outputs, log lines and the run-wide slots. All tests but the last open the same scene
 * through the fixture, then press, move and release pointers with frames run in between. Expected
 * knob places follow one sum: the finger minus 20 pixels on both axes, then pulled back to the
 * circle of radius _r around the centre. The last test writes a scene of its own for radii of zero
 * and below.
 */
#include "controls/joysticks.h"

#include <filesystem>
#include <string>

#include "app/game_test.h"
#include "engine/scene/registry.h"

namespace controls {
namespace {

using namespace app::testing;

host::Vec2 xy(host::Vec3 v) {
    return {v.x, v.y};
}

// `move` points into the loaded scene, so it is good only until the next load; a test that loads
// again must look its sticks up afresh.
struct Joysticks : GameTest {
    JoystickMove* move = nullptr;
    void open(int width = 960, int height = 540) {
        screen(width, height);
        frame(); // the screen is known before the scene lays itself out
        load("tests/controls/joysticks");
        // onFirstFrame fixes the radius and the centre and attaches the drag handlers, so no
        // finger can move a knob before this frame.
        frame();
        move = component<JoystickMove>("MoveKnob");
    }
    // A finger pressed on the knob's centre and dragged to `to`.
    void dragTo(host::Vec2 from, host::Vec2 to) {
        // The finger is left down, so a test can look at the held stick; one that needs the end of
        // the drag calls pointerUp itself.
        pointerDown(from);
        frame();
        pointerMove(to);
        frame();
    }
};

TEST_F(Joysticks, RadiusFollowsTheScreenWidthAtTheFirstFrame) {
    struct Case {
        int width;
        float radius;
    };
    // R is 90 pixels on a screen 960 wide, so a width of 1920 gives 90 * 1920 / 960 = 180 and 480
    // gives 45.
    for (Case c : {Case{1920, 180}, Case{960, 90}, Case{480, 45}}) {
        SetUp();
        open(c.width, c.width * 9 / 16);
        EXPECT_FLOAT_EQ(move->_r, c.radius) << c.width;
        // A later change of screen leaves the radius as it was.
        screen(c.width * 2, c.width);
        frame();
        EXPECT_FLOAT_EQ(move->_r, c.radius) << c.width;
        TearDown();
    }
}

TEST_F(Joysticks, DragPlacesTheKnobWithinItsCircle) {
    struct Case {
        host::Vec2 pointer;
        host::Vec2 knob;
        float h, v;
        const char* what;
    };
    // The finger at {420, 220} asks for {400, 200}, 200 pixels right of the centre; scaled by 90 /
    // 200 the knob stops at {290, 200}. The finger at {140, 240} gives the offset {-80, 20}, about
    // 82.5 long, so it is not shortened.
    const Case cases[] = {
        {{250, 220}, {230, 200}, 30, 0, "inside the circle, 20 px left of and below the finger"},
        {{420, 220}, {290, 200}, 90, 0, "outside: on the circle toward the finger"},
        {{220, 220}, {200, 200}, 0, 0, "onto the centre"},
        {{140, 240}, {120, 220}, -80, 20, "left and up, still inside"},
    };
    for (const Case& c : cases) {
        SetUp();
        open();
        // The expected knob places are absolute, so they hold only for this centre.
        ASSERT_EQ(move->centerPos, (host::Vec2{200, 200}));
        dragTo({200, 200}, c.pointer);
        EXPECT_NEAR(move->transform().position().x, c.knob.x, 1e-3f) << c.what;
        EXPECT_NEAR(move->transform().position().y, c.knob.y, 1e-3f) << c.what;
        EXPECT_NEAR(move->H(), c.h, 1e-3f) << c.what;
        EXPECT_NEAR(move->V(), c.v, 1e-3f) << c.what;
        EXPECT_LE(std::hypot(move->H(), move->V()), move->_r + 1e-3f) << c.what;
        TearDown();
    }
}

TEST_F(Joysticks, AFingerThatRestsKeepsTheStickDeflected) {
    open();
    dragTo({200, 200}, {420, 220});
    // H and V are rewritten only by a drag or its end, so frames without movement must leave them
    // alone.
    frames(10);
    EXPECT_FLOAT_EQ(move->H(), 90);
}

TEST_F(Joysticks, EndOfDragLogsTheCentreAndRecentres) {
    CommaLocale comma; // the line keeps its point whatever the player's language
    open();
    dragTo({200, 200}, {250, 260});
    ASSERT_NE(move->H(), 0);
    pointerUp({250, 260});
    frame();
    EXPECT_EQ(count(engine::LogLevel::Info, "End Drag(200.0, 200.0)"), 1);
    // endDrag feeds the centre itself through SetHAndF, without the 20 pixel shift of a drag, so
    // the offset comes out as exactly zero.
    EXPECT_EQ(xy(move->transform().position()), (host::Vec2{200, 200}));
    EXPECT_EQ(move->H(), 0);
    EXPECT_EQ(move->V(), 0);
}

TEST_F(Joysticks, TwoMoveSticksBothWorkAndTheFirstIsTheInstance) {
    open();
    auto* second = component<JoystickMove>("MoveKnob2");
    EXPECT_EQ(JoystickMove::instance().get(), move);
    // Two fingers at once, one on each stick.
    pointerDown({200, 200}, 1);
    pointerDown({200, 420}, 2);
    frame();
    pointerMove({260, 220}, 1);
    pointerMove({220, 380}, 2);
    frame();
    // The first finger asks for {240, 200}, 40 right of its centre. The second asks for {200,
    // 360}, 60 below a centre at {200, 420}. Each stick keeps its own outputs even though only one
    // of them holds the slot.
    EXPECT_FLOAT_EQ(move->H(), 40);
    EXPECT_FLOAT_EQ(move->V(), 0);
    EXPECT_FLOAT_EQ(second->H(), 0);
    EXPECT_FLOAT_EQ(second->V(), -60);
    // A rotate stick never takes the move stick's slot.
    EXPECT_EQ(JoystickMove::instance().get(), move);
}

TEST_F(Joysticks, ASecondRotateStickOrFireButtonRemovesItself) {
    open();
    // onCreated finds the slot taken and destroys the whole object, so the name can no longer be
    // found.
    EXPECT_TRUE(host::scene::find("RotateKnob2").empty());
    EXPECT_TRUE(host::scene::find("FireButton2").empty());
    EXPECT_EQ(JoystickRotate::instance().get(), component<JoystickRotate>("RotateKnob"));
    EXPECT_EQ(JoystickFire::instance().get(), component<JoystickFire>("FireButton"));
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

// The slots outlive the scene. Were the old sticks still counted as present, the new rotate stick
// and fire button would destroy themselves as duplicates.
TEST_F(Joysticks, ANewSceneRegistersItsOwnSticks) {
    open();
    load("tests/controls/joysticks");
    frame();
    EXPECT_EQ(JoystickRotate::instance().get(), component<JoystickRotate>("RotateKnob"));
    EXPECT_EQ(JoystickFire::instance().get(), component<JoystickFire>("FireButton"));
    EXPECT_EQ(JoystickMove::instance().get(), component<JoystickMove>("MoveKnob"));
}

TEST_F(Joysticks, FireIsSaidOncePerFrameWhileHeld) {
    open();
    auto* fire = component<JoystickFire>("FireButton");
    pointerDown({480, 100});
    frame();
    ASSERT_TRUE(fire->Fire());
    frames(30);
    // The frame of the press adds no line: the cube has read the button before the press reaches
    // it. The 30 frames after it add one each.
    EXPECT_EQ(count(engine::LogLevel::Info, "fire"), 30);
    pointerUp({480, 100});
    frame();
    EXPECT_FALSE(fire->Fire());
    frames(5);
    EXPECT_EQ(count(engine::LogLevel::Info, "fire"), 31); // the frame of the release still held it
}

TEST_F(Joysticks, TheCubeFacesWhereTheRotateStickPoints) {
    open();
    host::Transform cube = find("Cube").transform();
    frames(3);
    // At rest the look point is the cube's own position: its turn stays.
    EXPECT_NEAR(cube.eulerAngles().y, 30, 1e-3f);
    auto* rotate = component<JoystickRotate>("RotateKnob");
    dragTo({760, 200}, {880, 220}); // right
    // The cube reads the stick in onFrame, so one more frame lets it see the outputs the drag has
    // just set.
    frame();
    EXPECT_GT(rotate->H(), 0);
    EXPECT_NEAR(cube.forward().x, 1, 1e-4f);
    dragTo({760, 200}, {780, 320}); // and up, after the end of that drag
    frame();
    // The stick's V goes into the look point's z, so up on the screen is forward along z in the
    // world.
    EXPECT_NEAR(cube.forward().z, 1, 1e-4f);
}

TEST_F(Joysticks, ARadiusOfZeroOrBelowIsAnErrorAndTheKnobStays) {
    // Written at run time: a scene under assets/ with these values would fail --validate.
    const std::filesystem::path file = sceneFile(R"(objects:
  - name: Canvas
    components:
      - type: Canvas
      - type: RectTransform
    children:
      - name: Knob0
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            position: [200, 200]
            size: [60, 60]
          - type: Image
          - type: JoystickMove
            R: 0
      - name: KnobNeg
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            position: [600, 200]
            size: [60, 60]
          - type: Image
          - type: JoystickMove
            R: -5
)");
    screen(960, 540);
    frame();
    // A bad radius is reported but does not stop the scene from loading.
    ASSERT_TRUE(e().loadSceneNow(file.string()));
    // The validator's check names the field.
    const host::TypeInfo* type = e().registry().find("JoystickMove");
    ASSERT_TRUE(type && type->check);
    auto problems = type->check(component<JoystickMove>("Knob0"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "R");
    // The check reads nothing but R, so a stick that belongs to no scene can be passed to it.
    const JoystickMove standard; // R 90
    EXPECT_TRUE(type->check(&standard).empty());
    struct Case {
        const char* knob;
        const char* error;
        host::Vec2 at;
    };
    const Case cases[] = {
        {"Knob0",
         "JoystickMove on 'Knob0': R must be above 0, found 0; the knob stays on its centre",
         {200, 200}},
        {"KnobNeg",
         "JoystickMove on 'KnobNeg': R must be above 0, found -5; the knob stays on its centre",
         {600, 200}},
    };
    // The error is logged in onCreated, so it is already there before the first frame, once for
    // each knob.
    for (const Case& c : cases)
        EXPECT_EQ(count(engine::LogLevel::Error, c.error), 1) << c.knob;
    // Here onFirstFrame turns both radii into 0; at this width R = -5 would otherwise stay -5.
    frame();
    for (const Case& c : cases) {
        pointerDown(c.at);
        frame();
        // After the 20 pixel shift the offset is {60, 40}, longer than the radius 0, so it is
        // scaled by 0 and the knob stays on its centre. A radius of -5 would have pushed it the
        // opposite way.
        pointerMove(c.at + host::Vec2{80, 60});
        frame();
        auto* knob = component<JoystickMove>(c.knob);
        EXPECT_EQ(xy(knob->transform().position()), c.at) << c.knob;
        EXPECT_EQ(knob->H(), 0) << c.knob;
        // Lifts the finger so that the next knob's press begins a drag of its own.
        pointerUp(c.at);
        frame();
    }
}

} // namespace
} // namespace controls
