// How a player wins level 34, the flooded quarry, as the test driver plays it: the front loader
// lowered, out along the spit, each tower of crates knocked off the platform's edge in turn,
// backing away between them and stopping short of the edge. Starts in the level with the engine
// off; returns the frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"
#include "progression/tests/routes_16_21.h"

namespace progression::testing {

inline int winLevel34(Game& g) {
    Pilot pilot(g, "Excavator");
    int frames = lowerLoaderAndStart(g, pilot);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    const std::vector<std::vector<Leg>> pushes = {
        {{{0, 0, 18}, 3, 2}, {{-1.5f, 0, 29}, 2, 1}, {{-3.2f, 0, 34}, 1.5f, 1}, {{-3.2f, 0, 39}, 1.5f, 0.5f}},
        {{{1.5f, 0, 29}, 2, 1}, {{3.2f, 0, 34}, 1.5f, 1}, {{3.2f, 0, 39}, 1.5f, 0.5f}},
        // Then through the middle, for whatever fell back onto the platform.
        {{{0, 0, 30}, 2, 1}, {{0, 0, 39}, 1.5f, 0.5f}},
    };
    for (const auto& push : pushes) {
        const int in = pilot.drive(push, 3000);
        if (in < 0) return -1;
        frames += in;
        // A moment for the tower to topple in before backing away to the platform's near end.
        pilot.coast(60);
        frames += 60;
        if (won()) return frames;
        int back = 0; // frames backing, counted as they pass (the win may come on the way)
        pilot.drive({{{0, 0, 23}, -2, 1.5f}}, 1500, [&] { return ++back, won(); });
        frames += back - 1;
        if (won()) return frames;
    }
    for (int i = 0; i < 100 && !won(); ++i, ++frames)
        g.frames(1);
    return won() ? frames : -1;
}

} // namespace progression::testing
