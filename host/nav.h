// What the game sees of navigation: agents that walk to a destination on the scene's navigation
// mesh. Served by engine/nav. Empty handles behave as host/handle.h says.
//
// The navigation mesh is built from the scene's static colliders (colliders without a rigid
// body, or on a kinematic one) when the scene has loaded, before its first frame. An agent walks
// along the mesh at its own speed, turning toward where it goes, and stops within its stopping
// distance of the destination. Agents move their objects' transforms in the fixed steps.
#pragma once

#include "host/handle.h"
#include "host/object.h"
#include "host/types.h"

namespace host {

struct NavAgent : ComponentHandle<NavAgent> {
    static constexpr const char* kKind = "NavAgent";
    bool empty() const;
    Object object() const;
    // Asks the agent to walk to `target`. A target off the mesh sends it to the nearest point
    // of the mesh it can reach; when no part of the mesh lies near the target the agent keeps
    // what it was doing and the call answers false. Nothing is logged either way: a player
    // clicking off the mesh is not an error.
    bool setDestination(Vec3 target) const;
    // The point the agent walks to (on the mesh), or its own position when it has none.
    Vec3 destination() const;
    bool hasDestination() const;
    // The length of the path still to walk, 0 once arrived or without a destination.
    float remainingDistance() const;
    float speed() const; // metres per second
    void setSpeed(float metresPerSecond) const;
    // Drops the destination; the agent stops where it is.
    void stop() const;
};

namespace nav {
// The navigation agent on an object, or an empty handle.
NavAgent agentOf(Object o);
} // namespace nav

} // namespace host
