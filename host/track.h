// What the game sees of the scene's roads: where the nearest one runs. Served by engine/track,
// from the road pieces of the scene and the road pressed into the active terrain.
#pragma once

#include "host/types.h"

namespace host::track {

struct RoadPoint {
    Vec3 point;          // on the road's centre line, on its surface (world)
    Vec3 forward;        // unit, along the road the way its points run (it climbs with the road)
    Vec3 up;             // unit, the surface's normal there (a banked road leans it)
    float halfWidth = 0; // from the centre line to the edge of the driven surface, metres
    float distance = 0;  // from the asked point to `point`, measured level (x and z only)
};

// The point of any road of the scene nearest to `world` when seen from above, with the road's
// frame there; where roads pass over one another, the one nearest in height wins. False, leaving
// `out` alone, when the scene has no road.
bool nearestRoadPoint(Vec3 world, RoadPoint& out);

} // namespace host::track
