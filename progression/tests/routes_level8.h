// How a player wins level 8, as the test driver plays it: along the bank, slowing for the sharp
// turn onto the bridge, over it and up the winding road. It starts in the level with the engine
// off and returns the frames after the engine's start, or -1 when not won in time; `each`, when
// given, is asked after every frame (the level test watches the car cross the deck with it).
#pragma once

#include <functional>

#include "progression/pilot.h"

namespace progression::testing {

inline const std::vector<Leg> kLevel8Course = {
    {{-14, 0, 30}, 9, 2},   {{-6, 0, 30.8f}, 5, 1.5f}, {{-1.5f, 0, 33}, 4, 1.2f}, {{0, 0, 38}, 4, 1.2f},
    {{0, 0, 50}, 6, 2},     {{0, 0, 64}, 6, 2},        {{0.5f, 0, 71}, 6, 2},     {{7, 0, 78}, 6, 2},
    {{14, 0, 82}, 7, 2},    {{21, 0, 83.5f}, 7, 2},    {{28, 0, 84.5f}, 6, 2},    {{33, 0, 89}, 6, 2},
    {{36, 0, 95}, 6, 2},
};

inline int winLevel8(Game& g, const std::function<void()>& each = {}) {
    Pilot pilot(g, "Car");
    pilot.start();
    return pilot.drive(kLevel8Course, 6000, [&] {
        if (each) each();
        return g.canvasOn("FinishPanel");
    });
}

} // namespace progression::testing
