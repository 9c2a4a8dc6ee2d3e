// The physics components a scene object may carry. Their fields are what a scene file sets; once
// the object is created they hand their values to the physics world, and from then on the game
// reaches them through host::Body and host::Wheel (host/physics.h).
//
//   RigidBody            makes the object and its children one simulated body
//   CollisionBox, CollisionSphere, CollisionCapsule, CollisionCylinder, CollisionHull,
//   CollisionMesh, CollisionHeightfield
//                        solid or trigger volumes; on an object without a rigid body above it
//                        they stand still (ground, walls, zones), and code may move them
//   PhysicsWheel         a ray-cast wheel with suspension, on a child of a rigid body
//
// Sizes are in the collider's own object's axes and are scaled with that object's scale.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.h"
#include "host/component.h"
#include "host/types.h"

namespace engine::physics {

class PhysicsService;

struct RigidBodyComponent : host::Component {
    float mass = 1;            // kg
    float drag = 0;            // 1/s
    float angularDrag = 0.05f; // 1/s
    bool useGravity = true;
    bool kinematic = false;
    bool detectCollisions = true;
    float maxAngularVelocity = 50; // rad/s

    void onCreated() override;

    BodyId body; // set when the world holds it
};

struct ColliderComponent : host::Component {
    host::Vec3 center;    // in the object's own axes
    bool trigger = false; // reports contacts and pushes nothing
    float friction = 0.6f;
    float bounciness = 0;

    void onCreated() override;
    // The shape in the object's own frame, scaled by `scale`; center and rotation are filled in
    // by the service.
    virtual ColliderDesc shape(host::Vec3 scale) const = 0;

    ColliderId collider;
    BodyId body; // the rigid body's, or a still body of its own
    bool ownBody = false;
    host::Id bodyComponent; // the RigidBody it belongs to, if any
    // What was last handed to the world, to tell a real change from a parent's move.
    host::Vec3 placedAt;
    host::Quat placedTurn;
    host::Vec3 placedScale;
    int placedLayer = -1;
};

struct CollisionBox : ColliderComponent {
    host::Vec3 size{1, 1, 1};
    ColliderDesc shape(host::Vec3 scale) const override;
};
struct CollisionSphere : ColliderComponent {
    float radius = 0.5f;
    ColliderDesc shape(host::Vec3 scale) const override;
};
// Capsules and cylinders stand along an axis of the object: 0 = x, 1 = y, 2 = z.
struct CollisionCapsule : ColliderComponent {
    float radius = 0.5f;
    float height = 2;
    int32_t axis = 1;
    ColliderDesc shape(host::Vec3 scale) const override;
};
struct CollisionCylinder : ColliderComponent {
    float radius = 0.5f;
    float height = 2;
    int32_t axis = 1;
    ColliderDesc shape(host::Vec3 scale) const override;
};
struct CollisionHull : ColliderComponent {
    std::vector<host::Vec3> points;
    ColliderDesc shape(host::Vec3 scale) const override;
};
// A triangle mesh for still or kinematic objects; on a dynamic body its hull is used instead.
struct CollisionMesh : ColliderComponent {
    std::vector<host::Vec3> points;
    std::vector<int32_t> triangles; // three point indices each
    ColliderDesc shape(host::Vec3 scale) const override;
};
// Terrain: samplesX × samplesZ heights, row by row along z, the first at the object's position
// (plus center), spaced along +x and +z.
struct CollisionHeightfield : ColliderComponent {
    int32_t samplesX = 0;
    int32_t samplesZ = 0;
    float spacingX = 1;
    float spacingZ = 1;
    std::vector<float> heights;
    ColliderDesc shape(host::Vec3 scale) const override;
    // Replaces the grid at run time (the terrain builds it from its own data).
    void setHeights(int32_t samplesX, int32_t samplesZ, float spacingX, float spacingZ,
                    std::vector<float> heights);
};

// The wheel hangs from its object's position along the object's down axis and rolls toward its
// +z; see docs/physics.md for the model.
struct PhysicsWheelComponent : host::Component {
    float radius = 0.5f;
    float mass = 20;
    float suspensionDistance = 0.3f;
    float spring = 35000;
    float damper = 4500;
    float forwardFriction = 1;
    float sidewaysFriction = 1;
    float dampingRate = 0.25f;
    // The brake torque (N·m) the wheel holds from its creation until a drive sets another: a
    // parked vehicle's handbrake, so that it stands before its engine first runs.
    float brakeTorque = 0;

    void onCreated() override;

    WheelId wheel;
    bool placed = false;
    bool reported = false; // a wheel without a body is reported once
    host::Vec3 placedAt;
    host::Quat placedTurn;
};

} // namespace engine::physics
