// The windowed loop: an SDL window (or SDL's offscreen surface when --screenshot runs without a
// display), the renderer, the devices, and audio. Frames advance by the real time between them,
// except in runs that must repeat exactly (--screenshot with --frames, --input, --record), which
// use the command line's fixed delta.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/audio/install.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/render/image.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/install.h"

namespace app {

namespace {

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

// The devices: SDL's events turned into the input model's, with window units scaled to
// drawable pixels and y turned to point up.
class Devices {
  public:
    Devices(engine::Engine& e, engine::render::Window& w) : engine_(e), window_(w) {}
    ~Devices() {
        for (auto& [id, c] : controllers_)
            SDL_GameControllerClose(c.handle);
    }

    // Returns false when the player closed the window.
    bool poll() {
        engine::Input& in = engine_.input();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.repeat) break;
                if (host::Key k = keyOf(ev.key.keysym.sym); k != host::Key::None)
                    in.push(ev.type == SDL_KEYDOWN ? engine::InputEvent::keyDown(k)
                                                   : engine::InputEvent::keyUp(k));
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
                in.push(engine::InputEvent::pointerMove(0, toScreen(ev.button.x, ev.button.y)));
                in.push(ev.type == SDL_MOUSEBUTTONDOWN
                            ? engine::InputEvent::mouseDown(mouseIndex(ev.button.button))
                            : engine::InputEvent::mouseUp(mouseIndex(ev.button.button)));
                break;
            case SDL_MOUSEWHEEL:
                in.push(engine::InputEvent::wheel(float(ev.wheel.y) *
                                                  (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(ev.tfinger, ev.type);
                break;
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
        return true;
    }

    void resized() {
        const int w = window_.pixelWidth(), h = window_.pixelHeight();
        if (auto* rs = engine::render::RenderService::of(&engine_)) rs->setScreen(w, h);
        engine_.input().push(engine::InputEvent::screenSize(w, h));
    }

  private:
    struct Controller {
        SDL_GameController* handle;
        int stickSource, triggerSource;
        float leftTrigger = 0, rightTrigger = 0;
    };

    host::Vec2 toScreen(int x, int y) const {
        const float d = window_.pixelDensity();
        return {float(x) * d, float(window_.pixelHeight()) - float(y) * d};
    }

    // SDL names fingers with large numbers; the game sees small ids from 1, reused once free.
    void finger(const SDL_TouchFingerEvent& f, Uint32 type) {
        const host::Vec2 p{f.x * float(window_.pixelWidth()), (1.0f - f.y) * float(window_.pixelHeight())};
        engine::Input& in = engine_.input();
        auto it = fingers_.find(f.fingerId);
        if (type == SDL_FINGERDOWN) {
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
            if (type == SDL_FINGERMOTION) {
                in.push(engine::InputEvent::pointerMove(it->second, p));
            } else {
                in.push(engine::InputEvent::pointerUp(it->second, p));
                fingers_.erase(it);
            }
        }
    }

    void addController(int index) {
        if (!SDL_IsGameController(index)) return;
        SDL_GameController* c = SDL_GameControllerOpen(index);
        if (!c) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        engine::Input& in = engine_.input();
        controllers_[id] = {c, in.newAxisSource(), in.newAxisSource()};
    }

    void removeController(SDL_JoystickID id) {
        auto it = controllers_.find(id);
        if (it == controllers_.end()) return;
        engine::Input& in = engine_.input();
        for (int s : {it->second.stickSource, it->second.triggerSource}) {
            in.push(engine::InputEvent::axisHold("Horizontal", 0, s));
            in.push(engine::InputEvent::axisHold("Vertical", 0, s));
        }
        SDL_GameControllerClose(it->second.handle);
        controllers_.erase(it);
    }

    static float stick(Sint16 raw) {
        const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
        // A small dead zone keeps a resting stick from creeping.
        constexpr float dead = 0.15f;
        if (std::abs(v) < dead) return 0;
        return (v - std::copysign(dead, v)) / (1 - dead);
    }

    void controllerAxis(const SDL_ControllerAxisEvent& a) {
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
            in.push(
                engine::InputEvent::axisHold("Vertical", c.rightTrigger - c.leftTrigger, c.triggerSource));
            break;
        default:
            break;
        }
    }

    void controllerButton(const SDL_ControllerButtonEvent& b) {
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
            engine_.input().push(b.state == SDL_PRESSED ? engine::InputEvent::keyDown(host::Key::Escape)
                                                        : engine::InputEvent::keyUp(host::Key::Escape));
            return;
        default:
            return;
        }
        engine_.input().push(b.state == SDL_PRESSED ? engine::InputEvent::buttonDown(name)
                                                    : engine::InputEvent::buttonUp(name));
    }

    engine::Engine& engine_;
    engine::render::Window& window_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, Controller> controllers_;
};

} // namespace

int runWindowed(engine::Engine& engine, const CommandLine& line, const engine::InputScript& script) {
    engine::render::WindowOptions options;
    options.width = line.width;
    options.height = line.height;
    options.fullscreen = line.fullscreen;
    options.allowOffscreen = !line.screenshot.empty();
    engine::render::WindowError failure;
    std::string message;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    std::unique_ptr<engine::render::Window> window = engine::render::Window::open(options, failure, message);
    if (!window) {
        std::fprintf(stderr, "groundwork: %s\n", message.c_str());
        return 2;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    engine::render::Renderer renderer;
    if (!renderer.init(message)) {
        std::fprintf(stderr, "groundwork: %s\n", message.c_str());
        return 2;
    }
    auto* rs = engine::render::RenderService::of(&engine);
    if (rs) rs->attach(&renderer);
    Devices devices(engine, *window);
    devices.resized();
    if (auto* audio = engine::audio::AudioService::of(&engine)) audio->openDevice();
    SDL_StartTextInput();

    std::unique_ptr<engine::InputRecorder> recorder;
    if (!line.recordFile.empty()) {
        recorder = engine::InputRecorder::create(line.recordFile, message);
        if (!recorder) {
            std::fprintf(stderr, "groundwork: %s\n", message.c_str());
            return 2;
        }
        recorder->attach(engine.input());
    }

    int code = 0;
    if (!engine.loadSceneNow(line.scene)) code = 1;
    // An offscreen run has nobody to close it: it takes one frame unless told more.
    const int frames = line.frames ? *line.frames : (window->offscreen() ? 1 : -1);
    const bool fixed =
        (!line.screenshot.empty() && line.frames) || !line.inputFile.empty() || !line.recordFile.empty();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int f = 0; code == 0 && (frames < 0 || f < frames) && !engine.quitRequested(); ++f) {
        if (!devices.poll()) break;
        script.deliver(f, engine.input());
        for (const engine::UiAction& a : script.uiActionsAt(f)) {
            if (recorder) recorder->recordUiAction(f, a);
            if (engine.pressUiElement)
                engine.pressUiElement(a.path, a.kind == engine::UiAction::Kind::Hold ? a.frames : 0);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float real = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        engine.frame(fixed ? line.dt : real);
        renderer.endFrame(!window->offscreen());
        window->present();
    }
    if (code == 0 && !line.screenshot.empty()) {
        std::string error;
        if (!engine::render::writePng(line.screenshot, renderer.readPixels(), error)) {
            std::fprintf(stderr, "groundwork: %s\n", error.c_str());
            code = 1;
        }
    }
    if (recorder) {
        recorder->finish();
        if (!recorder->ok()) code = code ? code : 1;
    }
    // The scene goes before the renderer it draws with.
    if (rs) rs->attach(nullptr);
    return code;
}

} // namespace app
