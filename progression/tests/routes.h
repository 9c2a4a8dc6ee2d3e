// How a player wins levels 1 to 3, as the test driver plays them: the level tests and the
// first-session test share these drives. Each starts in the level with its engine off and returns
// the frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

// Level 1: the rig follows the causeway's bends and on through the yard's gate.
inline int winLevel1(Game& g) {
    const std::vector<Leg> causeway = {
        {{0, 0, 10}, 8},  {{2, 0, 40}, 9},    {{13, 0, 72}, 9}, {{10, 0, 100}, 9},
        {{-8, 0, 128}, 9}, {{-9, 0, 160}, 9}, {{0, 0, 188}, 9}, {{0, 0, 235}, 8},
    };
    return driveToFinish(g, "Truck", causeway, 4000);
}

// Level 2: each lane of crates pushed into the bay in turn, backing out between them.
inline int winLevel2(Game& g) {
    Pilot pilot(g, "Car");
    pilot.start();
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    int frames = 125;
    for (float lane : {-3.2f, 3.2f}) {
        frames += std::max(0, pilot.drive({{{lane, 0, 6}, 4, 1.5f}, {{lane, 0, 84}, 5, 2}}, 1500, won));
        frames += std::max(0, pilot.drive({{{lane, 0, -6}, -5, 2}}, 1500, won));
    }
    const int last = pilot.drive({{{0, 0, 6}, 4, 1.5f}, {{0, 0, 84}, 5, 2}}, 1500, won);
    return last < 0 ? -1 : frames + last;
}

// Level 3: the front loader lowered while the engine starts, then each pair of boulders pushed
// from behind into the crusher's bay.
inline int winLevel3(Game& g) {
    Pilot pilot(g, "Excavator");
    int frames = lowerLoaderAndStart(g, pilot);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    frames += std::max(
        0, pilot.drive({{{-6, 0, 8}, 3, 2}, {{-6, 0, 22}, 2, 1}, {{-3, 0, 40}, 2, 2}, {{0, 0, 62}, 2, 2}}, 3000, won));
    frames += std::max(0, pilot.drive({{{0, 0, 36}, -3, 2}, {{0, 0, 12}, -3, 2}}, 1500, won));
    const int last =
        pilot.drive({{{6, 0, 20}, 2.5f, 2}, {{6, 0, 34}, 2, 1}, {{3, 0, 48}, 2, 2}, {{0, 0, 62}, 2, 2}}, 3000, won);
    return last < 0 ? -1 : frames + last;
}

} // namespace progression::testing
