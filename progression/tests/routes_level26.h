// How a player wins level 26, the gorge crossing, as the test driver plays it: the front loader
// lowered, the file of boulders ahead pushed across the deck and up the walled ramp to the edge;
// the bucket lifted clear of the deck for the way back; round the file behind the start and
// that one pushed the same way.
#pragma once

#include <algorithm>

#include "progression/tests/routes_16_21.h"

namespace progression::testing {

namespace level26 {

// From the yard's side of the funnel: across the deck, the bucket lifted a little for the ramp,
// up to the tipping edge and a moment for the boulders to fall; then back down and across with
// the bucket still lifted, and lowered again on the yard. Returns the frames, or -1.
inline int overTheGorge(Game& g, Pilot& pilot) {
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    int frames = 0;
    int f = pilot.drive({{{0, 0, 30}, 2.5f, 1}, {{0, 0, 41}, 2, 0.5f}}, 2000);
    if (f < 0) return -1;
    frames += f;
    g.e().pressUiElement("Hud/LoaderSag", 20);
    // The win can come as the first boulders drop, before the machine reaches the edge.
    int up = 0;
    pilot.drive({{{0, 0, 46}, 2, 0.5f}, {{0, 0, 58}, 2, 0.5f}, {{0, 0, 62.6f}, 1.5f, 0.3f}}, 2000, [&] {
        ++up;
        return won();
    });
    frames += up;
    if (won()) return frames;
    pilot.coast(60);
    frames += 60;
    if (won()) return frames;
    f = pilot.drive({{{0, 0, 50}, -2, 1}, {{0, 0, 30}, -2.5f, 1}, {{0, 0, 20}, -2.5f, 1}}, 2500);
    if (f < 0) return -1;
    g.e().pressUiElement("Hud/LoaderSol", 40);
    return frames + f;
}

} // namespace level26

inline int winLevel26(Game& g) {
    Pilot pilot(g, "Excavator");
    int frames = lowerLoaderAndStart(g, pilot);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    // The file ahead, into the funnel.
    int f = pilot.drive({{{0, 0, 20}, 2.5f, 1}}, 1500);
    if (f < 0) return -1;
    frames += f;
    f = level26::overTheGorge(g, pilot);
    if (f < 0) return -1;
    frames += f;
    if (won()) return frames;
    // Back past the file behind the start, a lane to its left, and round behind it.
    f = pilot.drive({{{0, 0, 14}, -2.5f, 1}, {{-6, 0, 4}, -2.5f, 1}, {{-6, 0, -18}, -2.5f, 1},
                     {{-5, 0, -30}, -2.5f, 1}, {{-2, 0, -36}, -2.5f, 1}},
                    3000);
    if (f < 0) return -1;
    frames += f;
    f = pilot.drive({{{0, 0, -30}, 2, 1}, {{0, 0, -24}, 2, 1}, {{0, 0, 20}, 2, 1}}, 3000);
    if (f < 0) return -1;
    frames += f;
    f = level26::overTheGorge(g, pilot);
    if (f < 0 || !won()) return -1;
    g.frames(10);
    return frames + f + 10;
}

} // namespace progression::testing
