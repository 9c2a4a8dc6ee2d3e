// How a player wins level 31, as the test driver plays it: the backhoe loader backed the length
// of the wharf into the bay, then scoop after scoop from the bunker lifted over the hopper's tall
// rim and tipped in until every rock is in. The arm's moves are level 22's, whose bunker and
// hopper stand the same way about the bay. Starts in the level with the engine off; returns the
// frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/tests/routes_level22.h"

namespace progression::testing {

inline int winLevel31(Game& g) {
    const int64_t begin = g.e().frameCount();
    Pilot pilot(g, "Excavator");
    pilot.start();
    // The whole wharf backwards, slowing for the bay: on the level the machine runs on further
    // than up level 22's ramp, so it lets go a little short of the bay's middle.
    if (pilot.drive({{{0, 0, 20}, -2.5f, 1}, {{0, 0, 6}, -2.5f, 1}, {{0, 0, 2}, -1, 0.5f}, {{0, 0, -0.4f}, -1, 0.3f}}, 3000) < 0) return -1;
    pilot.coast(100);
    // The stick drawn back a little differently each time, so the bucket reaches what is left.
    const int stickBack[] = {0, 40, 80, 20, 60, 100, 0, 40, 80, 20};
    for (int round = 0; round < 10 && !g.canvasOn("FinishPanel"); ++round)
        level22::ready(g, stickBack[round]), level22::scoop(g), level22::dump(g);
    g.frames(10);
    return g.canvasOn("FinishPanel") ? static_cast<int>(g.e().frameCount() - begin) : -1;
}

} // namespace progression::testing
