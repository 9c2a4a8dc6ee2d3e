// host::Body2D and host::physics2d served by the current engine's 2D physics service.
#include <box2d/box2d.h>

#include "engine/physics2d/install.h"
#include "engine/world/handle_access.h"
#include "host/physics2d.h"

namespace {

using engine::physics2d::Body2DComponent;
using engine::physics2d::Physics2dService;

// The body behind a handle, in the Box2D world; with an operation named, an empty handle is
// reported as host/handle.h says.
Body2DComponent* resolve(host::Id id, const char* operation) {
    engine::World* w = engine::currentWorld();
    Physics2dService* s = engine::currentService<Physics2dService>();
    auto* c = w && s ? dynamic_cast<Body2DComponent*>(w->component(id)) : nullptr;
    if (!c) {
        if (operation) host::detail::reportEmptyHandle("2D body", operation);
        return nullptr;
    }
    s->realize(*c);
    return c->body ? c : nullptr;
}

} // namespace

namespace engine::physics2d {
// Only game code calls the handles below; installPhysics2d calls this so that a static link
// always takes this file along.
void linkHostHandles() {}
} // namespace engine::physics2d

namespace host {

bool Body2D::empty() const { return !resolve(id, nullptr); }
Object Body2D::object() const { return engine::objectOf(resolve(id, nullptr)); }

void Body2D::addTorque(float t) const {
    if (Body2DComponent* c = resolve(id, "add a torque")) {
        c->pendingTorque += t;
        c->body->ApplyTorque(t, true);
    }
}

void Body2D::addForce(Vec2 f) const {
    if (Body2DComponent* c = resolve(id, "add a force")) c->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

Vec2 Body2D::position() const {
    Body2DComponent* c = resolve(id, "read the position");
    if (!c) return {};
    b2Vec2 p = c->body->GetPosition();
    return {p.x, p.y};
}

float Body2D::rotation() const {
    Body2DComponent* c = resolve(id, "read the rotation");
    return c ? c->body->GetAngle() * kRadToDeg : 0;
}

Vec2 Body2D::velocity() const {
    Body2DComponent* c = resolve(id, "read the velocity");
    if (!c) return {};
    b2Vec2 v = c->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Body2D::setVelocity(Vec2 v) const {
    if (Body2DComponent* c = resolve(id, "set the velocity")) c->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Body2D::angularVelocity() const {
    Body2DComponent* c = resolve(id, "read the angular velocity");
    return c ? c->body->GetAngularVelocity() * kRadToDeg : 0;
}

void Body2D::setAngularVelocity(float degreesPerSecond) const {
    if (Body2DComponent* c = resolve(id, "set the angular velocity"))
        c->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

float Body2D::mass() const {
    Body2DComponent* c = resolve(id, "read the mass");
    return c ? c->body->GetMass() : 0;
}

float Body2D::inertia() const {
    Body2DComponent* c = resolve(id, "read the inertia");
    if (!c) return 0;
    b2MassData md;
    c->body->GetMassData(&md);
    // Box2D gives it about the body's origin; the centre of mass is what a turn goes about.
    return md.I - md.mass * b2Dot(md.center, md.center);
}

namespace physics2d {
Body2D bodyOf(Object o) { return engine::handleOn<Body2D, Body2DComponent>(o); }
} // namespace physics2d

} // namespace host
