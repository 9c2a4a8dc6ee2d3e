// The input state of one frame, as the game reads it through host::input.
//
// Devices (the scripted input of a replay, the SDL keyboard, mouse, touch and game controllers)
// push events at any time; beginFrame() applies the events queued since the last frame, in the
// order they were pushed, and advances the smoothed axes. Between two beginFrame() calls every
// query answers for the same frame, however often it is asked.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/input.h"
#include "host/types.h"

namespace engine {

// One thing a device reports. Build one with the named constructors; the fields a kind does not
// use keep their defaults, so two events compare equal when they mean the same.
struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyDown,
        KeyUp, // key
        ButtonDown,
        ButtonUp, // name: "Fire1", "Fire2", "Fire3", "Jump"
        AxisHold, // name, value, index = the source holding it; 0 releases
        MouseDown,
        MouseUp, // index = mouse button (0 primary, 1 secondary, 2 middle)
        Wheel,   // value = wheel steps this event, positive away from the user
        PointerDown,
        PointerMove,
        PointerUp,  // index = pointer id, position in screen pixels
        ScreenSize, // width, height in pixels
    };

    Kind kind = Kind::KeyDown;
    host::Key key = host::Key::None;
    std::string name;
    float value = 0;
    int index = 0;
    host::Vec2 position;
    int width = 0, height = 0;

    static InputEvent keyDown(host::Key k);
    static InputEvent keyUp(host::Key k);
    static InputEvent buttonDown(std::string_view button);
    static InputEvent buttonUp(std::string_view button);
    static InputEvent axisHold(std::string_view axis, float value, int source = 0);
    static InputEvent mouseDown(int button);
    static InputEvent mouseUp(int button);
    static InputEvent wheel(float steps);
    static InputEvent pointerDown(int id, host::Vec2 position);
    static InputEvent pointerMove(int id, host::Vec2 position);
    static InputEvent pointerUp(int id, host::Vec2 position);
    static InputEvent screenSize(int width, int height);

    bool operator==(const InputEvent&) const = default;
};

// For logs and test failures: the kind and the fields it uses.
std::ostream& operator<<(std::ostream& out, const InputEvent& event);

// A pointer that is pressed now or was released in this frame: the mouse while its primary
// button is held (id 0), or a finger (id 1 and up; the touch device gives each finger a small id
// for as long as it touches).
struct Pointer {
    int id = 0;
    host::Vec2 position;  // screen pixels, origin at the bottom-left corner
    host::Vec2 delta;     // movement in this frame (from where it went down, if it did now)
    bool pressed = false; // false only in the frame it went up
    bool wentDown = false;
    bool wentUp = false;
};

class Input {
  public:
    // Smoothed axes ("Horizontal", "Vertical") move toward their target at kSensitivity units per
    // second and fall back to 0 at kGravity units per second: a full press or release takes 1/3 s.
    static constexpr float kSensitivity = 3.0f;
    static constexpr float kGravity = 3.0f;
    // "Mouse X" and "Mouse Y" per pixel of pointer movement in a frame.
    static constexpr float kPointerAxisPerPixel = 0.1f;
    // The screen until a device reports the real one.
    static constexpr int kDefaultScreenWidth = 1280;
    static constexpr int kDefaultScreenHeight = 720;
    // Mouse buttons 0 .. kMouseButtons-1 are tracked; events for others are dropped.
    static constexpr int kMouseButtons = 8;
    // The axis source that scripted input and replays hold their values with.
    static constexpr int kScriptAxisSource = 0;

    // Called for each event as beginFrame() applies it, with the frame's number. The event is
    // passed as the state took it: values clamped to the axis's range, a primary mouse button
    // turned into pointer 0 at the mouse's position, and repeats that changed nothing left out.
    using EventObserver = std::function<void(int frame, const InputEvent&)>;

    Input();

    // Queue an event for the next beginFrame().
    void push(InputEvent event);

    // Start a frame: forget the went-down/went-up flags and movements of the last frame, apply
    // the queued events and move the smoothed axes by dt seconds.
    void beginFrame(float dt);

    // The presses queued now and until the next beginFrame() (keys, buttons, mouse buttons,
    // pointers going down, wheel steps) are dropped there; releases and held axes still apply,
    // so nothing stays stuck. The engine calls it when a scene has replaced another.
    void dropPendingPresses() { dropPresses_ = true; }

    // The current frame's number: 0 after the first beginFrame(), -1 before it.
    int frame() const { return frame_; }
    // The number the next beginFrame() gives its frame: the one to deliver scripted events for.
    int nextFrame() const { return frame_ + 1; }

    // A fresh source id for a device that holds axis values (a game controller, touch pedals).
    // Sources feed an axis together: the value of largest magnitude wins, the keys counting as one.
    int newAxisSource() { return nextAxisSource_++; }

    void setObserver(EventObserver observer) { observer_ = std::move(observer); }

    // The named axes and buttons this input knows; others read 0 and false.
    static std::span<const std::string_view> axisNames();
    static std::span<const std::string_view> buttonNames();
    static bool isAxisName(std::string_view name);
    static bool isButtonName(std::string_view name);
    // Whether the axis is limited to [-1, 1] (the key axes) rather than a per-frame movement.
    static bool isBoundedAxis(std::string_view name);

    // The meanings of host::input, one for one.
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    bool key(host::Key k) const;
    bool keyDown(host::Key k) const;
    bool keyUp(host::Key k) const;
    bool mouseButton(int index) const;
    bool mouseButtonDown(int index) const;
    bool mouseButtonUp(int index) const;
    // The primary pointer: the mouse, or the first finger that is down while the mouse is not
    // pressed. It stays where it was last seen when nothing points.
    host::Vec2 pointerPosition() const { return primaryPosition_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Every pressed pointer and those released in this frame, in the order they went down.
    std::span<const Pointer> pointers() const { return pointers_; }
    // The pointer with that id, or null when it is not among pointers().
    const Pointer* pointer(int id) const;
    // Where the mouse was last reported, pressed or not.
    host::Vec2 mousePosition() const { return mousePosition_; }

  private:
    struct AxisState {
        std::vector<std::pair<int, float>> holds; // source, value; in the order first held
        float raw = 0;
        float smoothed = 0;
        float wheel = 0; // this frame's wheel steps (scroll axis only)
    };
    struct ButtonState {
        bool held = false;     // by button events
        bool combined = false; // by any binding
        bool wentDown = false;
        bool wentUp = false;
    };

    void apply(InputEvent& event);
    void notify(const InputEvent& event);
    void updateButtons();
    void updatePrimary();
    void updateAxes(float dt);
    Pointer* findPointer(int id);
    void pressPointer(int id, host::Vec2 at);
    void movePointer(int id, host::Vec2 at);
    void releasePointer(int id, host::Vec2 at);
    void placeMouse(host::Vec2 at);

    static constexpr std::size_t kKeys = static_cast<std::size_t>(host::Key::Count);

    std::vector<InputEvent> queue_;
    std::vector<InputEvent> applying_; // kept between frames for its capacity
    EventObserver observer_;
    int frame_ = -1;
    bool dropPresses_ = false;
    int nextAxisSource_ = kScriptAxisSource + 1;

    std::bitset<kKeys> keys_, keysDown_, keysUp_;
    std::bitset<kMouseButtons> mouse_, mouseDown_, mouseUp_;
    std::vector<ButtonState> buttons_;
    std::vector<AxisState> axes_;

    std::vector<Pointer> pointers_;
    host::Vec2 mousePosition_;
    host::Vec2 mouseFrameStart_;
    bool mouseKnown_ = false;
    bool mouseMoved_ = false;
    host::Vec2 primaryPosition_;
    host::Vec2 primaryDelta_;

    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
};

// The value that wins among several sources of one axis: the first of largest magnitude.
float strongestAxisValue(std::span<const float> values);

} // namespace engine
