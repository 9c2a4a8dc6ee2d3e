// What the game sees of the vehicle layer (engine/vehicle): the platform's heads-up controls
// for a driven vehicle. The heads-up canvas, its touch pedals and the vehicle camera are engine
// components that scene files place; the game reaches the layer only through this call.
#pragma once

#include <string_view>

#include "host/object.h"

namespace host::vehicle {

// Holds a named axis ("Horizontal", "Vertical") at `value` in [-1, 1] on behalf of the game's
// own on-screen controls, as one more source beside the keyboard, a game controller and the
// touch pedals: the axis reads the value of largest magnitude among them. 0 lets go. The value
// lands at the start of the next frame and stays until it is changed or let go, so a control
// need call this only when its value changes. On an engine without the vehicle layer installed
// it does nothing.
void holdAxis(std::string_view axis, float value);

// A trailer on a vehicle's hitch (the layer's TrailerHitch).
struct Tow {
    Object trailer;     // the object carrying the hitch: the trailer's root
    Transform towHitch; // the point on the vehicle
    Transform kingpin;  // the point on the trailer
};
// The trailer the vehicle tows now: one whose hitch is attached and whose tow point is on the
// vehicle or one of its parts. False, leaving `out` alone, when it tows none (or the layer is not
// installed).
bool towedBy(Object vehicle, Tow& out);

} // namespace host::vehicle
