// How a player wins level 12, as the test driver plays it: the truck over the mountain pass, the
// bends taken slowly and the straights faster. It starts in the level with the engine off and
// returns the frames from the Start tap, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline const std::vector<Leg> kLevel12Pass = {
    {{0, 0, 30}, 9, 3},  {{3, 0, 46}, 5, 3},   {{14, 0, 55}, 5, 3}, {{26, 0, 48}, 5, 3},
    {{31, 0, 30}, 8, 3}, {{33, 0, 6}, 6, 3},   {{46, 0, -5}, 5, 3}, {{59, 0, 5}, 5, 3},
    {{63, 0, 26}, 8, 3}, {{62, 0, 52}, 5, 3},  {{53, 0, 65}, 5, 3}, {{36, 0, 72}, 6, 3},
    {{20, 0, 72}, 6, 3},
};

inline int winLevel12(Game& g) {
    return driveToFinish(g, "Truck", kLevel12Pass, 6000);
}

} // namespace progression::testing
