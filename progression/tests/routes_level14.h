// How a player wins level 14, as the test driver plays it: the lights switched on, then the
// night causeway's bends followed to the far shore. It starts in the level with the engine off
// and returns the frames from the Start tap, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline const std::vector<Leg> kLevel14Causeway = {
    {{0, 0, 8}, 7},   {{-10, 0, 34}, 8}, {{6, 0, 60}, 8},   {{14, 0, 90}, 8},
    {{-4, 0, 112}, 8}, {{-12, 0, 140}, 8}, {{4, 0, 166}, 8}, {{0, 0, 212}, 8},
};

inline int winLevel14(Game& g) {
    g.tap("Hud/Lights");
    return driveToFinish(g, "Car", kLevel14Causeway, 4000);
}

} // namespace progression::testing
