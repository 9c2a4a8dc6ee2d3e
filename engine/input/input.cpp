/*
 * Turns queued device events into one consistent input state per frame. push() only stores an
 * event; beginFrame() clears the last frame's edges and movements, runs the queued events through
 * apply(), then settles the primary pointer and the axes, in that order because the pointer axes
 * read the primary pointer's movement. apply() drops invalid events and repeats of a held key or
 * button, and reports what it accepts to the observer. Keys, mouse buttons and button events meet
 * in updateButtons(), while mouse button 0 and pointer 0 are kept as one state.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace engine {
namespace {

using host::Key;

enum class AxisFeed { Keys, PointerX, PointerY, Wheel };

// A row's place in kAxes is also its index in axes_. The feed decides how updateAxes() computes
// the value; the key pairs matter only for AxisFeed::Keys.
struct AxisBinding {
    std::string_view name;
    AxisFeed feed;
    std::array<Key, 2> negative; // keys that push toward -1
    std::array<Key, 2> positive; // keys that push toward +1
};

constexpr std::array<AxisBinding, 5> kAxes{{
    {"Horizontal", AxisFeed::Keys, {Key::Left, Key::A}, {Key::Right, Key::D}},
    {"Vertical", AxisFeed::Keys, {Key::Down, Key::S}, {Key::Up, Key::W}},
    {"Mouse X", AxisFeed::PointerX, {Key::None, Key::None}, {Key::None, Key::None}},
    {"Mouse Y", AxisFeed::PointerY, {Key::None, Key::None}, {Key::None, Key::None}},
    {"Mouse ScrollWheel", AxisFeed::Wheel, {Key::None, Key::None}, {Key::None, Key::None}},
}};

struct ButtonBinding {
    std::string_view name;
    Key key;
    int mouseButton; // -1 for none
};

constexpr std::array<ButtonBinding, 4> kButtons{{
    {"Fire1", Key::LeftControl, 0},
    {"Fire2", Key::LeftAlt, 1},
    {"Fire3", Key::LeftShift, 2},
    {"Jump", Key::Space, -1},
}};

// Built at compile time from the binding table, so the span axisNames() returns lives for the
// whole program and cannot drift from the bindings.
constexpr auto kAxisNames = [] {
    std::array<std::string_view, kAxes.size()> names{};
    for (std::size_t i = 0; i < kAxes.size(); ++i)
        names[i] = kAxes[i].name;
    return names;
}();

constexpr auto kButtonNames = [] {
    std::array<std::string_view, kButtons.size()> names{};
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        names[i] = kButtons[i].name;
    return names;
}();

// Names match exactly, case included; -1 tells the callers to answer 0 or false, or to drop the
// event.
int axisIndex(std::string_view name) {
    for (std::size_t i = 0; i < kAxes.size(); ++i)
        if (kAxes[i].name == name) return static_cast<int>(i);
    return -1;
}

int buttonIndex(std::string_view name) {
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i].name == name) return static_cast<int>(i);
    return -1;
}

std::size_t keyIndex(Key k) {
    return static_cast<std::size_t>(k);
}

// None and Count both fail, so a key that passes is in range for the bitsets, whose operator[]
// does not check.
bool validKey(Key k) {
    return k > Key::None && k < Key::Count;
}

// Lands exactly on `to` once the rest is within one step, so the value does not swing around it:
// from 0.9 to 1 with step 0.3 gives 1.
float moveToward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

} // namespace

InputEvent InputEvent::keyDown(Key k) {
    InputEvent e;
    e.kind = Kind::KeyDown;
    e.key = k;
    return e;
}
InputEvent InputEvent::keyUp(Key k) {
    InputEvent e;
    e.kind = Kind::KeyUp;
    e.key = k;
    return e;
}

InputEvent InputEvent::buttonDown(std::string_view button) {
    InputEvent e;
    e.kind = Kind::ButtonDown;
    e.name = button;
    return e;
}

InputEvent InputEvent::buttonUp(std::string_view button) {
    InputEvent e;
    e.kind = Kind::ButtonUp;
    e.name = button;
    return e;
}

InputEvent InputEvent::axisHold(std::string_view axis, float value, int source) {
    InputEvent e;
    e.kind = Kind::AxisHold;
    e.name = axis;
    e.value = value;
    e.index = source;
    return e;
}

InputEvent InputEvent::mouseDown(int button) {
    InputEvent e;
    e.kind = Kind::MouseDown;
    e.index = button;
    return e;
}
InputEvent InputEvent::mouseUp(int button) {
    InputEvent e;
    e.kind = Kind::MouseUp;
    e.index = button;
    return e;
}
InputEvent InputEvent::wheel(float steps) {
    InputEvent e;
    e.kind = Kind::Wheel;
    e.value = steps;
    return e;
}

InputEvent InputEvent::pointerDown(int id, host::Vec2 position) {
    InputEvent e;
    e.kind = Kind::PointerDown;
    e.index = id;
    e.position = position;
    return e;
}

InputEvent InputEvent::pointerMove(int id, host::Vec2 position) {
    InputEvent e = pointerDown(id, position);
    e.kind = Kind::PointerMove;
    return e;
}

InputEvent InputEvent::pointerUp(int id, host::Vec2 position) {
    InputEvent e = pointerDown(id, position);
    e.kind = Kind::PointerUp;
    return e;
}

InputEvent InputEvent::screenSize(int width, int height) {
    InputEvent e;
    e.kind = Kind::ScreenSize;
    e.width = width;
    e.height = height;
    return e;
}

std::ostream& operator<<(std::ostream& out, const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::KeyDown:
        return out << "key down " << host::keyName(e.key);
    case K::KeyUp:
        return out << "key up " << host::keyName(e.key);
    case K::ButtonDown:
        return out << "button down " << e.name;
    case K::ButtonUp:
        return out << "button up " << e.name;
    case K::AxisHold:
        return out << "axis " << e.name << ' ' << e.value << " (source " << e.index << ')';
    case K::MouseDown:
        return out << "mouse down " << e.index;
    case K::MouseUp:
        return out << "mouse up " << e.index;
    case K::Wheel:
        return out << "wheel " << e.value;
    case K::PointerDown:
        out << "pointer down ";
        break;
    case K::PointerMove:
        out << "pointer move ";
        break;
    case K::PointerUp:
        out << "pointer up ";
        break;
    case K::ScreenSize:
        return out << "screen " << e.width << ' ' << e.height;
    }
    return out << e.position.x << ' ' << e.position.y << " (id " << e.index << ')';
}

// The sign survives: -0.8 and 0.3 give -0.8. The strict comparison lets the first of equals win,
// so 0.5 and -0.5 give 0.5; no values give 0.
float strongestAxisValue(std::span<const float> values) {
    float best = 0;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

Input::Input() : buttons_(kButtons.size()), axes_(kAxes.size()) {}

std::span<const std::string_view> Input::axisNames() {
    return kAxisNames;
}
std::span<const std::string_view> Input::buttonNames() {
    return kButtonNames;
}
bool Input::isAxisName(std::string_view name) {
    return axisIndex(name) >= 0;
}
bool Input::isButtonName(std::string_view name) {
    return buttonIndex(name) >= 0;
}

bool Input::isBoundedAxis(std::string_view name) {
    int i = axisIndex(name);
    return i >= 0 && kAxes[static_cast<std::size_t>(i)].feed == AxisFeed::Keys;
}

void Input::push(InputEvent event) {
    queue_.push_back(std::move(event));
}

void Input::beginFrame(float dt) {
    ++frame_;

    keysDown_.reset();
    keysUp_.reset();
    mouseDown_.reset();
    mouseUp_.reset();
    for (ButtonState& b : buttons_)
        b.wentDown = b.wentUp = false;
    for (AxisState& a : axes_)
        a.wheel = 0;

    // A released pointer stays listed for the frame it went up in and leaves here, at the start of
    // the next.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.pressed; });
    for (Pointer& p : pointers_) {
        p.delta = {};
        p.wentDown = p.wentUp = false;
    }
    mouseFrameStart_ = mousePosition_;
    mouseMoved_ = false;

    // Events pushed by an observer land in the next frame, not in this one.
    applying_.swap(queue_);
    if (dropPresses_) {
        using K = InputEvent::Kind;
        // Releases stay in. One whose press was dropped here finds nothing held and apply()
        // ignores it, except that pointer 0 still moves the mouse.
        std::erase_if(applying_, [](const InputEvent& e) {
            return e.kind == K::KeyDown || e.kind == K::ButtonDown || e.kind == K::MouseDown ||
                   e.kind == K::PointerDown || e.kind == K::Wheel;
        });
        dropPresses_ = false;
    }
    for (InputEvent& e : applying_)
        apply(e);
    applying_.clear();

    updatePrimary();
    updateAxes(dt);
}

// Runs in the middle of the frame, after the event has changed the state but before updateAxes(),
// so axes read from the observer still hold the last frame's values.
void Input::notify(const InputEvent& event) {
    if (observer_) observer_(frame_, event);
}

// Takes the event by non-const reference because an axis value is clamped in place before the
// observer sees it. Validation comes before any change of state, and the report comes last.
void Input::apply(InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::KeyDown:
    case K::KeyUp: {
        if (!validKey(e.key)) return;
        std::size_t i = keyIndex(e.key);
        bool down = e.kind == K::KeyDown;
        if (keys_[i] == down) return; // a repeat or a stray release
        keys_[i] = down;
        (down ? keysDown_ : keysUp_)[i] = true;
        // Done per event rather than once per frame: a press and release within one frame would
        // otherwise cancel out and leave no went-down or went-up flag.
        updateButtons();
        notify(e);
        return;
    }
    case K::ButtonDown:
    case K::ButtonUp: {
        int b = buttonIndex(e.name);
        if (b < 0) return;
        bool down = e.kind == K::ButtonDown;
        ButtonState& s = buttons_[static_cast<std::size_t>(b)];
        if (s.held == down) return;
        s.held = down;
        updateButtons();
        notify(e);
        return;
    }
    case K::AxisHold: {
        int a = axisIndex(e.name);
        if (a < 0 || !std::isfinite(e.value)) return;
        // Clamped before the comparison below, so 1.7 counts as 1 and sending it again is a
        // repeat. Movement axes keep their full value.
        if (isBoundedAxis(e.name)) e.value = std::clamp(e.value, -1.0f, 1.0f);
        auto& holds = axes_[static_cast<std::size_t>(a)].holds;
        auto it = std::find_if(holds.begin(), holds.end(), [&](const auto& h) { return h.first == e.index; });
        // Zero ends this source's hold instead of being stored; other sources and the keys then
        // decide the axis.
        if (e.value == 0) {
            if (it == holds.end()) return;
            holds.erase(it);
        } else if (it == holds.end()) {
            holds.emplace_back(e.index, e.value);
        } else {
            if (it->second == e.value) return;
            it->second = e.value;
        }
        notify(e);
        return;
    }
    case K::MouseDown:
    case K::MouseUp: {
        if (e.index < 0 || e.index >= kMouseButtons) return;
        bool down = e.kind == K::MouseDown;
        if (e.index == 0) {
            // The primary button is pointer 0: it presses where the mouse is.
            if (mouse_[0] == down) return;
            // Rewritten as a pointer event and applied again, so the state change and the
            // observer's report come from the pointer case alone.
            InputEvent as =
                down ? InputEvent::pointerDown(0, mousePosition_) : InputEvent::pointerUp(0, mousePosition_);
            apply(as);
            return;
        }
        std::size_t i = static_cast<std::size_t>(e.index);
        if (mouse_[i] == down) return;
        mouse_[i] = down;
        (down ? mouseDown_ : mouseUp_)[i] = true;
        updateButtons();
        notify(e);
        return;
    }
    case K::Wheel:
        if (e.value == 0 || !std::isfinite(e.value)) return;
        // Several wheel events in a frame add up: 1, 1 and -0.5 make 1.5. The name is in kAxes, so
        // the index needs no check.
        axes_[static_cast<std::size_t>(axisIndex("Mouse ScrollWheel"))].wheel += e.value;
        notify(e);
        return;
    case K::PointerDown:
        if (e.index < 0 || !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return;
        pressPointer(e.index, e.position);
        notify(e);
        return;
    case K::PointerMove: {
        if (e.index < 0 || !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return;
        // Fingers move only while pressed, but the mouse is followed at all times. mouseKnown_
        // lets its first report through even when that equals the starting position.
        if (e.index != 0) {
            const Pointer* p = findPointer(e.index);
            if (!p || !p->pressed || p->position == e.position) return;
        } else if (mouseKnown_ && mousePosition_ == e.position) {
            return;
        }
        movePointer(e.index, e.position);
        notify(e);
        return;
    }
    case K::PointerUp: {
        if (e.index < 0 || !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return;
        const Pointer* p = findPointer(e.index);
        if (!p || !p->pressed) {
            // Releasing what is not pressed only moves the mouse.
            if (e.index != 0) return;
            InputEvent as = InputEvent::pointerMove(0, e.position);
            apply(as);
            return;
        }
        // The check above guarantees a pressed pointer with this id, which releasePointer() relies
        // on without testing.
        releasePointer(e.index, e.position);
        notify(e);
        return;
    }
    case K::ScreenSize:
        if (e.width <= 0 || e.height <= 0) return;
        if (e.width == screenWidth_ && e.height == screenHeight_) return;
        screenWidth_ = e.width;
        screenHeight_ = e.height;
        notify(e);
        return;
    }
}

Pointer* Input::findPointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

const Pointer* Input::pointer(int id) const {
    for (const Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// A first report at x 400 gives a movement of 0; a second one at 410 in the same frame makes it
// 10.
void Input::placeMouse(host::Vec2 at) {
    if (!mouseKnown_) {
        // The first report is where the mouse has always been, not a jump from the corner.
        mouseFrameStart_ = at;
        mouseKnown_ = true;
    }
    mousePosition_ = at;
    mouseMoved_ = true;
}

void Input::pressPointer(int id, host::Vec2 at) {
    if (id == 0) placeMouse(at);
    Pointer* p = findPointer(id);
    // A second down for a pressed pointer counts as a move, without a new went-down flag.
    if (p && p->pressed) {
        p->delta += at - p->position;
        p->position = at;
        return;
    }
    if (!p) {
        pointers_.push_back(Pointer{id, at, {}, false, false, false});
        // push_back may move the storage, so the address is taken from the new element.
        p = &pointers_.back();
    } else {
        // Down again in the frame it went up: its movement restarts at the new touch.
        p->delta = {};
        p->position = at;
    }
    p->pressed = true;
    p->wentDown = true;
    // Pointer 0 drives mouse button 0, so mouseButton(0) and Fire1 follow it.
    if (id == 0) {
        mouse_[0] = true;
        mouseDown_[0] = true;
        updateButtons();
    }
}

void Input::movePointer(int id, host::Vec2 at) {
    if (id == 0) placeMouse(at);
    if (Pointer* p = findPointer(id); p && p->pressed) {
        p->delta += at - p->position;
        p->position = at;
    }
}

void Input::releasePointer(int id, host::Vec2 at) {
    // Must come before `pressed` is cleared: movePointer() adds to the delta only while the
    // pointer is pressed, and the last stretch would be lost.
    movePointer(id, at);
    Pointer* p = findPointer(id);
    p->pressed = false;
    p->wentUp = true;
    if (id == 0) {
        mouse_[0] = false;
        mouseUp_[0] = true;
        updateButtons();
    }
}

// Flags are set only when the combined state flips. With left control held, clicking the primary
// mouse button gives no second went-down for Fire1, which goes up only when the last of its
// bindings is released.
void Input::updateButtons() {
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonBinding& bind = kButtons[i];
        ButtonState& s = buttons_[i];
        bool now = s.held || keys_[keyIndex(bind.key)] ||
                   (bind.mouseButton >= 0 && mouse_[static_cast<std::size_t>(bind.mouseButton)]);
        if (now == s.combined) continue;
        s.combined = now;
        (now ? s.wentDown : s.wentUp) = true;
    }
}

void Input::updatePrimary() {
    const Pointer* finger = nullptr;
    if (!mouse_[0]) {
        // Takes the first finger still listed, including one released in this frame, so its last
        // movement reaches the pointer axes.
        for (const Pointer& p : pointers_)
            if (p.id != 0) {
                finger = &p;
                break;
            }
    }
    if (finger) {
        primaryPosition_ = finger->position;
        primaryDelta_ = finger->delta;
    } else {
        // Until a mouse is reported the position of the last finger stays, and the movement is 0
        // because both mouse points are still equal.
        if (mouseKnown_) primaryPosition_ = mousePosition_;
        primaryDelta_ = mousePosition_ - mouseFrameStart_;
    }
}

void Input::updateAxes(float dt) {
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        const AxisBinding& bind = kAxes[i];
        AxisState& s = axes_[i];
        float own = 0;
        switch (bind.feed) {
        case AxisFeed::Keys: {
            auto any = [&](const std::array<Key, 2>& ks) {
                return std::any_of(ks.begin(), ks.end(), [&](Key k) { return keys_[keyIndex(k)]; });
            };
            // Opposite keys cancel to 0; two keys on the same side still give 1.
            own = (any(bind.positive) ? 1.0f : 0.0f) - (any(bind.negative) ? 1.0f : 0.0f);
            break;
        }
        case AxisFeed::PointerX:
            own = primaryDelta_.x * kPointerAxisPerPixel;
            break;
        case AxisFeed::PointerY:
            own = primaryDelta_.y * kPointerAxisPerPixel;
            break;
        case AxisFeed::Wheel:
            own = s.wheel;
            break;
        }
        // The same rule as strongestAxisValue, over the axis's own feed first, then the holds.
        s.raw = own;
        // Only a strictly larger magnitude replaces the keys: a hold at 1 loses to a left key at
        // -1, yet a hold at 0.4 counts when no key is down.
        for (const auto& h : s.holds)
            if (std::fabs(h.second) > std::fabs(s.raw)) s.raw = h.second;

        // These values are movements of one frame; smoothing would spread them over later frames.
        if (bind.feed != AxisFeed::Keys) {
            s.smoothed = s.raw;
            continue;
        }
        if (s.raw == 0) {
            s.smoothed = moveToward(s.smoothed, 0, kGravity * dt);
        } else {
            // Reversing jumps through 0 at once instead of first gliding back.
            if (s.smoothed * s.raw < 0) s.smoothed = 0;
            // With dt 0.1 a full press runs 0.3, 0.6, 0.9, 1. From 0.9 a reversal to -1 gives -0.3
            // in the same frame.
            s.smoothed = moveToward(s.smoothed, s.raw, kSensitivity * dt);
        }
    }
}

float Input::axis(std::string_view name) const {
    int i = axisIndex(name);
    return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)].smoothed;
}

float Input::axisRaw(std::string_view name) const {
    int i = axisIndex(name);
    return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)].raw;
}

bool Input::button(std::string_view name) const {
    int i = buttonIndex(name);
    return i >= 0 && buttons_[static_cast<std::size_t>(i)].combined;
}

// Can be true together with buttonUp() while button() is false, when the press and the release
// fell into one frame.
bool Input::buttonDown(std::string_view name) const {
    int i = buttonIndex(name);
    return i >= 0 && buttons_[static_cast<std::size_t>(i)].wentDown;
}

bool Input::buttonUp(std::string_view name) const {
    int i = buttonIndex(name);
    return i >= 0 && buttons_[static_cast<std::size_t>(i)].wentUp;
}

bool Input::key(Key k) const {
    return validKey(k) && keys_[keyIndex(k)];
}
bool Input::keyDown(Key k) const {
    return validKey(k) && keysDown_[keyIndex(k)];
}
bool Input::keyUp(Key k) const {
    return validKey(k) && keysUp_[keyIndex(k)];
}

// An index outside 0 to 7 reads false. The test must come before the cast, which would turn -1
// into a huge index.
bool Input::mouseButton(int index) const {
    return index >= 0 && index < kMouseButtons && mouse_[static_cast<std::size_t>(index)];
}

bool Input::mouseButtonDown(int index) const {
    return index >= 0 && index < kMouseButtons && mouseDown_[static_cast<std::size_t>(index)];
}

bool Input::mouseButtonUp(int index) const {
    return index >= 0 && index < kMouseButtons && mouseUp_[static_cast<std::size_t>(index)];
}

} // namespace engine
