/*
 * Drains SDL's event queue and passes on what the game understands as input events, in drawable
 * pixels with y up. poll hands each event to handle, which translates simple ones itself and sends
 * fingers and controllers to their own methods. Two maps carry state between events: the game's id
 * for each finger on the screen, and the open handle, axis sources and trigger values of each
 * controller. Nearly everything ends in the engine's input queue, but typed text goes straight to
 * the UI. The engine and window are held by reference and must outlive the object.
 */
#include "app/devices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/install.h"
#include "engine/ui/install.h"

namespace app {

// Letters, digits and function keys are mapped by their distance from the first of the run: SDLK_c
// is 2 past SDLK_a, so it becomes Key::A + 2. This needs host::Key to keep each run unbroken and
// in the same order. Keys without a counterpart give Key::None, which handle drops.
host::Key keyOf(SDL_Keycode k) {
    using host::Key;
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return Key::None;
    }
}

namespace {

// SDL counts left, middle, right as 1, 2, 3, while the game has right as 1 and middle as 2, so
// those two swap. Further buttons just move down by one: SDL's 4 becomes 3.
int mouseIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return int(button) - 1;
    }
}

float stick(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls slightly below -1, and the clamp brings it
    // back.
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    // A small dead zone keeps a resting stick from creeping.
    constexpr float dead = 0.15f;
    if (std::abs(v) < dead) return 0;
    // Stretches what lies beyond the dead zone over the full range, so output starts from 0 at the
    // edge instead of jumping to 0.15. A reading of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and a
    // full push still gives 1.
    return (v - std::copysign(dead, v)) / (1 - dead);
}

} // namespace

// Controllers unplugged earlier were closed and taken out of the map by removeController, so no
// handle is closed twice.
Devices::~Devices() {
    for (auto& [id, c] : controllers_)
        SDL_GameControllerClose(c.handle);
}

// A quit event does not cut the loop short: events queued behind it are still handled before false
// is returned.
bool Devices::poll() {
    SDL_Event ev;
    bool quit = false;
    while (SDL_PollEvent(&ev))
        handle(ev, quit);
    return !quit;
}

void Devices::handle(const SDL_Event& ev, bool& quit) {
    engine::Input& in = engine_.input();
    switch (ev.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The system repeats key-down events while a key is held; only the first counts as a
        // press.
        if (ev.key.repeat) break;
        if (host::Key k = keyOf(ev.key.keysym.sym); k != host::Key::None)
            in.push(ev.type == SDL_KEYDOWN ? engine::InputEvent::keyDown(k) : engine::InputEvent::keyUp(k));
        break;
    case SDL_TEXTINPUT:
        if (auto* ui = engine::ui::UiService::of(&engine_)) ui->typeText(ev.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break; // touch reports itself as fingers
        in.push(engine::InputEvent::pointerMove(0, toScreen(ev.motion.x, ev.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        // The position goes in before the button, so the press or release lands where it happened
        // even if no motion event came first.
        in.push(engine::InputEvent::pointerMove(0, toScreen(ev.button.x, ev.button.y)));
        in.push(ev.type == SDL_MOUSEBUTTONDOWN ? engine::InputEvent::mouseDown(mouseIndex(ev.button.button))
                                               : engine::InputEvent::mouseUp(mouseIndex(ev.button.button)));
        break;
    case SDL_MOUSEWHEEL:
        // With flipped scrolling SDL reports the opposite sign, which is turned back here.
        in.push(engine::InputEvent::wheel(float(ev.wheel.y) *
                                          (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(ev.tfinger, ev.type);
        break;
    // For an added controller, which is a device index; in the removal, axis and button events it
    // is the instance id that keys controllers_.
    case SDL_CONTROLLERDEVICEADDED:
        addController(ev.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        removeController(ev.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION:
        controllerAxis(ev.caxis);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        controllerButton(ev.cbutton);
        break;
    default:
        break;
    }
}

// The renderer and the input model are told the same size together. Finger and mouse positions are
// computed from the window's current pixel size, so all of them must agree.
void Devices::resized() {
    const int w = window_.pixelWidth(), h = window_.pixelHeight();
    if (auto* rs = engine::render::RenderService::of(&engine_)) rs->setScreen(w, h);
    engine_.input().push(engine::InputEvent::screenSize(w, h));
}

// In a 400x300 window with density 2, the drawable is 800x600 and the point (100, 50) becomes
// (200, 500).
host::Vec2 Devices::toScreen(int x, int y) const {
    const float d = window_.pixelDensity();
    return {float(x) * d, float(window_.pixelHeight()) - float(y) * d};
}

// SDL names fingers with large numbers; the game sees small ids from 1, reused once free.
void Devices::finger(const SDL_TouchFingerEvent& f, Uint32 type) {
    // Finger coordinates arrive as fractions of the window, so they are multiplied by the pixel
    // size directly, without the density.
    const host::Vec2 p{f.x * float(window_.pixelWidth()), (1.0f - f.y) * float(window_.pixelHeight())};
    engine::Input& in = engine_.input();
    auto it = fingers_.find(f.fingerId);
    if (type == SDL_FINGERDOWN) {
        // Finds the lowest number no finger holds. With 1 and 2 in use and 1 lifted, the next
        // finger gets 1 again. The break leaves before ++id runs, so id still names the free
        // number.
        int id = 1;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& [k, v] : fingers_)
                taken = taken || v == id;
            if (!taken) break;
        }
        fingers_[f.fingerId] = id;
        in.push(engine::InputEvent::pointerDown(id, p));
    } else if (it != fingers_.end()) {
        // Reached only for a finger seen going down, so stray motion or release events have no
        // effect.
        if (type == SDL_FINGERMOTION) {
            in.push(engine::InputEvent::pointerMove(it->second, p));
        } else {
            in.push(engine::InputEvent::pointerUp(it->second, p));
            fingers_.erase(it);
        }
    }
}

void Devices::addController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // The controller is already known, so this closes the extra opening just made and keeps the
    // stored entry.
    if (controllers_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    engine::Input& in = engine_.input();
    // Stick and triggers get separate sources because both write to "Vertical"; under one source,
    // each would overwrite the other's value.
    controllers_[id] = {c, in.newAxisSource(), in.newAxisSource()};
}

void Devices::removeController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    engine::Input& in = engine_.input();
    // Puts both sources back to zero before the entry is dropped, since no further event will come
    // to release a stick or trigger held at the moment of unplugging.
    for (int s : {it->second.stickSource, it->second.triggerSource}) {
        in.push(engine::InputEvent::axisHold("Horizontal", 0, s));
        in.push(engine::InputEvent::axisHold("Vertical", 0, s));
    }
    SDL_GameControllerClose(it->second.handle);
    controllers_.erase(it);
}

void Devices::controllerAxis(const SDL_ControllerAxisEvent& a) {
    auto it = controllers_.find(a.which);
    if (it == controllers_.end()) return;
    Controller& c = it->second;
    engine::Input& in = engine_.input();
    switch (a.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        in.push(engine::InputEvent::axisHold("Horizontal", stick(a.value), c.stickSource));
        break;
    case SDL_CONTROLLER_AXIS_LEFTY: // SDL's y grows downward; the game's up is positive
        in.push(engine::InputEvent::axisHold("Vertical", -stick(a.value), c.stickSource));
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        // The right trigger drives forward and the left one back, on the same axis as the stick.
        (a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? c.leftTrigger : c.rightTrigger) =
            std::max(0.0f, stick(a.value));
        // An event carries one trigger only, so the other's last value is kept in Controller.
        // Right at 1 and left at 0.25 give 0.75, and equal pulls cancel out.
        in.push(engine::InputEvent::axisHold("Vertical", c.rightTrigger - c.leftTrigger, c.triggerSource));
        break;
    default:
        break;
    }
}

void Devices::controllerButton(const SDL_ControllerButtonEvent& b) {
    const char* name = nullptr;
    switch (b.button) {
    case SDL_CONTROLLER_BUTTON_A:
        name = "Fire1";
        break;
    case SDL_CONTROLLER_BUTTON_B:
        name = "Fire2";
        break;
    case SDL_CONTROLLER_BUTTON_X:
        name = "Fire3";
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        name = "Jump";
        break;
    case SDL_CONTROLLER_BUTTON_START:
        // Start is sent as the Escape key, so the game sees it just as it sees the keyboard's.
        engine_.input().push(b.state == SDL_PRESSED ? engine::InputEvent::keyDown(host::Key::Escape)
                                                    : engine::InputEvent::keyUp(host::Key::Escape));
        return;
    default:
        return;
    }
    engine_.input().push(b.state == SDL_PRESSED ? engine::InputEvent::buttonDown(name)
                                                : engine::InputEvent::buttonUp(name));
}

} // namespace app
