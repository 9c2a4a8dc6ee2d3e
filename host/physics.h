// What the game sees of 3D physics: rigid bodies, physics wheels and ray casts. Served by
// engine/physics. Empty handles behave as host/handle.h says. Units: metres, kilograms, seconds,
// newtons, newton-metres; angles in degrees.
#pragma once

#include <limits>

#include "host/handle.h"
#include "host/object.h"
#include "host/render.h"
#include "host/types.h"

namespace host {

enum class ForceMode {
    Force,          // newtons, applied over the step (mass matters)
    Impulse,        // newton-seconds, at once (mass matters)
    VelocityChange, // metres per second, at once (mass ignored)
    Acceleration,   // metres per second², over the step (mass ignored)
};

struct Body : ComponentHandle<Body> {
    static constexpr const char* kKind = "Body";
    bool empty() const;
    Object object() const;

    Vec3 velocity() const;
    void setVelocity(Vec3 v) const;
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(Vec3 w) const;
    float mass() const;
    void setMass(float kg) const;
    // Kinematic: the simulation stops moving the body; code and its transform still do.
    bool kinematic() const;
    void setKinematic(bool on) const;
    // Off: the body takes part in no contact, no trigger contact and no ray cast; contacts under
    // way end at once. To freeze a body: kinematic, then detection off.
    bool detectCollisions() const;
    void setDetectCollisions(bool on) const;
    Vec3 centerOfMass() const; // in the body's own axes
    void setCenterOfMass(Vec3 local) const;
    float maxAngularVelocity() const; // radians per second
    void setMaxAngularVelocity(float w) const;

    void addForce(Vec3 f, ForceMode mode = ForceMode::Force) const;
    void addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force) const;
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force) const;
    // A push away from `centre`, falling off with distance to zero at `radius`; an upward
    // modifier moves the centre that far down, which lifts what it throws.
    void addBlastForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                       ForceMode mode = ForceMode::Force) const;
};

// A physics wheel on a child object of a body: a ray-cast wheel with suspension. Its object marks
// the top of the suspension; the wheel hangs below it along the object's down axis and rolls
// toward its +z. docs/physics.md gives the model.
struct Wheel : ComponentHandle<Wheel> {
    static constexpr const char* kKind = "Wheel";
    bool empty() const;
    Object object() const;

    float motorTorque() const;
    void setMotorTorque(float nm) const; // drives the wheel; negative reverses
    float brakeTorque() const;
    void setBrakeTorque(float nm) const;
    float steerAngle() const;
    void setSteerAngle(float degrees) const; // about the wheel's up axis, positive turns right
    float dampingRate() const;
    void setDampingRate(float rate) const;
    float radius() const;
    float rpm() const; // turns a minute, positive rolling forward
    bool grounded() const;
    // Where the visible wheel belongs: on its suspension, turned by steering and spin.
    void worldPose(Vec3& position, Quat& rotation) const;
};

struct RayHit {
    float distance = 0; // from the ray's origin
    Vec3 point;
    Vec3 normal;
    Object object;     // the object of the collider hit
    int layer = 0;     // that object's layer
    Renderer renderer; // that object's renderer, if it has one
};

namespace physics {

constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// Every layer but "ignore ray cast" (layer 2).
constexpr LayerMask defaultRaycastLayers() {
    return ~LayerMask::of(layers::kIgnoreRaycast);
}

// The first collider hit along the ray within maxDistance on the given layers. Trigger volumes
// are not hit. A ray that starts inside a collider does not hit that collider.
bool raycast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance = kUnlimited,
             LayerMask mask = defaultRaycastLayers());

// The rigid body on an object, or an empty handle.
Body bodyOf(Object o);
// The physics wheel on an object, or an empty handle.
Wheel wheelOf(Object o);

} // namespace physics
} // namespace host
