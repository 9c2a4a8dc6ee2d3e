// How a player wins level 41, the last, as the test driver plays it (the level's test and the run
// through the last levels share it). Starts in the level with the engine off; returns the frames
// until the end panel showed, or -1 when it did not.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "progression/tests/backhoe_hands.h"

namespace progression::testing {

// The loader lowered, both boulders pushed into the crusher's bay; the loader raised again, the
// long reverse up the ramp into the bench's bay; then the arm lowered to the crates' height
// behind the machine and swung across them, again with the stick further out, and again drawn
// in; a crate pushed out of reach is swept from a metre nearer.
inline int winLevel41(Game& g) {
    auto won = [&] { return g.canvasOn("EndPanel"); };
    BackhoeHands hands(g);
    Pilot pilot(g, "Excavator");
    hands.played(lowerLoaderAndStart(g, pilot));
    const int push = pilot.drive({{{0, 0, 38}, 3, 2}, {{0, 0, 56}, 2, 1}}, 2500);
    if (push < 0) return -1;
    hands.played(push);
    pilot.coast(60);
    hands.played(60);
    hands.hold("LoaderSag", 300);
    const int back = pilot.drive(
        {{{0, 0, 26}, -2.5f, 1}, {{0, 0, 12}, -2.5f, 1}, {{0, 0, 2}, -2, 1}, {{0, 0, -1}, -1, 0.3f}}, 4000);
    if (back < 0) return -1;
    hands.played(back);
    pilot.coast(100);
    hands.played(100);
    hands.hold("BoomSag", 300);
    hands.hold("StickSag", 300);
    hands.hold("SwingSol", 300);
    hands.hold("BoomSol", 280);
    const std::vector<std::pair<std::string, int>> sweeps = {
        {"SwingSag", 720}, {"SwingSol", 720}, {"StickSag", 60},  {"SwingSag", 720},
        {"SwingSol", 720}, {"StickSol", 120}, {"SwingSag", 720},
    };
    for (const auto& [button, n] : sweeps) {
        hands.hold(button, n);
        if (won()) return hands.frames();
    }
    // A crate pushed out beyond the arm's reach: the arm lifted clear and swung back, the machine
    // backed a metre nearer, and the arm lowered and swung across again.
    for (int tries = 0; tries < 2 && !won(); ++tries) {
        hands.hold("BoomSag", 120);
        hands.hold("SwingSol", 720);
        const int nearer = pilot.drive({{{0, 0, -2.2f - tries}, -1, 0.3f}}, 600);
        hands.played(std::max(nearer, 0));
        pilot.coast(50);
        hands.played(50);
        hands.hold("BoomSol", 120);
        hands.hold("SwingSag", 720);
    }
    for (int i = 0; i < 100 && !won(); ++i) {
        hands.play(1);
    }
    return won() ? hands.frames() : -1;
}

} // namespace progression::testing
