// How a player wins level 23, the landslide on the ledge road, as the test driver plays it (the
// level's tests and the run through the last levels share it).
#pragma once

#include <functional>
#include <string>

#include "progression/pilot.h"
#include "progression/tests/routes_16_21.h"

namespace progression::testing {

// Level 23: the loader lowered; the cliff pair and the pair in its path pushed in, back, the
// lip pair pushed in, and, when the loader left some behind, one sweep up the cliff side of the
// road, and then any boulder still short of the pit pushed in on its own. `afterPush`, when given, is called after each of the first two pushes with its number.
// Starts with the engine off; returns the frames the win took, or -1 when it was not won.
inline int winLevel23(Game& g, const std::function<void(int)>& afterPush = {}) {
    Pilot pilot(g, "Excavator");
    int frames = lowerLoaderAndStart(g, pilot);
    auto won = [&] {
        ++frames;
        return g.canvasOn("FinishPanel");
    };
    pilot.drive({{{-6, 0, 8}, 3, 2}, {{-6, 0, 22}, 2, 1}, {{-3, 0, 40}, 2, 2}, {{0, 0, 62}, 2, 2}}, 3000, won);
    if (afterPush) afterPush(1);
    pilot.drive({{{0, 0, 36}, -3, 2}, {{0, 0, 12}, -3, 2}}, 1500, won);
    pilot.drive({{{5.8f, 0, 20}, 2.5f, 2}, {{5.8f, 0, 34}, 2, 1}, {{3, 0, 48}, 2, 2}, {{0, 0, 62}, 2, 2}}, 3000, won);
    if (afterPush) afterPush(2);
    if (!g.canvasOn("FinishPanel")) {
        pilot.drive({{{2, 0, 36}, -3, 2}, {{2, 0, 12}, -3, 2}}, 2000, won);
        pilot.drive({{{-1.5f, 0, 20}, 2, 1}, {{-2, 0, 26}, 2, 1}, {{-1, 0, 45}, 2, 1}, {{0, 0, 62}, 2, 2}}, 3000,
                    won);
    }
    // Any boulder still on the road, as the player sees it: backed past on its free side, lined up
    // behind it and pushed in.
    for (int tries = 0; tries < 3 && !g.canvasOn("FinishPanel"); ++tries) {
        host::Vec3 left{0, -1, 0};
        for (int b = 1; b <= 6; ++b) {
            const host::Vec3 p = g.at("Boulder" + std::to_string(b)).transform().position();
            if (p.z < 52 && p.y > 0.2f) left = p;
        }
        if (left.y < 0) break;
        const float side = left.x < 2 ? 3.0f : -3.0f;
        pilot.drive({{{left.x + side, 0, left.z + 6}, -3, 2}, {{left.x + side, 0, left.z - 8}, -3, 2}}, 2500, won);
        pilot.drive({{{left.x, 0, left.z - 4}, 2, 1}, {{left.x, 0, left.z + 4}, 2, 1}, {{0, 0, 62}, 2, 2}}, 3000, won);
    }
    g.frames(10);
    return g.canvasOn("FinishPanel") ? frames + 10 : -1;
}

} // namespace progression::testing
