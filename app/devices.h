// The window's devices: SDL's keyboard, mouse, touch, game-controller and text events turned
// into the input model's events, with window units scaled to drawable pixels and y pointing up.
#pragma once

#include <SDL2/SDL.h>

#include <map>

#include "engine/render/window.h"
#include "host/input.h"

namespace engine {
class Engine;
}

namespace app {

host::Key keyOf(SDL_Keycode k);

class Devices {
  public:
    Devices(engine::Engine& e, engine::render::Window& w) : engine_(e), window_(w) {}
    ~Devices();
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;

    // Takes every waiting SDL event; false when the player closed the window.
    bool poll();
    // The window's drawable size changed (or is known for the first time).
    void resized();

  private:
    struct Controller {
        SDL_GameController* handle;
        int stickSource, triggerSource;
        float leftTrigger = 0, rightTrigger = 0;
    };
    void handle(const SDL_Event& ev, bool& quit);
    host::Vec2 toScreen(int x, int y) const;
    void finger(const SDL_TouchFingerEvent& f, Uint32 type);
    void addController(int index);
    void removeController(SDL_JoystickID id);
    void controllerAxis(const SDL_ControllerAxisEvent& a);
    void controllerButton(const SDL_ControllerButtonEvent& b);

    engine::Engine& engine_;
    engine::render::Window& window_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, Controller> controllers_;
};

} // namespace app
