// How a player wins level 24, the ridge road, as the test driver plays it (the level's test and
// the run through the last levels share it).
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

// Level 24: up the left lane with the first crate into its square, across behind the second in
// the right lane, and so on. Starts with the engine off; returns the frames the win took, or -1
// when it was not won.
inline int winLevel24(Game& g) {
    Pilot pilot(g, "Car");
    pilot.start();
    int frames = 125;
    auto won = [&] {
        ++frames;
        return g.canvasOn("FinishPanel");
    };
    pilot.drive({{{-2.5f, 0, 8}, 5, 1.5f},
                 {{-2.5f, 0, 26}, 5, 2},
                 {{2.5f, 0, 36}, 5, 1.5f},
                 {{2.5f, 0, 56}, 5, 2},
                 {{-2.5f, 0, 66}, 5, 1.5f},
                 {{-2.5f, 0, 86}, 5, 2},
                 {{2.5f, 0, 96}, 5, 1.5f},
                 {{2.5f, 0, 116}, 5, 2}},
                4000, won);
    // The last crate's point lands a moment after the car stops pushing.
    for (int i = 0; i < 60 && !g.canvasOn("FinishPanel"); ++i) {
        g.frames(1);
        ++frames;
    }
    return g.canvasOn("FinishPanel") ? frames : -1;
}

} // namespace progression::testing
