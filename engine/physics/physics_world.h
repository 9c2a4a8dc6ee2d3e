// The engine's 3D physics world: rigid bodies with their colliders, trigger volumes, ray casts,
// layers with a collision matrix, and physics wheels. It is built on Bullet, but no Bullet type
// appears here, so the scene layer and its tests can include this header freely.
//
// The world only moves when step() is called; the game calls it once per fixed step (0.02 s).
// Everything is single-threaded and nothing here may be called from inside step().
//
// Bad values (a non-positive mass, NaN or infinite numbers, a zero-size collider, a wheel
// without a body) never stop the simulation: each is reported once through the error sink with
// the body's or wheel's name, and a sound value is used instead.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/types.h"

namespace engine::physics {

using host::LayerMask;
using host::Quat;
using host::Vec3;

// Ids name things the world owns; an id whose thing was destroyed is simply no longer alive,
// and a call through it is ignored (a query answers 0, false or an empty value).
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names anything
    constexpr bool unset() const { return generation == 0; }
    constexpr bool operator==(const BodyId&) const = default;
};
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool unset() const { return generation == 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};
struct WheelId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool unset() const { return generation == 0; }
    constexpr bool operator==(const WheelId&) const = default;
};

// Static: colliders without a rigid body (ground, walls, trigger zones); code may move them, but
// they never push anything. Dynamic: simulated. Kinematic: moved only by code, and a move made by
// code pushes dynamic bodies as if the body had travelled there during the step.
enum class Motion { Static, Dynamic, Kinematic };

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, ConvexHull, TriangleMesh, Heightfield };

// Force: newtons, spread over the next step. Impulse: newton-seconds, at once.
// Acceleration: m/s² whatever the mass, over the next step. VelocityChange: m/s, at once.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// A collider's values are in the frame of its body (the body's object), with the object's scale
// already applied by whoever builds it.
struct ColliderDesc {
    std::string name; // for error lines; the body's name is used when empty
    ShapeKind shape = ShapeKind::Box;
    Vec3 center;                     // position in the body's frame
    Quat rotation;                   // turn in the body's frame
    Vec3 size{1, 1, 1};              // box: full extents along x, y and z
    float radius = 0.5f;             // sphere, capsule, cylinder
    float height = 2.0f;             // capsule and cylinder: end to end along the axis, caps included
    int axis = 1;                    // capsule and cylinder: 0 = x, 1 = y, 2 = z
    std::vector<Vec3> points;        // convex hull and triangle mesh vertices
    std::vector<uint32_t> triangles; // triangle mesh: three vertex indices per triangle
    // Heightfield: samplesX × samplesZ heights in metres, row by row along z (index z·samplesX + x).
    // Sample (0, 0) sits at `center`, the grid runs toward +x and +z with the given spacing.
    int samplesX = 0;
    int samplesZ = 0;
    std::vector<float> heights;
    float spacingX = 1.0f;
    float spacingZ = 1.0f;
    bool trigger = false; // a trigger volume reports contacts and pushes nothing
    int layer = -1;       // its object's layer for ray casts; -1: the body's layer
    float friction = 0.6f;
    float bounciness = 0.0f;
    uint64_t user = 0; // the owner's tag for this collider, handed back in hits and contacts
};

struct BodyDesc {
    std::string name; // for error lines
    Motion motion = Motion::Static;
    Vec3 position;
    Quat rotation;
    int layer = 0;
    float mass = 1.0f;                // kg; dynamic and kinematic bodies
    float drag = 0.0f;                // 1/s: the share of velocity lost per second, about
    float angularDrag = 0.05f;        // 1/s, the same for spin
    float maxAngularVelocity = 50.0f; // rad/s; faster spin is cut to this after every step
    bool useGravity = true;
    bool detectCollisions = true;
    std::vector<ColliderDesc> colliders;
    uint64_t user = 0;
};

// The wheel's frame is given relative to its body. The suspension runs along the frame's down
// axis: `anchor` is the top of its travel, and the wheel centre hangs up to `suspensionDistance`
// below it. The wheel rolls toward the frame's +z.
struct WheelDesc {
    std::string name;
    Vec3 anchor;
    Quat rotation;
    float radius = 0.5f;
    float mass = 20.0f;              // kg; the wheel's spin inertia while off the ground
    float suspensionDistance = 0.3f; // m
    float spring = 35000.0f;         // N/m
    float damper = 4500.0f;          // N·s/m
    float forwardFriction = 1.0f;    // grip along the rolling direction, times the load
    float sidewaysFriction = 1.0f;   // grip across it, times the load
    float dampingRate = 0.25f;       // N·m per rad/s of spin, slowing the wheel
    uint64_t user = 0;
};

struct WheelPose {
    Vec3 position; // world centre of the wheel on its suspension
    Quat rotation; // world rotation with steer and spin, for the visible mesh
};

struct RayHit {
    float distance = 0; // from the ray's origin
    Vec3 point;
    Vec3 normal;
    BodyId body;
    ColliderId collider;
    int layer = 0;
    bool trigger = false;
    uint64_t bodyUser = 0;
    uint64_t colliderUser = 0;
};

// Ray casts leave out trigger volumes unless asked: ground probes and camera rays should not stop
// on a finish zone.
enum class TriggerHits { Ignore, Report };

constexpr float kNoLimit = std::numeric_limits<float>::infinity();
// Every layer but "ignore ray cast".
constexpr LayerMask kDefaultRayMask = ~LayerMask::of(host::layers::kIgnoreRaycast);

// A trigger contact that began during the last step. `trigger` is the trigger collider, `other`
// the collider it met (which may itself be a trigger). A body begins one contact with a trigger
// however many of its colliders overlap it; `other` is the first of them.
struct TriggerContact {
    ColliderId trigger;
    ColliderId other;
    BodyId triggerBody;
    BodyId otherBody;
    uint64_t triggerUser = 0;
    uint64_t otherUser = 0;
    uint64_t triggerBodyUser = 0;
    uint64_t otherBodyUser = 0;
};

struct MovedPose {
    BodyId body;
    uint64_t user = 0;
    Vec3 position; // as position(body) and rotation(body) answer
    Quat rotation;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Error lines go here with the `user` tag of the body, collider or wheel they are about
    // (0 for none); by default they go to standard error.
    void setErrorSink(std::function<void(std::string_view text, uint64_t user)> sink);

    void setGravity(Vec3 g);
    Vec3 gravity() const;

    // The collision matrix: whether bodies of two layers touch. Symmetric; all true at first.
    // Wheel rays follow the matrix row of their body's layer.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // One fixed step: wheel forces, one simulation step, the NaN guard, then the trigger
    // contacts that began in it (read them with beganTriggerContacts until the next step).
    void step(float dt);
    const std::vector<TriggerContact>& beganTriggerContacts() const;
    // The dynamic bodies the last step moved (the awake ones), each once, with the poses of
    // their frames at its end; a body at rest is not among them. Valid until the next step.
    std::span<const MovedPose> movedPoses() const;
    // How long the physics library's own part of the last step took, in seconds (the rest of
    // step() is this world's bookkeeping).
    double lastSimulationSeconds() const;

    // --- bodies ---
    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId body); // its colliders and wheels go with it
    bool alive(BodyId body) const;
    // A disabled body keeps its values but is out of the world (its object is inactive).
    void setEnabled(BodyId body, bool enabled);
    bool enabled(BodyId body) const;

    Motion motion(BodyId body) const;
    const std::string& name(BodyId body) const;
    uint64_t user(BodyId body) const;

    Vec3 position(BodyId body) const; // of the body's frame (its object), not the centre of mass
    Quat rotation(BodyId body) const;
    // Places the body. A kinematic body travels there during the next step and pushes what is in
    // its way; a dynamic or static body is simply put there.
    void setPose(BodyId body, Vec3 position, Quat rotation);

    Vec3 velocity(BodyId body) const; // m/s of the centre of mass
    void setVelocity(BodyId body, Vec3 v);
    Vec3 angularVelocity(BodyId body) const; // rad/s, world axes
    void setAngularVelocity(BodyId body, Vec3 w);
    // Velocity of a world point carried by the body.
    Vec3 pointVelocity(BodyId body, Vec3 worldPoint) const;

    float mass(BodyId body) const;
    void setMass(BodyId body, float kg);
    float drag(BodyId body) const;
    void setDrag(BodyId body, float drag);
    float angularDrag(BodyId body) const;
    void setAngularDrag(BodyId body, float drag);
    float maxAngularVelocity(BodyId body) const;
    void setMaxAngularVelocity(BodyId body, float radPerSecond);
    bool useGravity(BodyId body) const;
    void setUseGravity(BodyId body, bool on);

    // Kinematic: the simulation stops moving the body; it keeps its place and loses its velocity.
    // Only bodies created dynamic or kinematic can switch.
    bool kinematic(BodyId body) const;
    void setKinematic(BodyId body, bool on);
    // Off: the body takes part in no contact, no trigger contact and no ray cast; contacts under
    // way end at once. A dynamic body still falls.
    bool detectCollisions(BodyId body) const;
    void setDetectCollisions(BodyId body, bool on);

    int layer(BodyId body) const;
    void setLayer(BodyId body, int layer);

    // Centre of mass in the body's frame; at first the middle of its solid colliders' bounds.
    // Moving it leaves the inertia as the colliders give it.
    Vec3 centerOfMass(BodyId body) const;
    void setCenterOfMass(BodyId body, Vec3 local);
    Vec3 worldCenterOfMass(BodyId body) const;

    bool sleeping(BodyId body) const;
    void wake(BodyId body);

    void addForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyId body, Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    // A blast at `centre`. A body whose centre of mass lies within `radius` of it is pushed
    // along the line from the blast centre, moved down by `upwardsModifier` (so a positive value
    // lifts what it throws, a negative one presses it down), to the body's centre of mass, with
    // `force` × (1 − distance / radius): full strength at the centre, none at the edge and beyond.
    // A radius of 0 or less reaches everything with full strength.
    void addBlastForce(BodyId body, float force, Vec3 centre, float radius, float upwardsModifier = 0.0f,
                       ForceMode mode = ForceMode::Force);

    // --- colliders ---
    ColliderId addCollider(BodyId body, const ColliderDesc& desc);
    void removeCollider(ColliderId collider);
    bool alive(ColliderId collider) const;
    // Follows its object's active flag; a disabled collider is out of every contact and ray.
    void setColliderEnabled(ColliderId collider, bool enabled);
    bool colliderEnabled(ColliderId collider) const;
    // Moves a collider within its body. Its contacts go on, and the body keeps its centre of mass
    // and inertia (a collider moved on its own is a part turning, not a new body).
    void setColliderPose(ColliderId collider, Vec3 center, Quat rotation);
    void setColliderLayer(ColliderId collider, int layer);
    BodyId body(ColliderId collider) const;
    bool isTrigger(ColliderId collider) const;
    std::vector<ColliderId> colliders(BodyId body) const;

    // --- ray casts ---
    // The first collider along the ray within maxDistance whose layer is in `mask`. A ray that
    // starts inside a collider does not see that collider; it finds the next surface beyond.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kNoLimit,
                                  LayerMask mask = kDefaultRayMask,
                                  TriggerHits triggers = TriggerHits::Ignore) const;

    // --- physics wheels ---
    // A wheel needs a dynamic or kinematic body; on anything else it is reported and not made.
    WheelId addWheel(BodyId body, const WheelDesc& desc);
    void removeWheel(WheelId wheel);
    bool alive(WheelId wheel) const;
    void setWheelEnabled(WheelId wheel, bool enabled);
    BodyId body(WheelId wheel) const;
    const WheelDesc& wheelDesc(WheelId wheel) const;
    void setWheelDesc(WheelId wheel, const WheelDesc& desc); // keeps the torques and steering

    float motorTorque(WheelId wheel) const; // N·m, positive drives toward the wheel's +z
    void setMotorTorque(WheelId wheel, float nm);
    float brakeTorque(WheelId wheel) const; // N·m, never negative
    void setBrakeTorque(WheelId wheel, float nm);
    // Degrees about the wheel's up axis; positive turns toward the wheel's +x (right).
    float steerAngle(WheelId wheel) const;
    void setSteerAngle(WheelId wheel, float degrees);
    float dampingRate(WheelId wheel) const;
    void setDampingRate(WheelId wheel, float rate);

    WheelPose wheelPose(WheelId wheel) const;
    bool grounded(WheelId wheel) const;
    float wheelSpin(WheelId wheel) const;        // rad/s, positive rolling forward
    float suspensionLength(WheelId wheel) const; // anchor to wheel centre, 0..suspensionDistance

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::physics
