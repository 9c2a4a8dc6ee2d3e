// How a player wins level 38, as the test driver plays it (the level test and the scripted run
// through the menu share it): starts in the level with the engine off and returns the frames the
// win took, or -1 when it was not won in time.
#pragma once

#include <string>
#include <vector>

#include "progression/pilot.h"

namespace progression::testing {

// Level 38: at each yard the trailer towed pulled through into the dock until it stays there,
// let go, the truck driven on past the trailer parked in the yard and backed onto it, hitched,
// and the new trailer towed along the bends to the next yard.
inline int winLevel38(Game& g) {
    Pilot pilot(g, "Truck");
    pilot.start();
    int frames = 125;
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    // Every frame of a drive counted, whether it ends at its last leg or at the win.
    auto drive = [&](const std::vector<Leg>& legs, const std::string& stopWhenFrozen = {}) {
        pilot.drive(legs, 4000, [&] {
            ++frames;
            return won() || (!stopWhenFrozen.empty() && g.frozen(stopWhenFrozen));
        });
    };
    auto wait = [&](int n) {
        pilot.coast(n);
        frames += n;
    };
    auto hitch = [&] {
        g.tap("Hud/Hitch");
        frames += 2;
    };
    // The yards start at z 40, 180 and 320, their docks 2 to 9 m in at x 10; the trailers wait
    // at x 4, 26 m in, their kingpins 2.45 m behind where the truck stands to take them up.
    const std::vector<std::vector<Leg>> roads = {
        {{{0, 0, 28}, 6, 2}},
        {{{4, 0, 90}, 3, 2}, {{0, 0, 100}, 5, 2}, {{7, 0, 112}, 6, 2}, {{14, 0, 126}, 6, 2}, {{14, 0, 140}, 6, 2},
         {{7, 0, 150}, 6, 2}, {{0, 0, 160}, 6, 2}, {{0, 0, 168}, 5, 2}},
        {{{4, 0, 230}, 3, 2}, {{0, 0, 240}, 5, 2}, {{-7, 0, 252}, 6, 2}, {{-14, 0, 264}, 6, 2}, {{-14, 0, 280}, 6, 2},
         {{-7, 0, 290}, 6, 2}, {{0, 0, 300}, 6, 2}, {{0, 0, 308}, 5, 2}},
    };
    for (size_t stage = 0; stage < roads.size(); ++stage) {
        const float z0 = 40 + 140.0f * static_cast<float>(stage);
        drive(roads[stage]);
        // Into the dock lane and on until the trailer stays in the dock, the truck held by it.
        drive({{{10, 0, z0 + 2}, 4, 1.5f}, {{10, 0, z0 + 14}, 3, 1}}, "Trailer" + std::to_string(stage + 1));
        wait(30);
        if (won()) return frames;
        if (stage == 2) return -1;
        hitch();
        // Past the parked trailer, in line ahead of it, and back until the hitch meets its kingpin.
        drive({{{6, 0, z0 + 36}, 4, 1.5f}, {{4, 0, z0 + 44}, 3, 1}});
        wait(50);
        drive({{{4, 0, z0 + 30.45f}, -1.5f, 0.3f}});
        wait(50);
        hitch();
    }
    return -1;
}

} // namespace progression::testing
