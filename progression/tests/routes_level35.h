// How a player wins level 35, the hill farm track, as the test driver plays it: up the hill,
// gently down its far side, at a walking pace over the logs and into the barn with the load. Starts in the level with the engine
// off; returns the frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel35(Game& g) {
    const std::vector<Leg> track = {
        {{0, 0, 20}, 5}, {{0, 0, 55}, 4}, {{0, 0, 84}, 2.5f}, {{0, 0, 118}, 3}, {{0, 0, 156}, 2.5f}, {{0, 0, 190}, 3, 1},
    };
    return driveToFinish(g, "Truck", track, 9000);
}

} // namespace progression::testing
