// Input as the game reads it: named axes and buttons, keys, the mouse and the pointer.
// Every query answers for the current frame; the engine samples its devices (or the scripted
// input of a replay) once at the start of each frame, before any hook runs.
#pragma once

#include <string_view>

#include "host/types.h"

namespace host {

enum class Key {
    None,
    Escape, Space, Return, Backspace, Tab,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// The key's name in scripted input and settings ("Escape", "A", "Left", "F3"); None for an
// unknown name.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

namespace input {

// A named axis in [-1, 1] ("Horizontal", "Vertical"), smoothed: it moves toward the held value
// at a fixed sensitivity and falls back to 0 at a fixed gravity, and jumps through 0 when the
// direction reverses. Mouse axes ("Mouse ScrollWheel", "Mouse Y", "Mouse X") are this frame's
// movement and are never smoothed. An unknown axis reads 0.
float axis(std::string_view name);
// The same axis without smoothing: -1, 0 or 1 for keys, the stick's value for a controller.
float axisRaw(std::string_view name);

// A named button ("Fire1", "Fire2", "Fire3", "Jump"): held now, went down this frame, went up this frame.
bool button(std::string_view name);
bool buttonDown(std::string_view name);
bool buttonUp(std::string_view name);

bool key(Key k);      // held now
bool keyDown(Key k);  // went down this frame
bool keyUp(Key k);    // went up this frame

// Mouse buttons: 0 primary, 1 secondary, 2 middle.
bool mouseButton(int index);
bool mouseButtonDown(int index);
bool mouseButtonUp(int index);

// The primary pointer in screen pixels, origin at the bottom-left corner.
Vec2 pointerPosition();
int screenWidth();
int screenHeight();

} // namespace input
} // namespace host
