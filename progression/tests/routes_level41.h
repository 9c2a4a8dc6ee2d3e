// How a player wins level 41, the last, as the test driver plays it (the level's test and the run
// through the last levels share it). Starts in the level with the engine off; returns the frames
// until the end panel showed, or -1 when it did not.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "progression/pilot.h"

namespace progression::testing {

// The loader lowered, both boulders pushed into the crusher's bay; the loader raised again, the
// long reverse up the ramp into the bench's bay; then the arm lowered to the crates' height
// behind the machine and swung across them, again with the stick further out, and again drawn
// in; a crate pushed out of reach is swept from a metre nearer.
inline int winLevel41(Game& g) {
    int frames = 0;
    auto won = [&] { return g.canvasOn("EndPanel"); };
    auto hold = [&](const std::string& button, int n) {
        g.e().pressUiElement("Hud/" + button, n);
        g.frames(n + 2);
        frames += n + 2;
    };
    Pilot pilot(g, "Excavator");
    frames += lowerLoaderAndStart(g, pilot);
    const int push = pilot.drive({{{0, 0, 38}, 3, 2}, {{0, 0, 56}, 2, 1}}, 2500);
    if (push < 0) return -1;
    frames += push;
    pilot.coast(60);
    frames += 60;
    hold("LoaderSag", 300);
    const int back = pilot.drive(
        {{{0, 0, 26}, -2.5f, 1}, {{0, 0, 12}, -2.5f, 1}, {{0, 0, 2}, -2, 1}, {{0, 0, -1}, -1, 0.3f}}, 4000);
    if (back < 0) return -1;
    frames += back;
    pilot.coast(100);
    frames += 100;
    hold("BoomSag", 300);
    hold("StickSag", 300);
    hold("SwingSol", 300);
    hold("BoomSol", 280);
    const std::vector<std::pair<std::string, int>> sweeps = {
        {"SwingSag", 720}, {"SwingSol", 720}, {"StickSag", 60},  {"SwingSag", 720},
        {"SwingSol", 720}, {"StickSol", 120}, {"SwingSag", 720},
    };
    for (const auto& [button, n] : sweeps) {
        hold(button, n);
        if (won()) return frames;
    }
    // A crate pushed out beyond the arm's reach: the arm lifted clear and swung back, the machine
    // backed a metre nearer, and the arm lowered and swung across again.
    for (int tries = 0; tries < 2 && !won(); ++tries) {
        hold("BoomSag", 120);
        hold("SwingSol", 720);
        const int nearer = pilot.drive({{{0, 0, -2.2f - tries}, -1, 0.3f}}, 600);
        frames += std::max(nearer, 0);
        pilot.coast(50);
        frames += 50;
        hold("BoomSol", 120);
        hold("SwingSag", 720);
    }
    for (int i = 0; i < 100 && !won(); ++i) {
        g.frames(1);
        ++frames;
    }
    return won() ? frames : -1;
}

} // namespace progression::testing
