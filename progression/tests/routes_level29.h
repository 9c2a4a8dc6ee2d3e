// How a player wins level 29, as the test driver plays it: the truck pushes each crate along
// the pier, lined up with the ship's stern ramp, up the ramp onto the deck, then backs down the
// ramp and the pier behind the next one. Starts in the level with the engine off; returns the
// frames the win took, or -1 when it was not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

inline int winLevel29(Game& g) {
    const int64_t begin = g.e().frameCount();
    Pilot pilot(g, "Truck");
    pilot.start();
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    // Backed into line well behind each crate, then on with it, easing across to the ramp's foot
    // and up onto the deck. The crate nearest the ship on the left goes before the one behind
    // it, whose way to the ramp passes where it stands.
    struct Push {
        float lane, crate; // where the crate stands: its lane and how far along the pier
    };
    const std::vector<Push> pushes = {{0, 16}, {-3.2f, 44}, {3.2f, 34}, {-3.2f, 26}};
    for (const Push& push : pushes) {
        if (push.lane != 0)
            pilot.drive({{{0, 0, 62}, -4, 2}, {{0, 0, push.crate + 6}, -5, 2}, {{push.lane, 0, push.crate - 12}, -4, 1}},
                        3000);
        pilot.drive({{{push.lane, 0, push.crate - 4}, 3, 1}, {{0, 0, 64}, 4, 2}, {{0, 0, 84}, 3, 1.5f}}, 3000, won);
        pilot.coast(60);
        if (won()) return static_cast<int>(g.e().frameCount() - begin);
    }
    return -1;
}

} // namespace progression::testing
