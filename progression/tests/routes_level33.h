// How a player wins level 33, the gorge road at night, as the test driver plays it: lights on,
// a steady speed round the S-bends through each bend's lantern, and a fast run at each ramp on
// its lantern's side, braking for the bend beyond the landing. Starts in the level with the
// engine off; returns the frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel33(Game& g) {
    Pilot pilot(g, "Car");
    g.tap("Hud/Lights");
    pilot.start();
    const std::vector<Leg> gorge = {
        {{0, 0, 10}, 10},      {{6.5f, 0, 25}, 8, 2},  {{8, 0, 42}, 9},        {{6.5f, 0, 62}, 14, 2},
        {{6.5f, 0, 85}, 14, 2}, {{8, 0, 104}, 8},       {{-0.5f, 0, 119}, 8, 2}, {{-4, 0, 136}, 9},
        {{-2.5f, 0, 154}, 14, 2}, {{-2.5f, 0, 177}, 14, 2}, {{-4, 0, 194}, 8},  {{5.5f, 0, 211}, 8, 2},
        {{10, 0, 228}, 9},      {{8.5f, 0, 246}, 14, 2}, {{8.5f, 0, 269}, 14, 2}, {{10, 0, 286}, 8},
        {{1.5f, 0, 303}, 8, 2}, {{-2, 0, 320}, 9},      {{-0.5f, 0, 338}, 14, 2}, {{-0.5f, 0, 361}, 14, 2},
        {{-2, 0, 378}, 8},      {{6, 0, 430}, 8},
    };
    const int frames = pilot.drive(gorge, 6000, [&] { return g.canvasOn("FinishPanel"); });
    return frames < 0 ? -1 : 127 + frames;
}

} // namespace progression::testing
