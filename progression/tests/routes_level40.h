// How a player wins level 40, the harbour run, as the test driver plays it (the level's test and
// the run through the last levels share it). Starts in the level with the engine off; returns
// the frames the win took, or -1 when it was not won in time.
#pragma once

#include <vector>

#include "progression/pilot.h"

namespace progression::testing {

// The causeway's bends at 5 to 7 m/s, so the loose drums stay on the flatbed, down the quay's
// lane at walking pace and in to the bay's buffer.
inline int winLevel40(Game& g) {
    const std::vector<Leg> run = {
        {{0, 0, 24}, 7, 3},   {{-14, 0, 50}, 6, 3}, {{-14, 0, 74}, 6, 3}, {{6, 0, 98}, 6, 3},
        {{28, 0, 112}, 6, 3}, {{40, 0, 140}, 6, 3}, {{32, 0, 168}, 5, 3}, {{10, 0, 180}, 5, 3},
        {{-6, 0, 200}, 5, 3}, {{-4, 0, 224}, 5, 3}, {{12, 0, 240}, 5, 3}, {{14, 0, 262}, 4, 2},
        {{14, 0, 280}, 3, 1}, {{14, 0, 310}, 2, 1},
    };
    return driveToFinish(g, "Truck", run, 9000);
}

} // namespace progression::testing
