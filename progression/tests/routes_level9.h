// How a player wins level 9, as the test driver plays it: the trailer backed slowly down the bay
// to the dock's buffer. It starts in the level with the engine off and returns the frames from
// the Start tap, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel9(Game& g) {
    return driveToFinish(g, "Truck", {{{0, 0, -40}, -2.5f, 1}}, 4000);
}

} // namespace progression::testing
