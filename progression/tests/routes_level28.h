// How a player wins level 28, as the test driver plays it: along the canyon road from marker to
// marker, swinging to the side of the road each one hangs over. Starts in the level with the
// engine off; returns the frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel28(Game& g) {
    const std::vector<Leg> markers = {
        {{-2.2f, 0, 18.4f}, 9, 1.5f}, {{12.0f, 0, 45.1f}, 9, 1.5f},  {{21.9f, 0, 70.5f}, 9, 1.5f},
        {{24.1f, 0, 98.7f}, 9, 1.5f}, {{4.4f, 0, 118.5f}, 9, 1.5f},  {{-12.2f, 0, 139.2f}, 9, 1.5f},
        {{-26.2f, 0, 163.9f}, 9, 1.5f}, {{-14.1f, 0, 190.9f}, 9, 1.5f}, {{0.5f, 0, 211.6f}, 9, 1.5f},
        {{23.9f, 0, 226.9f}, 9, 1.5f}, {{27.8f, 0, 255.9f}, 9, 1.5f}, {{21.8f, 0, 285.2f}, 9, 1.5f},
        {{0.2f, 0, 296.8f}, 6, 1.5f},  {{-3.8f, 0, 324.3f}, 6, 1.5f}, {{-6, 0, 345}, 4, 2},
    };
    return driveToFinish(g, "Car", markers, 6000);
}

} // namespace progression::testing
