// How a player wins level 39, as the test driver plays it (the level test and the scripted run
// through the menu share it): starts in the level with the engine off and returns the frames the
// win took, or -1 when it was not won in time.
#pragma once

#include <vector>

#include "progression/pilot.h"
#include "progression/tests/routes_16_21.h"

namespace progression::testing {

// Level 39: the loader lowered, each boulder of the near side pushed from behind onto the middle
// of the bridge, across and up the haul road into the pit, backing over the bridge between them;
// then the one on the far side pushed in from behind.
inline int winLevel39(Game& g) {
    Pilot pilot(g, "Excavator");
    int frames = lowerLoaderAndStart(g, pilot);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    auto drive = [&](const std::vector<Leg>& legs) {
        pilot.drive(legs, 6000, [&] {
            ++frames;
            return won();
        });
    };
    const std::vector<Leg> across = {{{0, 0, 30}, 2.5f, 1.5f}, {{0, 0, 74}, 3.5f, 2}, {{0, 0, 118}, 3, 2}};
    const std::vector<Leg> back = {{{0, 0, 80}, -4, 2}, {{0, 0, 24}, -4, 1.5f}};
    const std::vector<std::vector<Leg>> behind = {
        {{{0, 0, -2}, 2, 1}},
        {{{2.6f, 0, 2}, 2, 1}, {{2.6f, 0, 7}, 1.5f, 1}, {{1, 0, 20}, 2, 1.5f}},
        {{{-3, 0, 4}, 2, 1}, {{-3, 0, 10}, 1.5f, 1}, {{-1.2f, 0, 22}, 1.5f, 1}, {{0, 0, 28}, 1.5f, 1}},
        {{{3.4f, 0, 10}, 2, 1}, {{3.4f, 0, 15}, 1.5f, 1}, {{1, 0, 26}, 2, 1.5f}},
    };
    for (size_t n = 0; n < behind.size(); ++n) {
        if (n > 0) {
            drive(back);
            drive({{{0, 0, -4}, -3, 1.5f}});
        }
        drive(behind[n]);
        drive(across);
        pilot.coast(50);
        frames += 50;
    }
    // Back to the far end of the bridge, then behind the last boulder and on into the pit.
    drive({{{0, 0, 78}, -3, 1.5f}});
    drive({{{2.5f, 0, 86}, 2, 1.5f}, {{2.5f, 0, 90}, 1.5f, 1}, {{1, 0, 106}, 2, 1.5f}, {{0, 0, 118}, 2, 2}});
    pilot.coast(60);
    frames += 60;
    return won() ? frames : -1;
}

} // namespace progression::testing
