// What the game sees of 2D physics: bodies in a plane, simulated apart from the 3D world and
// drawn in it. Served by engine/physics2d. Empty handles behave as host/handle.h says.
//
// The plane is the world's x-y plane: x right, y up, a rotation about z counter-clockwise
// positive, as seen from the default camera looking along +z. The simulation steps with the
// fixed steps, after the onPhysicsStep hooks, and writes each moving body's position (x, y) and
// turn (about z) back to its transform; z stays where the scene put it.
// Units: metres, kilograms, seconds, newton-metres; angles in degrees.
#pragma once

#include "host/handle.h"
#include "host/object.h"
#include "host/types.h"

namespace host {

struct Body2D : ComponentHandle<Body2D> {
    static constexpr const char* kKind = "Body2D";
    bool empty() const;
    Object object() const;
    // A continuous torque: it acts over the coming simulation step and is then used up, so a
    // caller that wants it to last adds it again in every onPhysicsStep. Positive turns
    // counter-clockwise. Torques added before one step add up.
    void addTorque(float newtonMetres) const;
    void addForce(Vec2 newtons) const;
    Vec2 position() const;
    float rotation() const; // degrees, counter-clockwise
    Vec2 velocity() const;
    void setVelocity(Vec2 v) const;
    float angularVelocity() const; // degrees per second, counter-clockwise
    void setAngularVelocity(float degreesPerSecond) const;
    float mass() const;
    float inertia() const; // about the centre of mass, kg·m²
};

namespace physics2d {
// The 2D body on an object, or an empty handle.
Body2D bodyOf(Object o);
} // namespace physics2d

} // namespace host
