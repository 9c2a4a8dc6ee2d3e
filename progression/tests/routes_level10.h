// How a player wins level 10, as the test driver plays it: the front loader lowered, then each
// boulder pushed off the road into the ravine from the cliff side; after the third, the banner's
// OK and up the road to the barrier while it lifts, then the last two. It starts in the level
// with the engine off and returns the frames it took, or -1 when not won; `seen`, when given, is
// called with 1 once the third boulder is down (before the banner is closed) and with 2 once the
// banner is closed and the machine has waited at the barrier.
#pragma once

#include <cmath>
#include <functional>

#include "progression/pilot.h"

namespace progression::testing {

// Lowers the front loader to the road and levels its bucket, as a player does first, then starts.
inline void level10LowerLoaderAndStart(Game& g, Pilot& p) {
    g.e().pressUiElement("Hud/LoaderSol", 300);
    g.e().pressUiElement("Hud/ScoopSag", 60);
    p.start();
    g.frames(180);
}

// Below the road, over the ravine floor.
inline bool level10InRavine(Game& g, const std::string& boulder) {
    return g.at(boulder).transform().position().y < -1;
}

// Pushes one boulder over the edge as a player does: backs off along the line first when the
// machine is already past where it should line up, lines up behind the boulder on the shoulder
// side, pushes it along the diagonal (dx, dz) toward the ravine until it tips over the edge or
// the machine's front wheels come near it, lifts the loader clear of the edge and backs away.
// The legs are the machine's own positions: the boulder sits about four metres ahead of them.
// False when a leg could not be driven or the boulder stayed on the road.
inline bool level10PushOver(Game& g, Pilot& p, const std::string& boulder, float dx, float dz) {
    const host::Vec3 r = g.at(boulder).transform().position();
    const float len = std::sqrt(dx * dx + dz * dz);
    dx /= len;
    dz /= len;
    auto along = [&](float k) { return host::Vec3{r.x + k * dx, 0, r.z + k * dz}; };
    const host::Vec3 m = g.at("Excavator").transform().position();
    if ((m.x - r.x) * dx + (m.z - r.z) * dz > -15 && p.drive({{along(-24), -3, 3}}, 1200) < 0) return false;
    const int pushing = p.drive({{along(-16), 4, 3}, {along(-9), 3, 2}, {along(-5), 2.5f, 1.5f}, {along(14), 2.5f, 1}},
                                1500, [&] {
                                    const host::Transform t = g.at("Excavator").transform();
                                    const float frontWheels = t.position().x + 1.6f * t.forward().x;
                                    return g.at(boulder).transform().position().x > 5.4f || frontWheels > 4.3f;
                                });
    if (pushing < 0) return false;
    p.coast(40);
    if (!level10InRavine(g, boulder)) return false;
    if (g.canvasOn("FinishPanel")) return true; // the last one: the machine stands frozen
    g.e().pressUiElement("Hud/LoaderSag", 50);
    g.frames(50);
    g.e().pressUiElement("Hud/LoaderSol", 80);
    if (p.drive({{along(-8), -3, 1.5f}}, 600) < 0) return false;
    p.coast(30);
    return true;
}

inline int winLevel10(Game& g, const std::function<void(int)>& seen = {}) {
    Pilot p(g, "Excavator");
    const int64_t first = g.e().frameCount();
    level10LowerLoaderAndStart(g, p);
    for (const char* b : {"Boulder1", "Boulder2", "Boulder3"})
        if (!level10PushOver(g, p, b, 1, 2)) return -1;
    if (seen) seen(1);
    g.tap("Banner/Panel/okey");
    // The barrier goes six seconds after the third boulder; the player drives up to it meanwhile.
    if (p.drive({{{-9, 0, 16}, -3, 3}, {{-9.5f, 0, 38}, 3, 2}}, 900) < 0) return -1;
    g.frames(300);
    if (seen) seen(2);
    for (const char* b : {"Boulder4", "Boulder5"})
        if (!level10PushOver(g, p, b, 1, 2)) return -1;
    return g.canvasOn("FinishPanel") ? static_cast<int>(g.e().frameCount() - first) : -1;
}

} // namespace progression::testing
