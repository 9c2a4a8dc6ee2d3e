// The physics service: keeps the physics world in step with the scene's objects and components.
#include <algorithm>
#include <cmath>
#include <string>

#include <yaml-cpp/yaml.h>

#include "host/physics.h"
#include "engine/physics/install.h"
#include "engine/scene/registry.h"

namespace engine::physics {

namespace {

host::Vec3 scaled(host::Vec3 v, host::Vec3 s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}
host::Vec3 absolute(host::Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Compares magnitudes, so a mirroring (negative) scale still gives a positive factor: -3 and 2
// give 3.
float largest(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
// Positions, centres and scales count as equal when less than about 1e-6 apart, because the limit
// is on the squared length.
bool near(host::Vec3 a, host::Vec3 b) {
    return (a - b).lengthSquared() < 1e-12f;
}
// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. Both must be unit length; the limit then lets through a turn of about 0.001 radian.
bool near(host::Quat a, host::Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d > 1 - 1e-7f;
}

// The service's lists of its live components. Each remembered component's object is watched,
// so that the world tells the service of its moves and of no other object's.
template <class T> bool forget(World& w, ComponentList<T>& list, const host::Component* c) {
    // A component that was never listed leaves the watch alone, so each unwatch here pairs with
    // one watch made in remember.
    if (!list.remove(c)) return false;
    w.watchTransform(w.ownerOf(c), false);
    return true;
}
template <class T> void remember(World& w, ComponentList<T>& list, T* c) {
    // Realizing a component again must not watch its object twice. A wheel without a body comes
    // through here a second time once a body is added.
    if (list.contains(c)) return;
    list.add(c);
    w.watchTransform(w.ownerOf(c), true);
}

// A cross-section radius for a shape standing along `axis`, and its length's scale.
float crossScale(host::Vec3 s, int axis) {
    // Axis 0 is x, 2 is z and any other value is y. For a scale of (2, 3, 4) and axis 1 the result
    // is the larger of 2 and 4, so 4.
    return axis == 0 ? largest(s.y, s.z) : axis == 2 ? largest(s.x, s.y) : largest(s.x, s.z);
}
float alongScale(host::Vec3 s, int axis) {
    return std::fabs(axis == 0 ? s.x : axis == 2 ? s.z : s.y);
}

// A capsule or a cylinder: its radius scales with the object's scale across its axis, its
// height with the scale along it.
ColliderDesc roundShape(ShapeKind kind, int32_t axis, float radius, float height, host::Vec3 s) {
    // A round cross-section can't become an ellipse, so the larger of the two cross scales wins.
    // Radius 0.5 and height 2 along y under a scale of (1, 3, 2) give radius 1 and height 6.
    ColliderDesc d;
    d.shape = kind;
    d.axis = axis;
    d.radius = radius * crossScale(s, axis);
    d.height = height * alongScale(s, axis);
    return d;
}

// A hull or a mesh: its points scaled with the object.
ColliderDesc pointsShape(ShapeKind kind, const std::vector<host::Vec3>& points, host::Vec3 s) {
    // The sign of the scale is kept here, unlike in the box and the round shapes, so a mirrored
    // object gets mirrored points.
    ColliderDesc d;
    d.shape = kind;
    for (host::Vec3 p : points)
        d.points.push_back(scaled(p, s));
    return d;
}

} // namespace

// --- shapes of the collider components ----------------------------------------------------------

ColliderDesc CollisionBox::shape(host::Vec3 s) const {
    ColliderDesc d;
    d.shape = ShapeKind::Box;
    // The scale may be negative when an object is mirrored, but the side lengths handed on must
    // not be.
    d.size = absolute(scaled(size, s));
    return d;
}
ColliderDesc CollisionSphere::shape(host::Vec3 s) const {
    ColliderDesc d;
    d.shape = ShapeKind::Sphere;
    // A sphere stays a sphere under uneven scale by following the largest axis: radius 0.5 under
    // (1, -3, 2) becomes 1.5.
    d.radius = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return d;
}
ColliderDesc CollisionCapsule::shape(host::Vec3 s) const {
    return roundShape(ShapeKind::Capsule, axis, radius, height, s);
}
ColliderDesc CollisionCylinder::shape(host::Vec3 s) const {
    return roundShape(ShapeKind::Cylinder, axis, radius, height, s);
}
ColliderDesc CollisionHull::shape(host::Vec3 s) const {
    return pointsShape(ShapeKind::ConvexHull, points, s);
}
ColliderDesc CollisionMesh::shape(host::Vec3 s) const {
    ColliderDesc d = pointsShape(ShapeKind::TriangleMesh, points, s);
    // Each negative index becomes 4294967295, so it can't be mistaken for the index of a real
    // point.
    for (int32_t i : triangles)
        d.triangles.push_back(i < 0 ? uint32_t(-1) : uint32_t(i));
    return d;
}
ColliderDesc CollisionHeightfield::shape(host::Vec3 s) const {
    ColliderDesc d;
    d.shape = ShapeKind::Heightfield;
    d.samplesX = samplesX;
    d.samplesZ = samplesZ;
    // The grid spacing takes only the size of the scale, while the heights below keep its sign: a
    // negative y scale turns hills into hollows.
    d.spacingX = spacingX * std::fabs(s.x);
    d.spacingZ = spacingZ * std::fabs(s.z);
    for (float h : heights)
        d.heights.push_back(h * s.y);
    return d;
}
// Replaces the grid's size, spacing and samples together, and only then rebuilds, so the shape is
// never made from a mix of old and new values. Without a service, or before the collider is live,
// the values are just stored and realize reads them later.
void CollisionHeightfield::setHeights(int32_t sx, int32_t sz, float dx, float dz, std::vector<float> h) {
    samplesX = sx;
    samplesZ = sz;
    spacingX = dx;
    spacingZ = dz;
    heights = std::move(h);
    if (PhysicsService* s = engine::currentService<PhysicsService>()) s->rebuild(*this);
}

// With no current service the component stays plain data. With one, the body may already be live,
// because a collider or wheel created earlier realizes its body itself; realize then returns at
// once.
void RigidBodyComponent::onCreated() {
    if (PhysicsService* s = engine::currentService<PhysicsService>()) s->realize(*this);
}
void ColliderComponent::onCreated() {
    if (PhysicsService* s = engine::currentService<PhysicsService>()) s->realize(*this);
}
void PhysicsWheelComponent::onCreated() {
    if (PhysicsService* s = engine::currentService<PhysicsService>()) s->realize(*this);
}

// --- the service -------------------------------------------------------------------------------

PhysicsService::PhysicsService(Engine& engine) : engine_(engine) {
    // The physics world knows objects only by their tags. Turning the tag back into an id here
    // lets a log line carry the object it is about.
    world_.setErrorSink(
        [this](std::string_view text, uint64_t user) { engine_.log().error(text, object(user)); });
    // The destructor undoes this; otherwise the scene world would keep a pointer to a destroyed
    // service.
    engine_.world().addSystem(this);
}

PhysicsService::~PhysicsService() {
    engine_.world().removeSystem(this);
}


// Packs the generation into the high 32 bits and the index into the low 32: index 5 of generation
// 2 becomes 8589934597. The generation keeps a reused slot from being taken for the object that
// held it before. PhysicsService::object is the exact inverse, so the two must change together.
uint64_t PhysicsService::tag(host::Id o) {
    return uint64_t(o.generation) << 32 | o.index;
}
host::Id PhysicsService::object(uint64_t t) {
    return {uint32_t(t & 0xffffffffu), uint32_t(t >> 32)};
}

// Every pair is set to collide first, so pairs ignored by earlier settings don't linger when new
// ones are applied. Starting b at a visits each unordered pair once, a layer with itself included:
// 528 pairs for 32 layers.
void PhysicsService::apply(const Settings& settings) {
    world_.setGravity(settings.gravity);
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            world_.setLayersCollide(a, b, true);
    for (auto [a, b] : settings.ignoredPairs)
        world_.setLayersCollide(a, b, false);
}

// Finds the nearest body at or above the object: one on the object itself wins over a parent's.
// Returns null when the walk passes the root, or when the id has no record.
RigidBodyComponent* PhysicsService::owningBody(host::Id o) {
    World& w = engine_.world();
    const ObjectRecord* r = w.record(o);
    while (r) {
        for (host::Component* c : r->components)
            if (auto* b = dynamic_cast<RigidBodyComponent*>(c)) return b;
        r = r->parent == ObjectRecord::kNoParent ? nullptr : w.record(w.idOfSlot(r->parent));
    }
    return nullptr;
}

void PhysicsService::realize(RigidBodyComponent& c) {
    // Makes repeated calls harmless. Colliders and wheels call this for their body without knowing
    // whether its own onCreated has run.
    if (world_.alive(c.body)) return;
    World& w = engine_.world();
    host::Id o = w.ownerOf(&c);
    const ObjectRecord* r = w.record(o);
    if (!r) return;
    BodyDesc d;
    d.name = w.pathOf(o);
    d.motion = c.kinematic ? Motion::Kinematic : Motion::Dynamic;
    d.position = w.worldPosition(o);
    d.rotation = w.worldRotation(o);
    d.layer = r->layer;
    d.mass = c.mass;
    d.drag = c.drag;
    d.angularDrag = c.angularDrag;
    d.maxAngularVelocity = c.maxAngularVelocity;
    d.useGravity = c.useGravity;
    d.detectCollisions = c.detectCollisions;
    // The tag comes back with moved poses and trigger contacts, and is how fixedStep and place
    // find the body's object again.
    d.user = tag(o);
    // The id must be stored before the subtree walk below: realizing a collider or wheel there
    // calls back into this method, which has to find the body alive and return.
    c.body = world_.createBody(d);
    remember(engine_.world(), bodies_, &c);
    world_.setEnabled(c.body, r->activeInHierarchy);

    // Colliders and wheels of this subtree that were placed before the body existed (a body
    // added at run time) now belong to it.
    std::vector<host::Id> stack{o};
    // Depth-first walk over the body's object and its descendants, with an explicit stack instead
    // of recursion.
    while (!stack.empty()) {
        host::Id at = stack.back();
        stack.pop_back();
        const ObjectRecord* ar = w.record(at);
        if (!ar) continue;
        // All components are looked at before any is taken over, since the other body may be
        // listed after a collider. Skipping the object also skips its children, which belong to
        // that nearer body.
        bool otherBody = false;
        for (host::Component* comp : ar->components)
            if (auto* b = dynamic_cast<RigidBodyComponent*>(comp); b && b != &c) otherBody = true;
        if (otherBody) continue;
        for (host::Component* comp : ar->components) {
            if (auto* col = dynamic_cast<ColliderComponent*>(comp);
                col && world_.alive(col->collider) && col->ownBody) {
                // The collider stood on a static body of its own. That body goes, and the cleared
                // ids let realize run past its early return, find this body through owningBody and
                // attach to it. In the scene test the lamp's sphere starts to fall this way.
                world_.destroyBody(col->body);
                col->collider = {};
                col->body = {};
                realize(*col);
            } else if (auto* wh = dynamic_cast<PhysicsWheelComponent*>(comp);
                       wh && wh->placed && !world_.alive(wh->wheel)) {
                // `placed` without a live wheel marks one that was realized while no body was
                // above it. Wheels not yet realized are left to their own onCreated.
                realize(*wh);
            }
        }
        for (uint32_t child : ar->children)
            stack.push_back(w.idOfSlot(child));
    }
}

// Gives the collider a body to hang on, either the nearest rigid body's or a static one made for
// it alone, and then builds the shape. `ownBody` records which, and decides later who is moved,
// enabled and destroyed.
void PhysicsService::realize(ColliderComponent& c) {
    if (world_.alive(c.collider)) return;
    World& w = engine_.world();
    host::Id o = w.ownerOf(&c);
    const ObjectRecord* r = w.record(o);
    if (!r) return;
    RigidBodyComponent* rb = owningBody(o);
    if (rb) {
        // The rigid body may not have had its onCreated yet, so it is made live first. That keeps
        // the result independent of the order in which components are created.
        realize(*rb);
        c.body = rb->body;
        c.bodyComponent = rb->id();
        c.ownBody = false;
    } else {
        BodyDesc d;
        d.name = w.pathOf(o);
        d.motion = Motion::Static;
        d.position = w.worldPosition(o);
        d.rotation = w.worldRotation(o);
        d.layer = r->layer;
        d.user = tag(o);
        c.body = world_.createBody(d);
        c.bodyComponent = {};
        c.ownBody = true;
        world_.setEnabled(c.body, r->activeInHierarchy);
    }
    // Listed before the shape is built, so componentDestroyed gives back the body even when no
    // live collider comes out of place.
    remember(engine_.world(), colliders_, &c);
    place(c, true);
}

// Puts the collider into its body's frame; `force` builds it even if nothing moved.
void PhysicsService::place(ColliderComponent& c, bool force) {
    // Works out the collider's pose relative to its body, then does the least that is needed:
    // nothing, a new pose, or a full rebuild. The placed values remember the last result for the
    // next comparison.
    World& w = engine_.world();
    host::Id o = w.ownerOf(&c);
    const ObjectRecord* r = w.record(o);
    if (!r || !world_.alive(c.body)) return;
    host::Vec3 scale = w.worldScale(o);
    host::Vec3 at;
    host::Quat turn;
    // A collider's own static body stands at the object's pose, so only the scaled centre offsets
    // it. On a rigid body the object's pose is taken into that body's frame: a body at (0, 0, -10)
    // with an unrotated child at (0, 0, -9) gives (0, 0, 1). World positions already contain the
    // parents' scale, so the offset needs no further scaling.
    if (!c.ownBody) {
        host::Id bo = PhysicsService::object(world_.user(c.body));
        host::Quat inv = w.worldRotation(bo).inverse();
        turn = (inv * w.worldRotation(o)).normalized();
        at = inv * (w.worldPosition(o) - w.worldPosition(bo));
    }
    at = at + turn * scaled(c.center, scale);
    bool alive = world_.alive(c.collider);
    // When a body moves together with its children their relative poses stay the same, so most
    // moves should end here without touching the shape.
    if (!force && alive && near(at, c.placedAt) && near(turn, c.placedTurn) && near(scale, c.placedScale))
        return;
    // The scale is baked into the shape's sizes and points, so only an unchanged scale allows a
    // mere pose change. Otherwise the collider is removed and built anew, and gets a new id.
    if (alive && near(scale, c.placedScale) && !force) {
        world_.setColliderPose(c.collider, at, turn);
    } else {
        if (alive) world_.removeCollider(c.collider);
        ColliderDesc d = c.shape(scale);
        d.name = w.pathOf(o);
        d.center = at;
        d.rotation = turn;
        d.trigger = c.trigger;
        d.friction = c.friction;
        d.bounciness = c.bounciness;
        d.layer = r->layer;
        d.user = tag(o);
        c.collider = world_.addCollider(c.body, d);
        // The description doesn't carry the enabled state, so every rebuild has to set it again;
        // otherwise a disabled collider could come back to life on a change of scale.
        world_.setColliderEnabled(c.collider, c.enabled() && r->activeInHierarchy);
    }
    c.placedAt = at;
    c.placedTurn = turn;
    c.placedScale = scale;
    c.placedLayer = r->layer;
}

// Forced, because place compares only pose and scale and would miss a change of size or heights. A
// collider that isn't live is left alone.
void PhysicsService::rebuild(ColliderComponent& c) {
    if (world_.alive(c.collider)) place(c, true);
}

void PhysicsService::realize(PhysicsWheelComponent& c) {
    if (world_.alive(c.wheel)) return;
    // Set even if no body is found, so that a body added later recognises this wheel in its
    // subtree walk and realizes it again.
    c.placed = true;
    remember(engine_.world(), wheels_, &c);
    placeWheel(c);
}

// Serves both to create a wheel and to move a live one. The object's scale plays no part: radius
// and suspension distance are used as given.
void PhysicsService::placeWheel(PhysicsWheelComponent& c) {
    World& w = engine_.world();
    host::Id o = w.ownerOf(&c);
    const ObjectRecord* r = w.record(o);
    if (!r) return;
    RigidBodyComponent* rb = owningBody(o);
    WheelDesc d;
    d.name = w.pathOf(o);
    d.radius = c.radius;
    d.mass = c.mass;
    d.suspensionDistance = c.suspensionDistance;
    d.spring = c.spring;
    d.damper = c.damper;
    d.forwardFriction = c.forwardFriction;
    d.sidewaysFriction = c.sidewaysFriction;
    d.dampingRate = c.dampingRate;
    d.user = tag(o);
    if (!rb) {
        // The empty body id makes the physics world report the error, with the object's tag
        // attached. The wheel stays listed and waits for a body.
        if (!c.reported) world_.addWheel(BodyId{}, d); // reports the wheel without a body, once
        c.reported = true;
        return;
    }
    // If the body was not live yet, its subtree walk finds this wheel already marked as placed and
    // creates it in a nested call. The alive check therefore has to come after this line, or the
    // wheel would be added twice.
    realize(*rb);
    host::Id bo = w.ownerOf(rb);
    host::Quat inv = w.worldRotation(bo).inverse();
    host::Quat turn = (inv * w.worldRotation(o)).normalized();
    host::Vec3 at = inv * (w.worldPosition(o) - w.worldPosition(bo));
    if (world_.alive(c.wheel)) {
        if (near(at, c.placedAt) && near(turn, c.placedTurn)) return;
        // Starts from the live wheel's description rather than the component's fields, so moving
        // the wheel changes its anchor and rotation and nothing else.
        d = world_.wheelDesc(c.wheel);
        d.anchor = at;
        d.rotation = turn;
        world_.setWheelDesc(c.wheel, d);
    } else {
        d.anchor = at;
        d.rotation = turn;
        c.wheel = world_.addWheel(rb->body, d);
        world_.setWheelEnabled(c.wheel, c.enabled() && r->activeInHierarchy);
        // Brake torque isn't part of the description and has to be set on the finished wheel.
        if (c.brakeTorque != 0) world_.setBrakeTorque(c.wheel, c.brakeTorque);
    }
    c.placedAt = at;
    c.placedTurn = turn;
}

// --- the world's notifications ------------------------------------------------------------------

void PhysicsService::transformChanged(host::Id o) {
    // Carries a move of the object into the physics world. Only live parts are touched; the rest
    // read their pose when they are realized.
    World& w = engine_.world();
    const ObjectRecord* r = w.record(o);
    if (!r) return;
    for (host::Component* comp : r->components) {
        if (auto* b = dynamic_cast<RigidBodyComponent*>(comp); b && world_.alive(b->body)) {
            world_.setPose(b->body, w.worldPosition(o), w.worldRotation(o));
        } else if (auto* c = dynamic_cast<ColliderComponent*>(comp); c && world_.alive(c->collider)) {
            // The static body takes the new pose first, and place then looks only at what changed
            // relative to it. Moving a shelf from y 2 to y 1.5 leaves the offset as it was, so no
            // shape is rebuilt, while a new scale still is noticed.
            if (c->ownBody) world_.setPose(c->body, w.worldPosition(o), w.worldRotation(o));
            place(*c, false);
        } else if (auto* wh = dynamic_cast<PhysicsWheelComponent*>(comp); wh && world_.alive(wh->wheel)) {
            placeWheel(*wh);
        }
    }
}

void PhysicsService::layerChanged(host::Id o) {
    const ObjectRecord* r = engine_.world().record(o);
    if (!r) return;
    for (host::Component* comp : r->components) {
        // Membership in a list proves the component's type, which is what makes the static casts
        // valid without a dynamic one.
        if (bodies_.contains(comp)) {
            auto* b = static_cast<RigidBodyComponent*>(comp);
            if (world_.alive(b->body)) world_.setLayer(b->body, r->layer);
        } else if (colliders_.contains(comp)) {
            auto* c = static_cast<ColliderComponent*>(comp);
            // place stores the layer the collider was built with, so a collider already on the new
            // layer needs no call.
            if (!world_.alive(c->collider) || c->placedLayer == r->layer) continue;
            c->placedLayer = r->layer;
            world_.setColliderLayer(c->collider, r->layer);
            if (c->ownBody) world_.setLayer(c->body, r->layer);
        }
    }
}

// A body follows the object's active flag alone; colliders and wheels also need their own enabled
// flag, so activating an object doesn't wake a collider that was switched off.
void PhysicsService::activeChanged(host::Id o, bool active) {
    const ObjectRecord* r = engine_.world().record(o);
    if (!r) return;
    for (host::Component* comp : r->components) {
        if (auto* b = dynamic_cast<RigidBodyComponent*>(comp)) {
            world_.setEnabled(b->body, active);
        } else if (auto* c = dynamic_cast<ColliderComponent*>(comp)) {
            if (c->ownBody) world_.setEnabled(c->body, active);
            world_.setColliderEnabled(c->collider, active && c->enabled());
        } else if (auto* wh = dynamic_cast<PhysicsWheelComponent*>(comp)) {
            world_.setWheelEnabled(wh->wheel, active && wh->enabled());
        }
    }
}

// The counterpart of activeChanged: the component's flag has changed, and the object's has to be
// looked up. An object without a record counts as inactive. A rigid body's enabled flag has no
// effect here.
void PhysicsService::enabledChanged(host::Component* comp, bool enabled) {
    const ObjectRecord* r = engine_.world().record(engine_.world().ownerOf(comp));
    bool active = r && r->activeInHierarchy;
    if (auto* c = dynamic_cast<ColliderComponent*>(comp))
        world_.setColliderEnabled(c->collider, enabled && active);
    else if (auto* wh = dynamic_cast<PhysicsWheelComponent*>(comp))
        world_.setWheelEnabled(wh->wheel, enabled && active);
}

void PhysicsService::componentDestroyed(host::Component* comp) {
    // The lists say what the component is, so a scene going costs no casts. One never handed to
    // the physics world (a validator's scratch load) has nothing to give back.
    World& w = engine_.world();
    if (bodies_.contains(comp)) {
        world_.destroyBody(static_cast<RigidBodyComponent*>(comp)->body);
        forget(w, bodies_, comp);
    } else if (colliders_.contains(comp)) {
        auto* c = static_cast<ColliderComponent*>(comp);
        // A collider's own body exists only for it and goes with it. A shared rigid body has to
        // stay, so only the collider is taken off.
        if (c->ownBody)
            world_.destroyBody(c->body);
        else
            world_.removeCollider(c->collider);
        forget(w, colliders_, comp);
    } else if (wheels_.contains(comp)) {
        world_.removeWheel(static_cast<PhysicsWheelComponent*>(comp)->wheel);
        forget(w, wheels_, comp);
    }
}

// --- the fixed step -----------------------------------------------------------------------------

void PhysicsService::fixedStep(float dt) {
    // The order matters: simulate, write the moved poses back, then call the trigger handlers. A
    // handler thus reads transforms that already show this step's result.
    World& w = engine_.world();
    world_.step(dt);

    // The poses of the bodies the step moved go back to their objects; a body at rest costs
    // nothing. Only a rigid body component makes a dynamic body, and its tag is its object.
    for (const MovedPose& m : world_.movedPoses())
        w.setWorldPoseQuietly(object(m.user), m.position, m.rotation);

    // Handlers may freeze, move or destroy what they touch; the list is theirs to outlive.
    std::vector<TriggerContact> contacts = world_.beganTriggerContacts();
    for (const TriggerContact& t : contacts) {
        // Contacts carry tags, not pointers, so an object destroyed by an earlier handler in this
        // loop is looked up by an id whose generation no longer matches.
        host::Id a = object(t.triggerUser), b = object(t.otherUser);
        w.dispatchTriggerEntered(a, b);
        // A collider on a child also tells the object that carries its rigid body.
        host::Id ab = object(t.triggerBodyUser), bb = object(t.otherBodyUser);
        // Tells the body's object only if it isn't the collider's object, which has just been
        // called. With Zone touched by the Shell child of CrateB, Zone and Shell are called above,
        // and CrateB hears of Zone here. Static bodies are left out, as they belong to lone
        // colliders.
        if (world_.motion(t.triggerBody) != Motion::Static && ab != a) deliver(ab, b);
        if (world_.motion(t.otherBody) != Motion::Static && bb != b) deliver(bb, a);
    }
}

void PhysicsService::deliver(host::Id self, host::Id other) {
    World& w = engine_.world();
    const ObjectRecord* r = w.record(self);
    // Checked for each delivery, because an earlier handler may have destroyed or deactivated the
    // object.
    if (!r || !r->activeInHierarchy) return;
    // Walks a copy, because a handler may add or remove components and so change the record's own
    // list during the loop.
    std::vector<host::Component*> comps = r->components;
    for (host::Component* c : comps) {
        const ComponentRecord* cr = w.componentRecord(c->id());
        // Skips components that don't declare this hook, are disabled, or haven't been created
        // yet.
        if (!cr || !(cr->hooks & host::kHookTriggerEntered) || !c->enabled() || !cr->created) continue;
        c->onTriggerEntered(host::Object(other));
    }
}

// --- settings ----------------------------------------------------------------------------------

Settings loadSettings(const std::filesystem::path& file, std::vector<std::string>& errors) {
    // Starts from the defaults and overwrites only what reads well, so one bad entry costs that
    // entry and not the file. Problems go into `errors`; the caller decides where they are shown.
    Settings s;
    std::error_code ec;
    // A missing file is a normal case and gives the defaults without an error. The error code
    // overload keeps a failing lookup from throwing; it counts as missing too.
    if (!std::filesystem::exists(file, ec)) return s;
    std::string name = file.filename().string();
    // yaml-cpp counts lines from zero, hence the + 1: a bad pair on the file's seventh line has
    // mark 6 and is reported as physics.yaml:7.
    auto at = [&](const YAML::Node& n) { return name + ":" + std::to_string(n.Mark().line + 1) + ": "; };
    YAML::Node root;
    try {
        root = YAML::LoadFile(file.string());
    } catch (const YAML::Exception& e) {
        errors.push_back(name + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg +
                         "; using the default settings");
        return s;
    }
    if (!root.IsMap()) {
        // A file that is empty or holds only comments reads as null and quietly means the
        // defaults; a list or a single value is reported.
        if (!root.IsNull()) errors.push_back(at(root) + "expected a map of settings; using the defaults");
        return s;
    }
    for (const auto& entry : root) {
        std::string key = entry.first.as<std::string>("");
        const YAML::Node& v = entry.second;
        if (key == "gravity") {
            bool ok = v.IsSequence() && v.size() == 3;
            float g[3] = {0, 0, 0};
            // The loop stops at the first bad part. Text that isn't a number throws, while .inf
            // and .nan convert and are caught by isfinite. Gravity is assigned only once all three
            // parts are good, so it is never half changed.
            for (size_t i = 0; ok && i < 3; ++i) {
                try {
                    g[i] = v[i].as<float>();
                    ok = std::isfinite(g[i]);
                } catch (const YAML::Exception&) {
                    ok = false;
                }
            }
            if (ok)
                s.gravity = {g[0], g[1], g[2]};
            else
                errors.push_back(at(v) +
                                 "'gravity': expected three finite numbers [x, y, z]; using [0, -9.81, 0]");
        } else if (key == "layers") {
            // Names for the reader; the scenes use the numbers.
            if (!v.IsMap()) errors.push_back(at(v) + "'layers': expected a map of layer numbers to names");
        } else if (key == "ignore") {
            if (!v.IsSequence()) {
                errors.push_back(at(v) + "'ignore': expected a list of layer pairs such as [8, 9]");
                // Leaves only this setting; the loop goes on with the next key.
                continue;
            }
            for (const auto& pair : v) {
                int a = -1, b = -1;
                bool ok = pair.IsSequence() && pair.size() == 2;
                if (ok) {
                    try {
                        a = pair[0].as<int>();
                        b = pair[1].as<int>();
                    } catch (const YAML::Exception&) {
                        ok = false;
                    }
                }
                // The range matches the 32 layers that apply walks through. Of [8, 9] and [8, 40]
                // the first is kept and the second reported.
                if (ok && a >= 0 && a < 32 && b >= 0 && b < 32)
                    s.ignoredPairs.push_back({a, b});
                else
                    errors.push_back(
                        at(pair) +
                        "'ignore': expected a pair of layers from 0 to 31 such as [8, 9]; entry left out");
            }
        } else {
            errors.push_back(at(entry.first) + "unknown setting '" + key +
                             "'; expected gravity, layers or ignore");
        }
    }
    return s;
}

} // namespace engine::physics

namespace engine {

namespace physics {
void linkHostHandles(); // host_physics.cpp
}

namespace {
// Registers the fields all collider types share and returns the builder, so each type can chain
// its own. The casts turn pointers to base class members into pointers to members of T, the type
// being registered.
template <class T> host::TypeBuilder<T> collider(ComponentRegistry& r, const char* name) {
    using P = physics::ColliderComponent;
    return r.component<T>(name)
        .field("center", static_cast<host::Vec3 T::*>(&P::center))
        .field("trigger", static_cast<bool T::*>(&P::trigger))
        .field("friction", static_cast<float T::*>(&P::friction))
        .field("bounciness", static_cast<float T::*>(&P::bounciness));
}
} // namespace

// Has to run before a scene with physics components is loaded: it registers their type names, and
// their onCreated looks up the service added here.
void installPhysics(Engine& engine) {
    using namespace physics;
    linkHostHandles();
    PhysicsService& service = engine.addService<PhysicsService>(engine);
    ComponentRegistry& r = engine.registry();
    r.component<RigidBodyComponent>("RigidBody")
        .field("mass", &RigidBodyComponent::mass)
        .field("drag", &RigidBodyComponent::drag)
        .field("angularDrag", &RigidBodyComponent::angularDrag)
        .field("useGravity", &RigidBodyComponent::useGravity)
        .field("kinematic", &RigidBodyComponent::kinematic)
        .field("detectCollisions", &RigidBodyComponent::detectCollisions)
        .field("maxAngularVelocity", &RigidBodyComponent::maxAngularVelocity);
    collider<CollisionBox>(r, "CollisionBox").field("size", &CollisionBox::size);
    collider<CollisionSphere>(r, "CollisionSphere").field("radius", &CollisionSphere::radius);
    collider<CollisionCapsule>(r, "CollisionCapsule")
        .field("radius", &CollisionCapsule::radius)
        .field("height", &CollisionCapsule::height)
        .field("axis", &CollisionCapsule::axis);
    collider<CollisionCylinder>(r, "CollisionCylinder")
        .field("radius", &CollisionCylinder::radius)
        .field("height", &CollisionCylinder::height)
        .field("axis", &CollisionCylinder::axis);
    collider<CollisionHull>(r, "CollisionHull").field("points", &CollisionHull::points);
    collider<CollisionMesh>(r, "CollisionMesh")
        .field("points", &CollisionMesh::points)
        .field("triangles", &CollisionMesh::triangles);
    collider<CollisionHeightfield>(r, "CollisionHeightfield")
        .field("samplesX", &CollisionHeightfield::samplesX)
        .field("samplesZ", &CollisionHeightfield::samplesZ)
        .field("spacingX", &CollisionHeightfield::spacingX)
        .field("spacingZ", &CollisionHeightfield::spacingZ)
        .field("heights", &CollisionHeightfield::heights);
    r.component<PhysicsWheelComponent>("PhysicsWheel")
        .field("radius", &PhysicsWheelComponent::radius)
        .field("mass", &PhysicsWheelComponent::mass)
        .field("suspensionDistance", &PhysicsWheelComponent::suspensionDistance)
        .field("spring", &PhysicsWheelComponent::spring)
        .field("damper", &PhysicsWheelComponent::damper)
        .field("forwardFriction", &PhysicsWheelComponent::forwardFriction)
        .field("sidewaysFriction", &PhysicsWheelComponent::sidewaysFriction)
        .field("dampingRate", &PhysicsWheelComponent::dampingRate)
        .field("brakeTorque", &PhysicsWheelComponent::brakeTorque);
    r.handleKind<RigidBodyComponent>(host::Body::kKind);
    r.handleKind<PhysicsWheelComponent>(host::Wheel::kKind);

    std::vector<std::string> errors;
    Settings settings = loadSettings(engine.assets() / "config" / "physics.yaml", errors);
    // Settings errors are logged and don't stop the installation; the service then runs with
    // whatever was readable, and defaults for the rest.
    for (const std::string& e : errors)
        engine.log().error(e);
    service.apply(settings);
}

} // namespace engine
