// The navigation service: a navigation mesh built with Recast from the scene's static colliders,
// searched with Detour, and the agents that walk on it.
//
// The mesh is built once a scene with agents has loaded, at the end of its first frame (or at
// the first destination asked before that), from every solid collider that stands still: colliders
// without a rigid body and those on kinematic bodies. Boxes, triangle meshes and heightfields
// count with their own triangles; spheres, capsules, cylinders and hulls with their bounding
// boxes. When the last agent goes (a scene unloads), the mesh goes with it.
//
//   NavAgent   walks its object to a destination along the mesh at `speed`, turning toward where
//              it goes at `angularSpeed`, and stops within `stoppingDistance` of the end.
// Agents move in the fixed steps, after the 3D simulation has written its poses.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/component_list.h"
#include "engine/world/world.h"
#include "host/component.h"
#include "host/types.h"

namespace engine {

void installNav(Engine& engine);

namespace nav {

struct NavAgentComponent : host::Component {
    float speed = 3.5f;         // m/s
    float angularSpeed = 360;   // degrees per second
    float stoppingDistance = 0; // m
    float radius = 0.5f;        // m: how far the mesh keeps from walls
    float height = 2;           // m: the clearance it needs

    void onCreated() override;

    bool hasDestination = false;
    host::Vec3 destination;
    std::vector<host::Vec3> corners; // the path still to walk, the destination last
};

class NavMesh;

class NavService : public Service, public System {
  public:
    explicit NavService(Engine& engine);
    ~NavService() override;

    // The mesh of the current scene, built now if it is due; nullptr when the scene has no
    // static geometry to walk on.
    NavMesh* mesh();
    // Polygons of the built mesh (0 before it is built): what a test can check.
    int polygonCount() const;

    // Plans a path from the agent's position to the point of the mesh nearest `target`; false,
    // leaving the agent as it was, when no part of the mesh is near either end.
    bool setDestination(NavAgentComponent& agent, host::Vec3 target);
    float remainingDistance(const NavAgentComponent& agent) const;

    void track(NavAgentComponent& agent);
    void fixedStep(float dt) override;
    void endFrame(float dt) override;
    void componentDestroyed(host::Component* c) override;

  private:
    void build();

    Engine& engine_;
    std::unique_ptr<NavMesh> mesh_;
    bool built_ = false;
    ComponentList<NavAgentComponent> agents_;
};

} // namespace nav
} // namespace engine
