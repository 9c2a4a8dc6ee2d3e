// What the game sees of the vehicle layer (engine/vehicle): the platform's heads-up controls
// for a driven vehicle. The heads-up canvas, its touch pedals and the vehicle camera are engine
// components that scene files place; the game reaches the layer only through this call.
#pragma once

#include <string_view>

namespace host::vehicle {

// Holds a named axis ("Horizontal", "Vertical") at `value` in [-1, 1] on behalf of the game's
// own on-screen controls, as one more source beside the keyboard, a game controller and the
// touch pedals: the axis reads the value of largest magnitude among them. 0 lets go. The value
// lands at the start of the next frame and stays until it is changed or let go, so a control
// need call this only when its value changes. On an engine without the vehicle layer installed
// it does nothing.
void holdAxis(std::string_view axis, float value);

} // namespace host::vehicle
