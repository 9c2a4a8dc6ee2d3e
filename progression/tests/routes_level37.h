// How a player wins level 37, as the test driver plays it (the level test and the scripted run
// through the menu share it): starts in the level with the engine off and returns the frames the
// win took, or -1 when it was not won in time.
#pragma once

#include <vector>

#include "progression/pilot.h"

namespace progression::testing {

// Level 37's line through the canyon, under each pickup in turn, at `speed` metres a second.
inline std::vector<Leg> level37Line(float speed) {
    const float x[] = {-2, 2, 15, 28, 32, 30, 18, -2, 0, -13.5f, -32, -28, -30};
    const float z[] = {30, 45, 85, 125, 140, 165, 195, 240, 275, 306, 350, 370, 400};
    std::vector<Leg> legs;
    for (size_t i = 0; i < std::size(x); ++i) legs.push_back({{x[i], 0, z[i]}, speed, 2});
    return legs;
}

// Level 37: flat out along the line, 16 m/s where the road lets it, which beats every gate.
inline int winLevel37(Game& g) {
    return driveToFinish(g, "Car", level37Line(16), 4000);
}

} // namespace progression::testing
