/*
 * Drives Input one simulated frame at a time and checks what game code would read back: smoothed
 * and raw axes, held and one-frame flags, pointers, the observer and key names. The tests share
 * one pattern: push events, call beginFrame, then query, because a pushed event has no effect
 * until the next beginFrame. Input keeps its state between frames, so the steps inside a test
 * build on each other and their order matters. The suite names are aliases of a single fixture,
 * which gives each test a fresh Input. The expected numbers rest on a fixed step of 1/60 s.
 */
#include "engine/input/input.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using host::Key;
using E = InputEvent;

// Every frame count below depends on this step. At a rate of 3 per second an axis moves 0.05 per
// frame, so a full swing from 0 to 1 takes 20 frames.
constexpr float kDt = 1.0f / 60.0f;

// GoogleTest builds a new fixture object for each test, so no key, pointer or axis value carries
// over from one test to another.
class InputTest : public ::testing::Test {
  protected:
    // Starts with nothing held and no frame run; the first beginFrame is frame 0.
    Input in;

    // Runs one frame with these events.
    void frame(std::vector<InputEvent> events = {}) {
        // The vector was taken by value, so moving its elements out leaves a caller's own list
        // intact, such as the steps table further down.
        for (auto& e : events)
            in.push(std::move(e));
        // Applies the queued events and advances smoothing by one step, so the queries after this
        // call describe the frame just begun.
        in.beginFrame(kDt);
    }
    // Runs n frames without new events. What was held stays held, while one-frame flags and mouse
    // movement lapse.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
};

// ctest -R input picks these suites.
using inputAxes = InputTest;
using inputFlags = InputTest;
using inputPointers = InputTest;
using inputEvents = InputTest;

// ---- smoothing

TEST_F(inputAxes, HeldKeyReachesOneAfterAThirdOfASecondWhileRawIsImmediate) {
    // The key is held from here to the end of the test, as no keyUp follows.
    frame({E::keyDown(Key::Right)});
    EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(in.axis("Horizontal"), Input::kSensitivity * kDt, 1e-6f);

    // 19 steps of 0.05 give about 0.95, hence the bounds 0.9 and 1.
    frames(18); // 19 frames held: not there yet
    EXPECT_LT(in.axis("Horizontal"), 1.0f);
    EXPECT_GT(in.axis("Horizontal"), 0.9f);
    // Twenty float additions may land a hair below 1, so the test allows one frame more. The
    // comparison can then be exact, because the last step stops on the target instead of adding up
    // to it.
    frames(2); // 21 frames: 1/3 s and at most one frame more
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    frames(5);
    EXPECT_EQ(in.axis("Horizontal"), 1.0f) << "never overshoots";
}

// Starts from a full 1.0 and checks the way down: 0.95 after one frame, 0.5 after ten, and exactly
// 0 after 21, again with one spare frame for rounding.
TEST_F(inputAxes, ReleasedAxisFallsBackAtGravity) {
    frame({E::keyDown(Key::W)});
    frames(30);
    ASSERT_EQ(in.axis("Vertical"), 1.0f);

    frame({E::keyUp(Key::W)});
    EXPECT_EQ(in.axisRaw("Vertical"), 0.0f);
    EXPECT_NEAR(in.axis("Vertical"), 1.0f - Input::kGravity * kDt, 1e-5f);
    frames(9); // 10 frames at 3 per second
    EXPECT_NEAR(in.axis("Vertical"), 0.5f, 1e-4f);
    frames(11);
    EXPECT_EQ(in.axis("Vertical"), 0.0f);
}

// After ten frames to the right the axis is at 0.5. One frame of Left gives -0.05, not 0.45: the
// old value is dropped to zero first and then one step is taken in the new direction.
TEST_F(inputAxes, ReversingSnapsThroughZeroBeforeMovingOn) {
    frame({E::keyDown(Key::Right)});
    frames(9);
    ASSERT_NEAR(in.axis("Horizontal"), 0.5f, 1e-4f);

    frame({E::keyUp(Key::Right), E::keyDown(Key::Left)});
    EXPECT_EQ(in.axisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(in.axis("Horizontal"), -Input::kSensitivity * kDt, 1e-6f);
}

// Keys pile up across the frames: D is pressed while A is still down, and S and Up end up held
// together after Down is let go. Opposite keys add up to 0, whichever of the two bindings per
// direction is used.
TEST_F(inputAxes, AxisKeysAndPairsOfOppositeKeys) {
    frame({E::keyDown(Key::A)});
    EXPECT_EQ(in.axisRaw("Horizontal"), -1.0f);
    frame({E::keyDown(Key::D)});
    EXPECT_EQ(in.axisRaw("Horizontal"), 0.0f) << "left and right together cancel";
    frame({E::keyDown(Key::Down)});
    EXPECT_EQ(in.axisRaw("Vertical"), -1.0f);
    frame({E::keyUp(Key::Down), E::keyDown(Key::S), E::keyDown(Key::Up)});
    EXPECT_EQ(in.axisRaw("Vertical"), 0.0f);
}

TEST_F(inputAxes, SeveralSourcesFeedOneAxisAndTheStrongestWins) {
    // Each source has its own held value on an axis. The ids must differ from each other and from
    // kScriptAxisSource, or one source would overwrite another's value.
    const int stick = in.newAxisSource();
    const int pedals = in.newAxisSource();
    ASSERT_NE(stick, pedals);
    ASSERT_NE(stick, Input::kScriptAxisSource);

    // raw is the value expected once this step's events and those of all earlier steps have been
    // applied.
    struct Step {
        std::vector<InputEvent> events;
        float raw;
    };
    // The largest magnitude wins and keeps its sign: with 0.3 from the stick and -0.7 from the
    // pedals the axis reads -0.7. When the pedals go to 0, the stick's 0.3 shows again without
    // being sent anew.
    const std::vector<Step> steps{
        {{E::axisHold("Horizontal", 0.3f, stick)}, 0.3f},
        {{E::axisHold("Horizontal", -0.7f, pedals)}, -0.7f},
        {{E::keyDown(Key::Right)}, 1.0f},
        {{E::keyUp(Key::Right)}, -0.7f},
        {{E::axisHold("Horizontal", 0.0f, pedals)}, 0.3f}, // 0 lets go of that source only
        {{E::axisHold("Horizontal", 0.9f, stick)}, 0.9f},
        {{E::axisHold("Horizontal", 4.0f, pedals)}, 1.0f}, // key axes stay within [-1, 1]
        {{E::axisHold("Horizontal", 0.0f, stick), E::axisHold("Horizontal", 0.0f, pedals)}, 0.0f},
    };
    // One Input runs through the whole table, so a failing step can make later ones fail too; look
    // at the lowest step number first.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        frame(steps[i].events);
        EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), steps[i].raw) << "step " << i;
    }
}

// The rate does not scale with the target: the first frame moves 0.05 towards 0.5 just as it would
// towards 1. The target is reached after about ten frames and then held.
TEST_F(inputAxes, HeldAxisValueIsSmoothedLikeKeys) {
    frame({E::axisHold("Vertical", 0.5f)});
    EXPECT_EQ(in.axisRaw("Vertical"), 0.5f);
    EXPECT_NEAR(in.axis("Vertical"), 0.05f, 1e-6f);
    frames(20);
    EXPECT_EQ(in.axis("Vertical"), 0.5f);
}

TEST_F(inputAxes, MouseAxesAreThisFramesMovementAndNeverSmoothed) {
    // There is no earlier position to measure from, so this report only sets the starting point
    // for the next one.
    frame({E::pointerMove(0, {640, 360})});
    EXPECT_EQ(in.axisRaw("Mouse X"), 0.0f) << "the first report is no jump from the corner";

    // Moves within a frame add up. From (640, 360) to (660, 330) is 20 in x and -30 in y, each
    // scaled by kPointerAxisPerPixel.
    frame({E::pointerMove(0, {650, 340}), E::pointerMove(0, {660, 330})});
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 20 * Input::kPointerAxisPerPixel);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -30 * Input::kPointerAxisPerPixel);
    EXPECT_EQ(in.axis("Mouse X"), in.axisRaw("Mouse X"));

    // Wheel turns add up as well, and 3 shows that this axis is not limited to [-1, 1] as the key
    // axes are.
    frame({E::wheel(1), E::wheel(2)});
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 3.0f);
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);

    frame();
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);

    // A held value (scripted runs) reads every frame until released.
    frame({E::axisHold("Mouse ScrollWheel", -1)});
    frames(3);
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), -1.0f);
    frame({E::axisHold("Mouse ScrollWheel", 0)});
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);
}

// Unknown axis and button names, and key or mouse values outside the valid range, read as 0 or
// false. They also don't stop the rest of the batch: Space comes last in the same frame and still
// presses Jump.
TEST_F(inputAxes, UnknownNamesReadNothing) {
    frame({E::axisHold("Throttle", 1), E::buttonDown("Fire9"), E::keyDown(Key::Space)});
    EXPECT_EQ(in.axis("Throttle"), 0.0f);
    EXPECT_EQ(in.axisRaw("horizontal"), 0.0f);
    EXPECT_FALSE(in.button("Fire9"));
    EXPECT_FALSE(in.buttonDown(""));
    EXPECT_FALSE(in.key(Key::None));
    EXPECT_FALSE(in.key(Key::Count));
    EXPECT_FALSE(in.mouseButton(-1));
    EXPECT_FALSE(in.mouseButton(Input::kMouseButtons));
    EXPECT_TRUE(in.button("Jump"));
}

// ---- flags

struct FlagCase {
    // One way to press and release something, together with the three queries that should notice
    // it.
    const char* what;
    InputEvent down, up;
    std::function<bool(const Input&)> held, wentDown, wentUp;
};

TEST_F(inputFlags, WentDownAndWentUpLastExactlyOneFrame) {
    // The three helpers named, keyed and mouse each return their queries in the order held, went
    // down, went up. Capturing the bare pointer is enough here, as the names passed in are string
    // literals and live as long as the program.
    auto named = [](const char* b) {
        return std::tuple{std::function<bool(const Input&)>([b](const Input& i) { return i.button(b); }),
                          std::function<bool(const Input&)>([b](const Input& i) { return i.buttonDown(b); }),
                          std::function<bool(const Input&)>([b](const Input& i) { return i.buttonUp(b); })};
    };
    auto keyed = [](Key k) {
        return std::tuple{std::function<bool(const Input&)>([k](const Input& i) { return i.key(k); }),
                          std::function<bool(const Input&)>([k](const Input& i) { return i.keyDown(k); }),
                          std::function<bool(const Input&)>([k](const Input& i) { return i.keyUp(k); })};
    };
    auto mouse = [](int m) {
        return std::tuple{
            std::function<bool(const Input&)>([m](const Input& i) { return i.mouseButton(m); }),
            std::function<bool(const Input&)>([m](const Input& i) { return i.mouseButtonDown(m); }),
            std::function<bool(const Input&)>([m](const Input& i) { return i.mouseButtonUp(m); })};
    };
    // Unpacks the tuple by position, so the order in the helpers above has to match h, dn, up.
    auto make = [](const char* what, InputEvent d, InputEvent u, auto q) {
        auto [h, dn, up] = q;
        return FlagCase{what, std::move(d), std::move(u), h, dn, up};
    };
    const std::vector<FlagCase> cases{
        make("key Escape", E::keyDown(Key::Escape), E::keyUp(Key::Escape), keyed(Key::Escape)),
        make("button event Fire2", E::buttonDown("Fire2"), E::buttonUp("Fire2"), named("Fire2")),
        make("Fire1 by the primary mouse button", E::mouseDown(0), E::mouseUp(0), named("Fire1")),
        make("Fire1 by pointer 0", E::pointerDown(0, {5, 5}), E::pointerUp(0, {5, 5}), named("Fire1")),
        make("Fire1 by Left Control", E::keyDown(Key::LeftControl), E::keyUp(Key::LeftControl),
             named("Fire1")),
        make("Fire3 by Left Shift", E::keyDown(Key::LeftShift), E::keyUp(Key::LeftShift), named("Fire3")),
        make("Fire3 by the middle mouse button", E::mouseDown(2), E::mouseUp(2), named("Fire3")),
        make("Jump by Space", E::keyDown(Key::Space), E::keyUp(Key::Space), named("Jump")),
        make("mouse button 0 by pointer 0", E::pointerDown(0, {1, 2}), E::pointerUp(0, {1, 2}), mouse(0)),
        make("mouse button 1", E::mouseDown(1), E::mouseUp(1), mouse(1)),
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own Input instead of the fixture's, so that several bindings of Fire1
        // can be tried without one holding the button for another.
        Input input;
        auto check = [&](bool held, bool down, bool up) {
            EXPECT_EQ(c.held(input), held);
            EXPECT_EQ(c.wentDown(input), down);
            EXPECT_EQ(c.wentUp(input), up);
        };
        // Four frames cover the whole life of a press: the press, a frame of just holding, the
        // release, and a quiet frame in which both flags must be gone.
        input.push(c.down);
        input.beginFrame(kDt);
        check(true, true, false);
        input.beginFrame(kDt);
        check(true, false, false);
        input.push(c.up);
        input.beginFrame(kDt);
        check(false, false, true);
        input.beginFrame(kDt);
        check(false, false, false);
    }
}

// A tap shorter than a frame must not get lost. The held state is already false when it is read,
// so the two flags are the sole trace of it.
TEST_F(inputFlags, PressAndReleaseInOneFrameShowBothFlags) {
    frame({E::keyDown(Key::Return), E::keyUp(Key::Return), E::mouseDown(0), E::mouseUp(0)});
    EXPECT_TRUE(in.keyDown(Key::Return));
    EXPECT_TRUE(in.keyUp(Key::Return));
    EXPECT_FALSE(in.key(Key::Return));
    EXPECT_TRUE(in.buttonDown("Fire1"));
    EXPECT_TRUE(in.buttonUp("Fire1"));
    EXPECT_FALSE(in.button("Fire1"));
}

// A named button is down while at least one binding holds it. Its flags follow that combined state
// and not the single key or mouse button, so Fire1 goes down with the first binding and up with
// the last.
TEST_F(inputFlags, ButtonHeldBySeveralBindingsGoesDownAndUpOnce) {
    frame({E::keyDown(Key::LeftControl)});
    EXPECT_TRUE(in.buttonDown("Fire1"));
    frame({E::mouseDown(0)});
    EXPECT_FALSE(in.buttonDown("Fire1")) << "already held by the key";
    frame({E::keyUp(Key::LeftControl)});
    EXPECT_FALSE(in.buttonUp("Fire1")) << "still held by the mouse";
    EXPECT_TRUE(in.button("Fire1"));
    frame({E::mouseUp(0)});
    EXPECT_TRUE(in.buttonUp("Fire1"));
    EXPECT_FALSE(in.button("Fire1"));
}

// A second keyDown without a keyUp between them changes nothing, and neither does a second keyUp;
// the flags mark changes of state, not events.
TEST_F(inputFlags, KeyRepeatIsNotANewPress) {
    frame({E::keyDown(Key::Escape)});
    frame({E::keyDown(Key::Escape)});
    EXPECT_FALSE(in.keyDown(Key::Escape));
    EXPECT_TRUE(in.key(Key::Escape));
    frame({E::keyUp(Key::Escape)});
    frame({E::keyUp(Key::Escape)});
    EXPECT_FALSE(in.keyUp(Key::Escape));
}

// ---- pointers

TEST_F(inputPointers, TwoFingersAtOnce) {
    frame({E::pointerDown(1, {100, 100}), E::pointerDown(2, {500, 300})});
    ASSERT_EQ(in.pointers().size(), 2u);
    EXPECT_EQ(in.pointers()[0].id, 1);
    EXPECT_EQ(in.pointers()[1].id, 2);
    EXPECT_TRUE(in.pointers()[0].wentDown && in.pointers()[1].wentDown);
    EXPECT_EQ(in.pointerPosition(), host::Vec2(100, 100)) << "the first finger is the primary pointer";
    EXPECT_FALSE(in.mouseButton(0)) << "fingers are not the mouse";

    // The second finger's delta spans both of its moves, (500, 300) to (540, 320). A release
    // carries a position too, so finger 1 still moves 10 pixels in the frame it lifts.
    frame({E::pointerMove(2, {520, 310}), E::pointerMove(2, {540, 320}), E::pointerUp(1, {110, 100})});
    ASSERT_EQ(in.pointers().size(), 2u);
    // Both pointers are read before the next frame() call, which drops finger 1 from the list.
    const Pointer* first = in.pointer(1);
    const Pointer* second = in.pointer(2);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->wentUp);
    EXPECT_FALSE(first->pressed);
    EXPECT_EQ(first->position, host::Vec2(110, 100));
    EXPECT_TRUE(second->pressed);
    EXPECT_FALSE(second->wentDown);
    EXPECT_EQ(second->delta, host::Vec2(40, 20));
    EXPECT_EQ(in.pointerPosition(), host::Vec2(110, 100)) << "released this frame, still primary";
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 10 * Input::kPointerAxisPerPixel);

    // A released pointer stays listed for the frame of its release so that wentUp can be seen, and
    // is gone one frame later.
    frame();
    ASSERT_EQ(in.pointers().size(), 1u);
    EXPECT_EQ(in.pointer(1), nullptr);
    EXPECT_EQ(in.pointerPosition(), host::Vec2(540, 320)) << "the remaining finger takes over";
    EXPECT_EQ(in.pointers()[0].delta, host::Vec2(0, 0));

    frame({E::pointerUp(2, {540, 320})});
    frame();
    EXPECT_TRUE(in.pointers().empty());
    EXPECT_EQ(in.pointerPosition(), host::Vec2(540, 320)) << "stays where it was last seen";
}

TEST_F(inputPointers, PrimaryMouseButtonIsPointerZeroAtTheMousePosition) {
    frame({E::pointerMove(0, {30, 40})});
    EXPECT_TRUE(in.pointers().empty()) << "a hovering mouse is not a pressed pointer";
    EXPECT_EQ(in.pointerPosition(), host::Vec2(30, 40));

    // mouseDown carries no position, so the pointer appears where the last pointerMove left the
    // mouse.
    frame({E::mouseDown(0)});
    const Pointer* mouse = in.pointer(0);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->position, host::Vec2(30, 40));
    EXPECT_TRUE(mouse->wentDown);
    EXPECT_TRUE(in.mouseButtonDown(0));

    // The move and the release count together: (30, 40) to (70, 50) is a delta of (40, 10).
    frame({E::pointerMove(0, {60, 40}), E::pointerUp(0, {70, 50})});
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_EQ(in.pointerPosition(), host::Vec2(70, 50));
    EXPECT_EQ(in.pointer(0)->delta, host::Vec2(40, 10));
}

TEST_F(inputPointers, ScreenSizeDefaultsUntilADeviceReportsIt) {
    frame();
    EXPECT_EQ(in.screenWidth(), 1280);
    EXPECT_EQ(in.screenHeight(), 720);
    // A single bad dimension is enough for the report to be ignored.
    frame({E::screenSize(0, 100)});
    EXPECT_EQ(in.screenWidth(), 1280) << "a size of 0 is ignored";
    frame({E::screenSize(1920, 1080)});
    EXPECT_EQ(in.screenWidth(), 1920);
    EXPECT_EQ(in.screenHeight(), 1080);
}

TEST_F(inputEvents, EventsApplyOnlyAtTheNextFrame) {
    frame();
    in.push(E::keyDown(Key::Space));
    EXPECT_FALSE(in.key(Key::Space));
    frame();
    EXPECT_TRUE(in.key(Key::Space));
    // Frames count from 0, so the second one is number 1.
    EXPECT_EQ(in.frame(), 1);
}

// The observer is told about changes, not about raw pushes. The repeated A and the release of a
// Jump that was not held are left out, mouseDown(0) arrives as a press of pointer 0 at the last
// mouse position, and -3 arrives clamped to -1 with its source 4 kept.
TEST_F(inputEvents, ObserverSeesEventsAsTheStateTookThem) {
    std::vector<std::pair<int, InputEvent>> seen;
    in.setObserver([&](int f, const InputEvent& e) { seen.emplace_back(f, e); });
    frame({E::pointerMove(0, {7, 8}), E::keyDown(Key::A)});
    frame({E::mouseDown(0), E::keyDown(Key::A), E::axisHold("Vertical", -3, 4), E::buttonUp("Jump")});

    const std::vector<std::pair<int, InputEvent>> expected{
        {0, E::pointerMove(0, {7, 8})},
        {0, E::keyDown(Key::A)},
        {1, E::pointerDown(0, {7, 8})},
        {1, E::axisHold("Vertical", -1, 4)},
    };
    EXPECT_EQ(seen, expected);
}

// ---- key names

TEST(inputKeyNames, EveryKeyRoundTripsThroughItsName) {
    // Starts at 1 because value 0 is Key::None, which stands for no key, and stops before Count,
    // which is one past the last key.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        ASSERT_FALSE(host::keyName(k).empty()) << i;
        EXPECT_EQ(host::keyFromName(host::keyName(k)), k) << host::keyName(k);
    }
    EXPECT_EQ(host::keyName(Key::Escape), "Escape");
    EXPECT_EQ(host::keyName(Key::Num7), "Num7");
    EXPECT_EQ(host::keyName(Key::F12), "F12");
    EXPECT_EQ(host::keyFromName("escape"), Key::None) << "names are exact";
    EXPECT_EQ(host::keyFromName(""), Key::None);
    EXPECT_EQ(host::keyFromName("None"), Key::None);
    EXPECT_TRUE(host::keyName(Key::Count).empty());
}

} // namespace
} // namespace engine
