// How a player wins level 15, as the test driver plays it: up the car park's two ramps, round at
// the top and into the roof bay. It starts in the level with the engine off and returns the
// frames from the Start tap, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline const std::vector<Leg> kLevel15Up = {
    {{0, 0, 8}, 6, 2},    {{0, 0, 30}, 5, 2},   {{0, 0, 66}, 5, 2},   {{-2, 0, 80}, 3, 2},
    {{-8, 0, 85}, 3, 2},  {{-14, 0, 80}, 3, 2}, {{-14, 0, 70}, 3, 2}, {{-14, 0, 44}, 4, 2},
    {{-14, 0, 22}, 4, 2}, {{-14, 0, 12}, 2, 1},
};

inline int winLevel15(Game& g) {
    return driveToFinish(g, "Truck", kLevel15Up, 6000);
}

} // namespace progression::testing
