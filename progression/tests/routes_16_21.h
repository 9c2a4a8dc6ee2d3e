// How a player wins levels 16 to 21, as the test driver plays them (the level tests and the
// first-session test share these drives). Each starts in the level with its engine off and
// returns the frames the win took, or -1 when it was not won in time.
#pragma once

#include <algorithm>

#include "progression/pilot.h"

namespace progression::testing {

// Level 16: each stack of crates pushed over the pit's edge in turn, backing away between them
// and stopping short of the edge.
inline int winLevel16(Game& g) {
    Pilot pilot(g, "Excavator");
    int frames = lowerLoaderAndStart(g, pilot);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    const std::vector<std::vector<Leg>> pushes = {
        {{{0, 0, 18}, 3, 2}, {{0, 0, 36.3f}, 2, 0.5f}},
        {{{-5.5f, 0, 14}, 3, 2}, {{-5.5f, 0, 22}, 2, 1}, {{-5.5f, 0, 36.3f}, 2, 0.5f}},
        {{{5.5f, 0, 14}, 3, 2}, {{5.5f, 0, 22}, 2, 1}, {{5.5f, 0, 36.3f}, 2, 0.5f}},
    };
    for (const auto& push : pushes) {
        // Up to the edge, then a moment for the crates to topple in before backing away.
        const int in = pilot.drive(push, 2500);
        if (in < 0) return -1;
        frames += in;
        pilot.coast(50);
        frames += 50;
        if (won()) return frames;
        const int back = pilot.drive({{{0, 0, 4}, -3, 2}}, 1500);
        if (back < 0) return -1;
        frames += back;
    }
    return won() ? frames : -1;
}

// Level 17: the port road at a brisk pace, braking for the S-bend past the basin, and out
// through the gate before the bar comes down.
inline int winLevel17(Game& g) {
    const std::vector<Leg> road = {
        {{0, 0, 28}, 12},   {{18, 0, 58}, 9},    {{18, 0, 90}, 12}, {{-10, 0, 124}, 9},
        {{-10, 0, 148}, 11}, {{0, 0, 170}, 10}, {{0, 0, 200}, 12},
    };
    return driveToFinish(g, "Truck", road, 3000);
}

// Level 19: down the causeway's middle through each narrow gate, slowing for the bends.
inline int winLevel19(Game& g) {
    const std::vector<Leg> stage = {
        {{0, 0, 12}, 10},    {{0, 0, 34}, 10},    {{16, 0, 58}, 7},    {{16, 0, 84}, 10},
        {{-6, 0, 104}, 7},   {{-18, 0, 126}, 7},  {{-18, 0, 150}, 10}, {{2, 0, 172}, 7},
        {{2, 0, 196}, 10},   {{0, 0, 240}, 10},
    };
    return driveToFinish(g, "Car", stage, 4000);
}

// Level 21: the whole haul, slowing for the crests and bends so the trailer stays on the road.
inline int winLevel21(Game& g) {
    const std::vector<Leg> haul = {
        {{0, 0, 30}, 9, 3},    {{14, 0, 70}, 7, 3},   {{14, 0, 100}, 8, 3},  {{0, 0, 130}, 6, 3},
        {{-22, 0, 152}, 5, 3}, {{-22, 0, 198}, 8, 3}, {{-8, 0, 226}, 6, 3},  {{16, 0, 250}, 7, 3},
        {{30, 0, 282}, 6, 3},  {{26, 0, 306}, 5, 3},  {{8, 0, 318}, 5, 3},   {{0, 0, 340}, 6, 3},
        {{0, 0, 400}, 8, 3},
    };
    return driveToFinish(g, "Truck", haul, 9000);
}

} // namespace progression::testing
