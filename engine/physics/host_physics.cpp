// host::Body, host::Wheel and host::physics served by the current engine's physics service.
#include <cmath>
#include <type_traits>

#include "engine/physics/install.h"
#include "engine/scene/registry.h"
#include "engine/world/handle_access.h"
#include "host/physics.h"

namespace {

using engine::physics::PhysicsService;
using engine::physics::PhysicsWheelComponent;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBodyComponent;

// The answer of one handle lookup. The component is filled in only when the service was found too,
// so a true Resolved has both pointers set, and the bool test needs to look at the component
// alone.
template <class T> struct Resolved {
    PhysicsService* service = nullptr;
    T* component = nullptr;
    explicit operator bool() const { return component != nullptr; }
    // Dereferences the service without a check of its own, so call it only once the Resolved has
    // tested true.
    PhysicsWorld& world() const { return service->world(); }
};

// Finds the component behind a handle and makes sure the physics world holds it. With an
// operation named, an empty handle is reported as host/handle.h says.
template <class T> Resolved<T> resolve(host::Id id, const char* what, const char* operation) {
    // Starts out empty and stays so when there is no current world, no physics service, or no
    // component of type T behind the id. The dynamic_cast turns an id that names another kind of
    // component into null, so a wheel's id used as a body counts as an empty handle.
    Resolved<T> r;
    engine::World* w = engine::currentWorld();
    r.service = engine::currentService<PhysicsService>();
    if (w && r.service) r.component = dynamic_cast<T*>(w->component(id));
    if (!r.component) {
        // A null operation keeps the lookup silent, which is how the plain getters and empty()
        // ask.
        if (operation) host::detail::reportEmptyHandle(what, operation);
        return r;
    }
    // Runs on every successful lookup, before the caller reads the component's body or wheel id. A
    // wheel may still not be alive in the world afterwards, which is why dampingRate, radius and
    // worldPose ask alive() first.
    r.service->realize(*r.component);
    return r;
}
Resolved<RigidBodyComponent> body(host::Id id, const char* op = nullptr) {
    return resolve<RigidBodyComponent>(id, "rigid body", op);
}
Resolved<PhysicsWheelComponent> wheel(host::Id id, const char* op = nullptr) {
    return resolve<PhysicsWheelComponent>(id, "physics wheel", op);
}

// What the physics world knows a rigid body or a wheel by.
engine::physics::BodyId key(const RigidBodyComponent& c) {
    // Overloaded on the component type, so that read and write below serve bodies and wheels with
    // the same code.
    return c.body;
}
engine::physics::WheelId key(const PhysicsWheelComponent& c) {
    return c.wheel;
}

// One setting of a rigid body or a wheel through its handle: a read through an empty handle
// answers `none`; a write through one changes nothing (resolving it with an operation named has
// reported it).
template <class T, class Key, class R>
R read(const Resolved<T>& r, R (PhysicsWorld::*get)(Key) const, R none) {
    // R is deduced from both the getter's return type and `none`, so the two must match exactly: a
    // float getter needs 0.0f, as a plain 0 would not compile.
    return r ? (r.world().*get)(key(*r.component)) : none;
}
template <class T, class Key, class V>
void write(const Resolved<T>& r, void (PhysicsWorld::*set)(Key, V), std::type_identity_t<V> value) {
    // type_identity_t keeps the value out of template deduction: V comes from the setter's
    // signature alone, and the argument then converts to it.
    if (r) (r.world().*set)(key(*r.component), value);
}

// Maps the host's enum to the engine's by name, so the two may number or order their values
// differently. A mode added to the host needs its own case here.
engine::physics::ForceMode mode(host::ForceMode m) {
    switch (m) {
    case host::ForceMode::Force:
        return engine::physics::ForceMode::Force;
    case host::ForceMode::Impulse:
        return engine::physics::ForceMode::Impulse;
    case host::ForceMode::VelocityChange:
        return engine::physics::ForceMode::VelocityChange;
    case host::ForceMode::Acceleration:
        return engine::physics::ForceMode::Acceleration;
    }
    // Reached only by a value outside the four named modes, which then acts as a plain force.
    return engine::physics::ForceMode::Force;
}

} // namespace

namespace engine::physics {
// Only game code calls the handles below, and a static link may meet the game's libraries after
// this one; installPhysics calls this so the linker always takes this file along.
void linkHostHandles() {}
} // namespace engine::physics

namespace host {

// --- Body ----------------------------------------------------------------------------------------

bool Body::empty() const { return !body(id); }
Object Body::object() const { return engine::objectOf(body(id).component); }

// The getters name no operation, so an empty handle reads as zero without a report. A caller who
// must tell that from a body at rest asks empty().
Vec3 Body::velocity() const { return read(body(id), &PhysicsWorld::velocity, Vec3{}); }
void Body::setVelocity(Vec3 v) const {
    write(body(id, "set a rigid body's velocity"), &PhysicsWorld::setVelocity, v);
}
Vec3 Body::angularVelocity() const { return read(body(id), &PhysicsWorld::angularVelocity, Vec3{}); }
void Body::setAngularVelocity(Vec3 w) const {
    write(body(id, "set a rigid body's angular velocity"), &PhysicsWorld::setAngularVelocity, w);
}
float Body::mass() const { return read(body(id), &PhysicsWorld::mass, 0.0f); }
void Body::setMass(float kg) const { write(body(id, "set a rigid body's mass"), &PhysicsWorld::setMass, kg); }
bool Body::kinematic() const { return read(body(id), &PhysicsWorld::kinematic, false); }
void Body::setKinematic(bool on) const {
    write(body(id, "make a rigid body kinematic"), &PhysicsWorld::setKinematic, on);
}
bool Body::detectCollisions() const { return read(body(id), &PhysicsWorld::detectCollisions, false); }
void Body::setDetectCollisions(bool on) const {
    write(body(id, "switch a rigid body's collision detection"), &PhysicsWorld::setDetectCollisions, on);
}
Vec3 Body::centerOfMass() const { return read(body(id), &PhysicsWorld::centerOfMass, Vec3{}); }
void Body::setCenterOfMass(Vec3 local) const {
    write(body(id, "set a rigid body's centre of mass"), &PhysicsWorld::setCenterOfMass, local);
}
float Body::maxAngularVelocity() const { return read(body(id), &PhysicsWorld::maxAngularVelocity, 0.0f); }
void Body::setMaxAngularVelocity(float w) const {
    write(body(id, "set a rigid body's maximum angular velocity"), &PhysicsWorld::setMaxAngularVelocity, w);
}
void Body::addForce(Vec3 f, ForceMode m) const {
    // Forces and torques carry more than one argument, so they cannot go through write; they test
    // the Resolved themselves and reach the world with the component's body id.
    if (auto b = body(id, "add a force to a rigid body")) b.world().addForce(b.component->body, f, mode(m));
}
void Body::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode m) const {
    if (auto b = body(id, "add a force to a rigid body"))
        b.world().addForceAtPosition(b.component->body, f, worldPoint, mode(m));
}
void Body::addTorque(Vec3 t, ForceMode m) const {
    if (auto b = body(id, "add a torque to a rigid body")) b.world().addTorque(b.component->body, t, mode(m));
}
void Body::addBlastForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode m) const {
    if (auto b = body(id, "add an explosion force to a rigid body"))
        b.world().addBlastForce(b.component->body, force, centre, radius, upwardsModifier, mode(m));
}

// --- Wheel ---------------------------------------------------------------------------------------

bool Wheel::empty() const { return !wheel(id); }
Object Wheel::object() const { return engine::objectOf(wheel(id).component); }

float Wheel::motorTorque() const { return read(wheel(id), &PhysicsWorld::motorTorque, 0.0f); }
void Wheel::setMotorTorque(float nm) const {
    write(wheel(id, "set a wheel's motor torque"), &PhysicsWorld::setMotorTorque, nm);
}
float Wheel::brakeTorque() const { return read(wheel(id), &PhysicsWorld::brakeTorque, 0.0f); }
void Wheel::setBrakeTorque(float nm) const {
    write(wheel(id, "set a wheel's brake torque"), &PhysicsWorld::setBrakeTorque, nm);
}
float Wheel::steerAngle() const { return read(wheel(id), &PhysicsWorld::steerAngle, 0.0f); }
void Wheel::setSteerAngle(float degrees) const {
    write(wheel(id, "set a wheel's steer angle"), &PhysicsWorld::setSteerAngle, degrees);
}
float Wheel::dampingRate() const {
    auto w = wheel(id);
    if (!w) return 0.0f;
    // Three cases: an empty handle gives 0, a wheel alive in the world gives the world's current
    // value, and one that is not gives the component's own field. radius() follows the same order.
    return w.world().alive(w.component->wheel) ? w.world().dampingRate(w.component->wheel)
                                               : w.component->dampingRate;
}
void Wheel::setDampingRate(float rate) const {
    write(wheel(id, "set a wheel's damping rate"), &PhysicsWorld::setDampingRate, rate);
}
float Wheel::radius() const {
    auto w = wheel(id);
    if (!w) return 0.0f;
    return w.world().alive(w.component->wheel) ? w.world().wheelDesc(w.component->wheel).radius
                                               : w.component->radius;
}
float Wheel::rpm() const {
    auto w = wheel(id);
    // The spin is taken as radians per second and turned into turns per minute: 10 rad/s * 60 /
    // 6.2832 is about 95.5 rpm.
    return w ? w.world().wheelSpin(w.component->wheel) * 60.0f / (2 * 3.14159265f) : 0.0f;
}
bool Wheel::grounded() const { return read(wheel(id), &PhysicsWorld::grounded, false); }
void Wheel::worldPose(Vec3& position, Quat& rotation) const {
    // Unlike the other reads this one names an operation, so an empty handle is reported; position
    // and rotation then keep what the caller had in them.
    auto w = wheel(id, "read a wheel's pose");
    if (!w) return;
    if (!w.world().alive(w.component->wheel)) {
        // A wheel without a body stays where its object is.
        Transform t = engine::objectOf(w.component).transform();
        position = t.position();
        rotation = t.rotation();
        return;
    }
    engine::physics::WheelPose p = w.world().wheelPose(w.component->wheel);
    position = p.position;
    rotation = p.rotation;
}

// --- queries -------------------------------------------------------------------------------------

namespace physics {

// On every false return `hit` is left as the caller passed it, so its fields mean something only
// after true.
bool raycast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, LayerMask mask) {
    PhysicsService* s = engine::currentService<PhysicsService>();
    engine::Engine* e = engine::Engine::current();
    if (!s || !e) return false;
    // Trigger volumes are ignored, so a ray passes through zones and stops only at solid
    // colliders.
    auto found =
        s->world().raycast(origin, direction, maxDistance, mask, engine::physics::TriggerHits::Ignore);
    if (!found) return false;
    // Clears what an earlier cast left in the caller's struct. The renderer below is written only
    // when one is found, and an old one would otherwise survive.
    hit = RayHit{};
    hit.distance = found->distance;
    hit.point = found->point;
    hit.normal = found->normal;
    hit.object = Object(PhysicsService::object(found->colliderUser));
    // The layer is read from the object just stored, so this has to follow the line that sets
    // hit.object.
    hit.layer = hit.object.layer();
    // The renderer type is looked up by its registered name, which spares this file from including
    // it. Without such a predicate the search is skipped and the hit still counts.
    if (engine::HandlePredicate isRenderer = e->registry().handlePredicate("Renderer"))
        for (Component* c : detail::componentsOf(hit.object.id()))
            if (isRenderer(c)) {
                // The first matching component on the hit object itself wins; parents and children
                // are not searched.
                hit.renderer = Renderer{c->id()};
                break;
            }
    return true;
}

// Pairs the handle type with the component type that body() casts to; the two must agree for the
// handle to resolve later. wheelOf does the same for wheel().
Body bodyOf(Object o) { return engine::handleOn<Body, RigidBodyComponent>(o); }
Wheel wheelOf(Object o) { return engine::handleOn<Wheel, PhysicsWheelComponent>(o); }

} // namespace physics
} // namespace host
