// How a player wins level 35, the hill farm track, as the test driver plays it: up the hill,
// gently down its far side, at a walking pace over the logs and into the barn with the load. Starts in the level with the engine
// off; returns the frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel35(Game& g) {
    Pilot pilot(g, "Truck");
    pilot.start();
    const std::vector<Leg> track = {
        {{0, 0, 20}, 5}, {{0, 0, 55}, 4}, {{0, 0, 84}, 2.5f}, {{0, 0, 118}, 3}, {{0, 0, 156}, 2.5f}, {{0, 0, 190}, 3, 1},
    };
    const int frames = pilot.drive(track, 9000, [&] { return g.canvasOn("FinishPanel"); });
    return frames < 0 ? -1 : 125 + frames;
}

} // namespace progression::testing
