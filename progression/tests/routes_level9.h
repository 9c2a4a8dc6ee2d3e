// How a player wins level 9, as the test driver plays it: the trailer backed slowly down the bay
// to the dock's buffer. It starts in the level with the engine off and returns the frames after
// the engine's start, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel9(Game& g) {
    Pilot pilot(g, "Truck");
    pilot.start();
    return pilot.drive({{{0, 0, -40}, -2.5f, 1}}, 4000, [&] { return g.canvasOn("FinishPanel"); });
}

} // namespace progression::testing
