// How a player wins level 20, as the test driver plays it: up the ramp road with the loader
// raised, the loader lowered on the ledge, then round behind each boulder and straight at the
// kerb, stopping short of it once the boulder is over and backing away; each rolls down the slope
// into the basin. It starts in the level with the engine off and returns the frames it took, or -1
// when not won.
#pragma once

#include <string>

#include "progression/pilot.h"

namespace progression::testing {

// Up the ramp road on to the ledge, then the loader lowered and its bucket levelled.
inline bool level20UpTheRamp(Game& g, Pilot& p) {
    p.start();
    g.frames(60);
    if (p.drive({{{14, 0, 4}, 4, 2}, {{14, 0, 30}, 4, 2}, {{14, 0, 38}, 3, 2}}, 2500) < 0) return false;
    p.coast(40);
    g.e().pressUiElement("Hud/LoaderSol", 300);
    g.e().pressUiElement("Hud/ScoopSag", 60);
    return true;
}

// Comes round behind the boulder standing at x on the ledge in a wide left turn from the ledge's
// east side (the machine heading north on the line fourteen metres east of the boulder), and
// pushes it straight over the kerb, stopping before the machine's front reaches the kerb.
inline bool level20PushOver(Game& g, Pilot& p, const std::string& boulder, float x) {
    if (p.drive({{{x + 14, 0, 48}, 3, 2}, {{x + 7, 0, 57}, 3, 2.5f}, {{x, 0, 50}, 3, 2}, {{x, 0, 42}, 2.5f, 1}}, 3000) < 0)
        return false;
    p.drive({{{x, 0, 20}, 2, 1}}, 1200, [&] {
        return g.at(boulder).transform().position().z < 25.6f || g.at("Excavator").transform().position().z < 29.4f;
    });
    p.coast(30);
    return g.at(boulder).transform().position().z < 26;
}

// Backs off up the ledge from the kerb and swings round to the left, ending on the line fourteen
// metres east of the next boulder, at `x`, heading north.
inline bool level20ComeRound(Game& g, Pilot& p, float x) {
    return p.drive({{{g.at("Excavator").transform().position().x, 0, 44}, -3, 1.5f}}, 1200) >= 0 &&
           p.drive({{{x + 10, 0, 37.5f}, 3, 2.5f}, {{x + 14, 0, 42}, 3, 2}}, 2000) >= 0;
}

inline int winLevel20(Game& g) {
    Pilot p(g, "Excavator");
    const int64_t first = g.e().frameCount();
    if (!level20UpTheRamp(g, p)) return -1;
    const float xs[] = {3.2f, 0, -3.2f};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !level20ComeRound(g, p, xs[i])) return -1;
        if (!level20PushOver(g, p, "Boulder" + std::to_string(i + 1), xs[i])) return -1;
    }
    // The last one rolls down the slope into the basin.
    for (int i = 0; i < 400 && !g.canvasOn("FinishPanel"); ++i) g.frames(1);
    return g.canvasOn("FinishPanel") ? static_cast<int>(g.e().frameCount() - first) : -1;
}

} // namespace progression::testing
