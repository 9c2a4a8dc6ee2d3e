// The physics world on Bullet. Every body, static ones included, is a Bullet rigid body whose
// frame is its centre of mass; its solid colliders are one shape (a compound when there are
// several or when they sit off the centre of mass). Trigger colliders are separate collision
// objects that follow their body, so a body can carry solid and trigger colliders at once.
// Which pairs may touch is decided in one place, PairRules, for the broadphase and the rays.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <sstream>
#include <utility>

namespace engine::physics {

namespace {

// The bt, vec and quat helpers are the border between the engine's types and Bullet's. Quaternions
// keep the order x, y, z, w on both sides, and results are cast to float because Bullet's scalar
// type can be built as double.
btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 vec(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
Quat quat(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}
bool finite(Quat q) {
    return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w);
}
bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
// The origin and the three rows of the basis are tested together, because a rotation can turn
// invalid while the position still looks fine. guardAndFinish uses this on each moved body before
// its pose goes to the owner.
bool finite(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return finite(t.getOrigin()) && finite(b.getRow(0)) && finite(b.getRow(1)) && finite(b.getRow(2));
}

std::string str(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// Kinds of Bullet collision objects, kept in their user index 2.
constexpr int kBodyObject = 1;
// User index 2 tells how to read user index 1: for a body object it is a slot in `bodies`, for a
// trigger object a slot in `colliders`. Code that takes a Bullet object has to look at the kind
// first, as bodyOf does, or it would look up the wrong table.
constexpr int kTriggerObject = 2;

constexpr float kMinSize = 0.01f; // the smallest collider extent we build, in metres
// An unlimited ray is given with an infinite length; this cap turns it into a number that can be
// multiplied by the direction, since infinity times a zero component would give NaN.
constexpr float kMaxRayLength = 1e6f;
// Passes over the wheels of one body in driveWheels. The wheels share the body's velocity, so an
// impulse at one changes the slip at the others, and repeating the pass lets them settle on a
// common answer.
constexpr int kWheelFrictionIterations = 8;
// The longest move and the largest turn a kinematic body makes in one step by travelling (100 m/s,
// a quarter turn in 20 ms); beyond them it is put in its new place.
constexpr float kMaxKinematicStep = 2.0f;
constexpr float kMaxKinematicTurn = 1.5707963f;

} // namespace

// A collider slot. Bullet keeps raw pointers to the shapes and to the data behind them, so this
// record owns the whole chain. On destruction members go in reverse order of declaration: the
// trigger object first, then its shape, then the inner shape, then the mesh, so each user goes
// before what it uses.
struct ColliderRec {
    uint32_t generation = 1;
    bool live = false;
    // Slot of the owning body in `bodies`. A collider belongs to one body from its making until it
    // is removed or the body is destroyed.
    uint32_t body = 0;
    // The checked description: buildShape writes its replacements for bad values back here. A
    // heightfield shape reads its samples straight from desc.heights, so that array must stay as
    // it is while the shape lives.
    ColliderDesc desc;
    bool enabled = true;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> inner; // a trigger's heightfield inside its offset
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> triggerObject; // only for triggers
    // Kept apart from `enabled`, because an enabled trigger is still outside the world while its
    // body is. It guards removeCollisionObject and updateSingleAabb, which need an object the
    // world knows.
    bool triggerInWorld = false;
    // -1 while the collider is disabled, is a trigger or has not been put together yet.
    // rebuildBody sets it, to 0 when the shape is used without a compound, and colliderAt reads it
    // to turn a Bullet child index back into a collider.
    int childIndex = -1; // in the body's compound, while it is part of it
};

// A wheel slot. A wheel has no Bullet object: it is a ray cast down from its anchor plus the
// impulses driveWheels works out. The description and the torques persist, while the fields of the
// friction solve are scratch values that are good within one call.
struct WheelRec {
    uint32_t generation = 1;
    bool live = false;
    uint32_t body = 0;
    WheelDesc desc;
    bool enabled = true;
    float motor = 0, brake = 0, steer = 0; // N·m, N·m, degrees
    // state of the last step
    bool grounded = false;
    // Runs from 0, fully compressed, to desc.suspensionDistance, hanging free. wheelPose places
    // the visible wheel with it.
    float length = 0; // anchor to wheel centre
    float spin = 0;   // rad/s
    float angle = 0;  // rad, the visible roll
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
    // What the ray hit. driveWheels sets it to null before each cast, and it is read only while
    // `grounded` is true in that same pass.
    const btCollisionObject* ground = nullptr;
    float load = 0; // N
    // the friction solve of one step
    btVector3 fwd, side, rel;
    // massLong and massLat are the body's effective masses along fwd and side; drive and resistMax
    // are impulses of this step in N·s. longAcc, resAcc and latAcc hold the impulses gathered so
    // far, so each pass applies only the change.
    float massLong = 0, massLat = 0, drive = 0, resistMax = 0, longAcc = 0, resAcc = 0, latAcc = 0;
};

// Bullet tells a body's motion state of its new pose after each step, and only when the body is
// awake and dynamic: that is how the world learns which bodies moved without looking at all.
struct MoveNotice : btMotionState {
    // These point at the lists of the Impl, not at a body record. Records move when `bodies`
    // grows, which is also why the notice stores the body's slot in `index` and no pointer to its
    // record.
    std::vector<uint32_t>* moved = nullptr;
    std::vector<uint32_t>* movedWithTriggers = nullptr;
    uint32_t index = 0;
    bool triggers = false; // the body's: kept here too, so the step need not look it up
    const btRigidBody* rb = nullptr;
    // Bullet asks only when the state is attached (and for kinematic bodies, which this one
    // leaves where they are): the body's own pose is the answer.
    void getWorldTransform(btTransform& t) const override {
        if (rb) t = rb->getWorldTransform();
    }
    // The pose passed in is ignored, because it can be read from the body later. Noting the slot
    // is enough: guardAndFinish goes through `moved`, and syncMoved through the shorter list.
    void setWorldTransform(const btTransform&) override {
        moved->push_back(index);
        if (triggers) movedWithTriggers->push_back(index);
    }
};

// A body slot. `created` is the motion the body was made with and stays fixed, while `kinematic`
// can be switched; dynamic() combines the two. The Bullet body sits at the centre of mass, so
// callers' poses are converted through `com` in both directions.
struct BodyRec {
    // What every step reads of a moving body comes first, together.
    uint32_t generation = 1;
    bool live = false;
    bool kinematic = false;
    bool inWorld = false;
    bool triggers = false; // has trigger colliders to carry along
    Motion created = Motion::Static;
    float maxAngular = 50;
    uint64_t user = 0;
    uint64_t startStamp = 0; // the step whose start velocity stepStartVelocity is
    btVector3 stepStartVelocity{0, 0, 0};
    // While comSet is false, rebuildBody works it out as the middle of the solid colliders'
    // bounds, so it shifts when colliders come and go. setCenterOfMass fixes it from then on.
    btVector3 com{0, 0, 0}; // centre of mass in the body's frame
    std::unique_ptr<btRigidBody> rb;
    // The body's contact manifolds with other bodies (not with triggers), kept as Bullet makes
    // and frees them, so that what touches one body is found without looking at all of them.
    std::vector<btPersistentManifold*> manifolds;
    // The centre-of-mass pose to return to when a step yields numbers that are not finite. It is
    // written by rebuildBody, by setPose and at the end of each good step the body moved in.
    btTransform lastGood;

    std::string name;
    std::unique_ptr<MoveNotice> notice; // dynamic and kinematic bodies; outlives rb
    std::unique_ptr<btCompoundShape> compound;
    // Stands in as the shape of a body without enabled solid colliders, since Bullet needs some
    // shape on each body in the world. pairAllowed keeps such a body out of contacts through
    // hasSolid.
    std::unique_ptr<btEmptyShape> empty;
    // True when at least one collider is enabled and not a trigger. rebuildBody keeps it up to
    // date, and the pair rules, wheel rays and scene rays depend on it.
    bool hasSolid = false;
    std::vector<uint32_t> colliders;
    std::vector<uint32_t> wheels;
    bool comSet = false;
    float mass = 1, drag = 0, angularDrag = 0.05f;
    bool useGravity = true, detect = true, enabled = true;
    int layer = 0;
    uint64_t touchedStamp = 0; // the step before which code last reached the body

    // A static body stays non-dynamic even though its `kinematic` is false, hence both tests. It
    // takes forces, velocities and gravity only when this holds.
    bool dynamic() const { return created != Motion::Static && !kinematic; }
    bool hasBody() const { return created != Motion::Static; }
};

struct PhysicsWorld::Impl {
    // Bullet's dispatcher, telling the world of each contact manifold it makes and frees.
    struct ManifoldDispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        Impl* impl = nullptr;
        // The record is made after Bullet has built the manifold, since its two objects are read
        // from it. In releaseManifold the order is turned round: the lists let go of the pointer
        // before Bullet frees it, as the same address may come back for a new manifold.
        btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
            btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
            impl->manifoldMade(m);
            return m;
        }
        void releaseManifold(btPersistentManifold* manifold) override {
            impl->manifoldGone(manifold);
            btCollisionDispatcher::releaseManifold(manifold);
        }
    };

    btDefaultCollisionConfiguration config;
    ManifoldDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Slots, addressed by index and reused through the free lists. The records move when a vector
    // grows, so a pointer or reference into `bodies` is good only until createBody is called;
    // indices stay valid.
    std::vector<BodyRec> bodies;
    std::vector<ColliderRec> colliders;
    std::vector<WheelRec> wheels;
    std::vector<uint32_t> freeBodies, freeColliders, freeWheels;

    // One row of 32 bits for each layer: bit b of row a says whether layers a and b touch.
    // setLayersCollide writes both halves, so the order of the two layers in a question does not
    // matter.
    uint32_t matrix[32];
    btVector3 gravity{0, -9.81f, 0};
    std::function<void(std::string_view, uint64_t)> sink;
    // The owner's tag of what the call at hand is about, handed to the sink with each error.
    mutable uint64_t about = 0;
    std::vector<TriggerContact> began;
    // The bookkeeping of a step is about the bodies that can have changed, never all of them:
    // those Bullet moved in the last step, and those code reached since (any call on a body).
    uint64_t stepNumber = 1;
    std::vector<uint32_t> moved;   // by the last step: awake dynamic bodies, in Bullet's order
    std::vector<uint32_t> movedWithTriggers; // those of them that carry triggers
    std::vector<uint32_t> touched; // reached by code since the last step
    std::vector<uint32_t> reached; // those of them this step carries along
    std::vector<MovedPose> poses;  // the moved bodies' poses at the end of the last step
    double simulationSeconds = 0;  // Bullet's own share of the last step
    // Trigger contacts under way: (trigger collider, other body). A body meets a trigger once,
    // however many of its colliders overlap it, so counters in the game count bodies.
    std::set<std::pair<uint32_t, uint32_t>> touchingTriggers;

    // Where each manifold is listed: in its two bodies' lists, or in the triggers' list.
    struct ManifoldPlace {
        uint32_t bodyA = 0, bodyB = 0, atA = 0, atB = 0;
        bool trigger = false;
        uint32_t atTrigger = 0;
    };
    std::unordered_map<const btPersistentManifold*, ManifoldPlace> manifoldPlaces;
    std::vector<btPersistentManifold*> triggerManifolds;

    // Files a new manifold at the end of its lists and remembers the positions, so that it can be
    // taken out later without a search. With a trigger on either side it goes into the one trigger
    // list, otherwise into the lists of both bodies.
    void manifoldMade(btPersistentManifold* m) {
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        ManifoldPlace p;
        if (a->getUserIndex2() == kTriggerObject || b->getUserIndex2() == kTriggerObject) {
            p.trigger = true;
            p.atTrigger = uint32_t(triggerManifolds.size());
            triggerManifolds.push_back(m);
        } else {
            p.bodyA = uint32_t(a->getUserIndex());
            p.bodyB = uint32_t(b->getUserIndex());
            auto& la = bodies[p.bodyA].manifolds;
            auto& lb = bodies[p.bodyB].manifolds;
            p.atA = uint32_t(la.size());
            la.push_back(m);
            p.atB = uint32_t(lb.size());
            lb.push_back(m);
        }
        manifoldPlaces[m] = p;
    }
    // Takes `m` out of a list by moving the last one into its place.
    void unlist(std::vector<btPersistentManifold*>& list, uint32_t at, uint32_t body, bool trigger) {
        // Removing position 0 of [m1, m2, m3] gives [m3, m2], and m3's stored place changes from 2
        // to 0. When the removed entry was itself the last one, there is nothing left to correct
        // and the early return is taken.
        btPersistentManifold* last = list.back();
        list[at] = last;
        list.pop_back();
        if (at == list.size()) return;
        // Reached only for a manifold that is still recorded. manifoldGone has already erased its
        // own entry, so without the early return above, the square brackets would create an empty
        // entry for a manifold on its way out.
        ManifoldPlace& lp = manifoldPlaces[last];
        if (trigger)
            lp.atTrigger = at;
        else if (lp.bodyA == body && lp.atA == list.size())
            lp.atA = at;
        else
            lp.atB = at;
    }
    void manifoldGone(btPersistentManifold* m) {
        auto it = manifoldPlaces.find(m);
        if (it == manifoldPlaces.end()) return;
        // Copied before the erase, which ends the life of the entry the iterator points to.
        const ManifoldPlace p = it->second;
        manifoldPlaces.erase(it);
        if (p.trigger) {
            unlist(triggerManifolds, p.atTrigger, 0, true);
        } else {
            unlist(bodies[p.bodyA].manifolds, p.atA, p.bodyA, false);
            unlist(bodies[p.bodyB].manifolds, p.atB, p.bodyB, false);
        }
    }
    // Near enough to another body to hold contact points: not in free flight.
    bool touchingAny(const BodyRec& b) const {
        // A manifold can exist with no points, from the moment two bounding boxes overlap, so the
        // list being non-empty is not enough.
        for (const btPersistentManifold* m : b.manifolds)
            if (m->getNumContacts() > 0) return true;
        return false;
    }

    struct PairRules : btOverlapFilterCallback {
        Impl* impl = nullptr;
        // Bullet asks this when two bounding boxes start to overlap and then keeps the pair. A
        // change of layer, detection or motion is therefore not noticed by pairs that already
        // exist, which is why the setters go through refresh or take the body out and put it back.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } rules;

    Impl() {
        // The dispatcher, the rules and the motion notices keep raw pointers into this object.
        // That works because PhysicsWorld holds the Impl through a unique_ptr, so it does not
        // move.
        dispatcher.impl = this;
        for (auto& row : matrix)
            row = 0xffffffffu;
        world.setGravity(gravity);
        // Still bodies keep their bounds; whatever moves them by code updates them.
        world.setForceUpdateAllAabbs(false);
        rules.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&rules);
        // Triggers on kinematic bodies meet static colliders; Bullet would print a warning
        // about such pairs once, but for us they are wanted.
        dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() |
                                      btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
        sink = [](std::string_view s, uint64_t) { std::fprintf(stderr, "%.*s\n", int(s.size()), s.data()); };
    }

    ~Impl() {
        // Bodies must leave the world first: the records are declared after `world` and so are
        // destroyed before it, and Bullet's world still goes through its listed objects when it is
        // torn down. Leaving also releases manifolds, which calls manifoldGone while its tables
        // still exist.
        for (auto& b : bodies)
            if (b.live) removeFromWorld(b);
    }

    void error(const std::string& text) const { sink(text, about); }

    // --- ids ---
    BodyRec* get(BodyId id) {
        // Slots start at generation 1 and count up as they are freed, so generation 0 can stand
        // for no body. Example: after the body {4, 1} is destroyed, slot 4 is at generation 2 and
        // the old id fails the comparison below.
        if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
        BodyRec& b = bodies[id.index];
        if (!b.live || b.generation != id.generation) return nullptr;
        about = b.user;
        touch(id.index);
        return &b;
    }
    // Lists a body once per step, however often it is called on. The stamp equals stepNumber while
    // the body is in `touched`; step() raises the number, which opens the list for new entries.
    void touch(uint32_t index) {
        BodyRec& b = bodies[index];
        if (b.touchedStamp == stepNumber) return;
        b.touchedStamp = stepNumber;
        touched.push_back(index);
    }
    ColliderRec* get(ColliderId id) {
        if (id.generation == 0 || id.index >= colliders.size()) return nullptr;
        ColliderRec& c = colliders[id.index];
        if (!c.live || c.generation != id.generation) return nullptr;
        about = c.desc.user;
        return &c;
    }
    WheelRec* get(WheelId id) {
        if (id.generation == 0 || id.index >= wheels.size()) return nullptr;
        WheelRec& w = wheels[id.index];
        if (!w.live || w.generation != id.generation) return nullptr;
        about = w.desc.user;
        return &w;
    }
    BodyId idOf(uint32_t index) const { return {index, bodies[index].generation}; }
    ColliderId colliderIdOf(uint32_t index) const { return {index, colliders[index].generation}; }

    // --- the rules of who touches whom ---
    // The body and, for trigger objects, the collider behind a Bullet object.
    const BodyRec& bodyOf(const btCollisionObject* o) const {
        if (o->getUserIndex2() == kTriggerObject) return bodies[colliders[uint32_t(o->getUserIndex())].body];
        return bodies[uint32_t(o->getUserIndex())];
    }
    // Only a trigger can take part in collisions on a layer of its own, and only when that layer
    // is not negative. A solid collider is part of its body's single Bullet object and so collides
    // on the body's layer.
    int layerOf(const btCollisionObject* o) const {
        if (o->getUserIndex2() == kTriggerObject) {
            const ColliderRec& c = colliders[uint32_t(o->getUserIndex())];
            if (c.desc.layer >= 0) return c.desc.layer;
        }
        return bodyOf(o).layer;
    }
    bool collide(int a, int b) const { return (matrix[a] >> b) & 1u; }

    // The one answer to who may meet whom. A body does not meet itself, both sides must detect
    // collisions, and their layers must touch. After that triggers and solids differ: a trigger
    // pair needs a non-static body on at least one side, while two solids need a dynamic one.
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
        const BodyRec& ba = bodyOf(a);
        const BodyRec& bb = bodyOf(b);
        if (&ba == &bb) return false;
        if (!ba.detect || !bb.detect) return false;
        if (!collide(layerOf(a), layerOf(b))) return false;
        bool ta = a->getUserIndex2() == kTriggerObject, tb = b->getUserIndex2() == kTriggerObject;
        // The Bullet body of an object that has only triggers carries an empty shape; it is no
        // partner for anything.
        if (!ta && (!ba.hasSolid)) return false;
        if (!tb && (!bb.hasSolid)) return false;
        // A trigger on a kinematic body therefore meets static ground, while a static trigger and
        // a static wall are left alone. For solids, a kinematic body against a wall is no pair,
        // since neither can be pushed.
        if (ta || tb) return ba.hasBody() || bb.hasBody();
        return ba.dynamic() || bb.dynamic();
    }

    // --- world membership ---
    void addToWorld(BodyRec& b) {
        // Does nothing for a disabled body, so callers can ask for it freely after a rebuild. The
        // colliders must have been put together before this: adding the body makes Bullet ask
        // pairAllowed, which reads hasSolid.
        if (b.inWorld || !b.enabled) return;
        world.addRigidBody(b.rb.get());
        if (b.dynamic()) {
            // Set by hand after addRigidBody, which gives the world's gravity to a body that does
            // not opt out. This way a body that ignores gravity ends up with zero whatever its
            // flags were.
            b.rb->setGravity(b.useGravity ? gravity : btVector3(0, 0, 0));
        }
        for (uint32_t ci : b.colliders) {
            ColliderRec& c = colliders[ci];
            if (c.desc.trigger && c.enabled && c.triggerObject) {
                world.addCollisionObject(c.triggerObject.get());
                c.triggerInWorld = true;
            }
        }
        b.inWorld = true;
        // A trigger object may have been added at an old pose. This puts it where its body is now
        // and updates its bounds, which needs triggerInWorld to be set already.
        syncTriggers(b);
    }
    // What rests on a body may be asleep; it must notice when its support goes or moves.
    void wakeTouching(const BodyRec& b) {
        // Goes through the body's own manifolds, so it has to run while they exist:
        // removeFromWorld calls it before removeRigidBody, which drops them. Sleeping neighbours
        // would otherwise hang in the air where their support used to be.
        for (btPersistentManifold* m : b.manifolds) {
            const btCollisionObject* other = m->getBody0() == b.rb.get() ? m->getBody1() : m->getBody0();
            if (other->getUserIndex2() == kBodyObject && !other->isStaticOrKinematicObject())
                const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
    void removeFromWorld(BodyRec& b) {
        if (!b.inWorld) return;
        wakeTouching(b);
        for (uint32_t ci : b.colliders) {
            ColliderRec& c = colliders[ci];
            // Asks triggerInWorld and not `enabled`, as a trigger may have been switched off since
            // it was added and must still be taken out.
            if (c.triggerInWorld) {
                world.removeCollisionObject(c.triggerObject.get());
                c.triggerInWorld = false;
            }
        }
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // Re-adding drops every pair and contact of the body and asks the rules again.
    void refresh(BodyRec& b) {
        // Used when an answer of pairAllowed may have changed. The velocity survives, since taking
        // a body out of the world and adding it again does not reset it.
        removeFromWorld(b);
        addToWorld(b);
        if (b.dynamic() && b.inWorld) b.rb->activate(true); // its contacts are to be found anew
    }

    btTransform comOffset(const BodyRec& b) const { return btTransform(btQuaternion::getIdentity(), b.com); }
    // The inverse of the step from the object's frame to its centre of mass. With com (0, 1, 0)
    // and an unrotated Bullet body at height 5, the object itself is at height 4.
    btTransform frame(const BodyRec& b) const { return b.rb->getWorldTransform() * comOffset(b).inverse(); }
    btTransform colliderPose(const ColliderRec& c) const {
        return btTransform(bt(c.desc.rotation).normalized(), bt(c.desc.center));
    }

    // Places each trigger at body frame times collider pose, for disabled ones too, so they are
    // right when switched on. Bounds are updated only for those in the world. Running it twice
    // does no harm, so step() can call it whenever a pose may have changed.
    void syncTriggers(BodyRec& b) {
        if (!b.triggers) return;
        btTransform f = frame(b);
        for (uint32_t ci : b.colliders) {
            ColliderRec& c = colliders[ci];
            if (!c.triggerObject) continue;
            c.triggerObject->setWorldTransform(f * colliderPose(c));
            c.triggerObject->setInterpolationWorldTransform(c.triggerObject->getWorldTransform());
            if (c.triggerInWorld) world.updateSingleAabb(c.triggerObject.get());
        }
    }

    // --- values from outside ---
    float checked(float v, float fallback, const std::string& who, const char* what, bool positive) const {
        // NaN has to be caught by the finite test: it would pass both comparisons, as `v <= 0` and
        // `v < 0` are false for it. Zero is refused only when `positive` is set, which is used for
        // values that are divided by later, such as mass and radius.
        if (!finite(v) || (positive ? v <= 0 : v < 0)) {
            std::ostringstream s;
            s << "physics: " << who << ": " << what << " must be a "
              << (positive ? "positive" : "non-negative") << " finite number, got " << v << "; using "
              << fallback;
            error(s.str());
            return fallback;
        }
        return v;
    }
    // Writes a checked value into one of a body's numbers; the body, or null when it is gone.
    BodyRec* setChecked(BodyId id, float BodyRec::*field, float v, const char* what, bool positive) {
        BodyRec* b = get(id);
        // The present value is the fallback, so a bad number leaves the body as it was and is
        // reported.
        if (b) b->*field = checked(v, b->*field, "body '" + b->name + "'", what, positive);
        return b;
    }
    bool checkedVec(Vec3 v, const std::string& who, const char* what) const {
        if (finite(v)) return true;
        error("physics: " + who + ": " + what + " " + str(v) + " is not a finite value; ignored");
        return false;
    }

    // --- shapes ---
    std::string colliderName(const ColliderDesc& d, const BodyRec& b) const {
        return "collider of '" + (d.name.empty() ? b.name : d.name) + "'";
    }
    float size(float v, const std::string& who, const char* what) const {
        if (finite(v) && v > 0) return v;
        std::ostringstream s;
        s << "physics: " << who << ": " << what << " must be above zero, got " << v << "; using " << kMinSize;
        error(s.str());
        return kMinSize;
    }

    // Makes c.shape from c.desc, replacing unusable values in the description first so that later
    // readers, such as colliderPose and shapeOffset, see what was really built. Each branch leaves
    // some shape, a tiny box in the worst case, so callers need not test for null.
    void buildShape(ColliderRec& c, const BodyRec& b) {
        ColliderDesc& d = c.desc;
        std::string who = colliderName(d, b);
        if (!finite(d.center)) {
            error("physics: " + who + ": centre " + str(d.center) + " is not finite; using (0, 0, 0)");
            d.center = {};
        }
        if (!finite(d.rotation) ||
            (d.rotation.x == 0 && d.rotation.y == 0 && d.rotation.z == 0 && d.rotation.w == 0)) {
            error("physics: " + who + ": rotation is not a valid rotation; using none");
            d.rotation = {};
        }
        if (d.axis < 0 || d.axis > 2) {
            error("physics: " + who + ": axis must be 0, 1 or 2, got " + std::to_string(d.axis) +
                  "; using 1 (y)");
            d.axis = 1;
        }
        // Decided by how the body was created and by the collider's own kind: a trigger on a
        // dynamic body may keep its mesh or heightfield, because it is a separate object that is
        // carried along and not simulated.
        bool solidBody = b.created == Motion::Dynamic && !d.trigger;
        switch (d.shape) {
        case ShapeKind::Box: {
            Vec3 s{size(d.size.x, who, "box size x"), size(d.size.y, who, "box size y"),
                   size(d.size.z, who, "box size z")};
            d.size = s;
            // Bullet takes half extents: a size of (2, 1, 4) becomes (1, 0.5, 2).
            c.shape = std::make_unique<btBoxShape>(bt(s * 0.5f));
            break;
        }
        case ShapeKind::Sphere:
            d.radius = size(d.radius, who, "radius");
            c.shape = std::make_unique<btSphereShape>(d.radius);
            break;
        case ShapeKind::Capsule: {
            d.radius = size(d.radius, who, "radius");
            d.height = size(d.height, who, "height");
            // The height counts both round ends, whereas Bullet wants the straight part alone.
            // Height 2 and radius 0.5 leave 1; height 0.8 with the same radius would be negative
            // and becomes 0, which is a sphere of radius 0.5.
            float straight = std::max(0.0f, d.height - 2 * d.radius);
            if (d.axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(d.radius, straight);
            else if (d.axis == 2)
                c.shape = std::make_unique<btCapsuleShapeZ>(d.radius, straight);
            else
                c.shape = std::make_unique<btCapsuleShape>(d.radius, straight);
            break;
        }
        case ShapeKind::Cylinder: {
            d.radius = size(d.radius, who, "radius");
            d.height = size(d.height, who, "height");
            // Bullet's cylinder takes half extents, with the half height on the chosen axis and
            // the radius on the other two.
            float r = d.radius, h = d.height * 0.5f;
            if (d.axis == 0)
                c.shape = std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
            else if (d.axis == 2)
                c.shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
            else
                c.shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
            break;
        }
        case ShapeKind::ConvexHull:
            buildHull(c, who);
            break;
        case ShapeKind::TriangleMesh:
            if (solidBody) {
                // Bullet cannot simulate a concave mesh on a moving body; its hull is the sound stand-in.
                error("physics: " + who +
                      ": a triangle mesh cannot move with a dynamic body; using its convex hull");
                buildHull(c, who);
            } else {
                buildMesh(c, who);
            }
            break;
        case ShapeKind::Heightfield:
            if (solidBody) {
                error("physics: " + who +
                      ": a heightfield cannot move with a dynamic body; using a box around it");
                buildHeightfieldBox(c, who);
            } else {
                buildHeightfield(c, who);
            }
            break;
        }
        if (d.shape == ShapeKind::ConvexHull || (d.shape == ShapeKind::TriangleMesh && solidBody))
            c.shape->setMargin(0.01f); // hulls grow by their margin; keep that small
    }

    bool pointsFinite(const ColliderDesc& d, const std::string& who) const {
        for (Vec3 p : d.points)
            if (!finite(p)) {
                error("physics: " + who + ": a vertex " + str(p) + " is not finite");
                return false;
            }
        return true;
    }
    void buildHull(ColliderRec& c, const std::string& who) {
        const ColliderDesc& d = c.desc;
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (Vec3 p : d.points) {
            lo.setMin(bt(p));
            hi.setMax(bt(p));
        }
        btVector3 ext = hi - lo;
        // The size test comes first and settles an empty list, whose bounds are still at their
        // starting values. Points that all share one coordinate, such as a flat sheet with y = 0,
        // have no extent on that axis and are refused.
        if (d.points.size() < 4 || !pointsFinite(d, who) || ext.x() <= 0 || ext.y() <= 0 || ext.z() <= 0) {
            error("physics: " + who +
                  ": a convex hull needs at least four finite points that span a volume, got " +
                  std::to_string(d.points.size()) + "; using a box of " + std::to_string(kMinSize) + " m");
            c.shape = std::make_unique<btBoxShape>(btVector3(kMinSize, kMinSize, kMinSize) * 0.5f);
            return;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // `false` puts off the bounds while points are added; one recalcLocalAabb afterwards
        // replaces a recalculation per point. optimizeConvexHull then drops points that do not
        // shape the hull.
        for (Vec3 p : d.points)
            hull->addPoint(bt(p), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        c.shape = std::move(hull);
    }
    void buildMesh(ColliderRec& c, const std::string& who) {
        const ColliderDesc& d = c.desc;
        // An index list is valid when it is not empty, is a multiple of three and points inside
        // the vertex list. The loop below checks each index, since Bullet would read past the
        // vertices on a bad one.
        bool ok = pointsFinite(d, who) && !d.triangles.empty() && d.triangles.size() % 3 == 0;
        for (uint32_t i : d.triangles)
            ok = ok && i < d.points.size();
        if (!ok) {
            error("physics: " + who +
                  ": a triangle mesh needs finite vertices and three valid indices per "
                  "triangle; using a box of " +
                  std::to_string(kMinSize) + " m");
            c.shape = std::make_unique<btBoxShape>(btVector3(kMinSize, kMinSize, kMinSize) * 0.5f);
            return;
        }
        // The mesh's own indices are kept as given: welding its vertices on the way in costs a
        // search of every vertex so far per vertex, seconds for a road of 30,000 triangles.
        c.mesh = std::make_unique<btTriangleMesh>();
        c.mesh->preallocateVertices(int(d.points.size()));
        c.mesh->preallocateIndices(int(d.triangles.size()));
        // Without welding, each call appends one vertex, so vertex i here is d.points[i] and the
        // triangle indices can be used unchanged.
        for (Vec3 p : d.points)
            c.mesh->findOrAddVertex(bt(p), false);
        for (size_t i = 0; i < d.triangles.size(); i += 3)
            c.mesh->addTriangleIndices(int(d.triangles[i]), int(d.triangles[i + 1]), int(d.triangles[i + 2]));
        // Its bounds, from the points at hand, spare the shape six passes over every triangle.
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        // Goes over the indices and not the points, so a vertex that no triangle uses does not
        // widen the bounds.
        for (uint32_t i : d.triangles) {
            lo.setMin(bt(d.points[i]));
            hi.setMax(bt(d.points[i]));
        }
        c.mesh->setPremadeAabb(lo, hi);
        // The shape refers to the mesh and does not copy it, which is why the record holds on to
        // c.mesh. `true` asks for compressed quantized bounds in the tree, which are measured
        // against the bounds set above.
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
    }
    bool heightfieldValid(ColliderDesc& d, const std::string& who) const {
        // The product is taken in size_t, after both counts are known to be at least 2, so a
        // negative count is refused before it could turn into a huge unsigned one.
        if (d.samplesX < 2 || d.samplesZ < 2 || d.heights.size() != size_t(d.samplesX) * size_t(d.samplesZ)) {
            error("physics: " + who +
                  ": a heightfield needs at least 2 × 2 samples and one height for each, got " +
                  std::to_string(d.samplesX) + " × " + std::to_string(d.samplesZ) + " with " +
                  std::to_string(d.heights.size()) + " heights; using a box of " + std::to_string(kMinSize) +
                  " m");
            return false;
        }
        bool bad = false;
        for (float& h : d.heights)
            if (!finite(h)) {
                // Single bad samples are flattened to 0 and the field is kept; one error is
                // reported for all of them rather than one each.
                h = 0;
                bad = true;
            }
        if (bad) error("physics: " + who + ": some heights were not finite; they are 0");
        d.spacingX = size(d.spacingX, who, "heightfield spacing x");
        d.spacingZ = size(d.spacingZ, who, "heightfield spacing z");
        return true;
    }
    void buildHeightfield(ColliderRec& c, const std::string& who) {
        ColliderDesc& d = c.desc;
        if (!heightfieldValid(d, who)) {
            c.shape = std::make_unique<btBoxShape>(btVector3(kMinSize, kMinSize, kMinSize) * 0.5f);
            return;
        }
        auto [lo, hi] = std::minmax_element(d.heights.begin(), d.heights.end());
        // A perfectly flat field would have equal bounds and so no thickness. The upper bound is
        // lifted to at least 1 mm above the lower; shapeOffset repeats the same sum, and the two
        // must agree or the ground sits at the wrong height.
        float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
        // The shape reads the heights through this pointer for as long as it lives. Moving the
        // record to another place in `colliders` is fine, since a moved vector keeps its buffer,
        // but resizing or replacing desc.heights is not.
        auto field = std::make_unique<btHeightfieldTerrainShape>(d.samplesX, d.samplesZ, d.heights.data(),
                                                                 minH, maxH, 1, false);
        // Samples lie one unit apart in the shape itself, and the scaling spreads them by the
        // spacing. The vertical scale stays 1, since heights are already in world units.
        field->setLocalScaling(btVector3(d.spacingX, 1, d.spacingZ));
        c.shape = std::move(field);
    }
    void buildHeightfieldBox(ColliderRec& c, const std::string& who) {
        ColliderDesc& d = c.desc;
        if (!heightfieldValid(d, who)) {
            c.shape = std::make_unique<btBoxShape>(btVector3(kMinSize, kMinSize, kMinSize) * 0.5f);
            return;
        }
        auto [lo, hi] = std::minmax_element(d.heights.begin(), d.heights.end());
        // The box spans the gaps between samples, one fewer than the samples themselves: 5 samples
        // 2 m apart reach over 8 m, half of which is 4. A flat field still gets a thickness of
        // kMinSize.
        btVector3 half((d.samplesX - 1) * d.spacingX * 0.5f, std::max(*hi - *lo, kMinSize) * 0.5f,
                       (d.samplesZ - 1) * d.spacingZ * 0.5f);
        c.shape = std::make_unique<btBoxShape>(half);
        d.shape = ShapeKind::Box; // from here on it is the box it was built as
        d.size = vec(half * 2);
        d.center = d.center + Vec3{float(half.x()), (*lo + *hi) * 0.5f, float(half.z())};
    }
    // Bullet centres a heightfield on the middle of its bounds; ours starts at its first sample.
    btTransform shapeOffset(const ColliderRec& c) const {
        const ColliderDesc& d = c.desc;
        // The cast tells a real heightfield from the box built in its place when the data was bad,
        // which is centred on its own origin. It also fails once wrapTriggerShape has put the
        // field inside a compound, so that the offset is not applied a second time.
        if (d.shape != ShapeKind::Heightfield || !dynamic_cast<btHeightfieldTerrainShape*>(c.shape.get()))
            return btTransform::getIdentity();
        auto [lo, hi] = std::minmax_element(d.heights.begin(), d.heights.end());
        float maxH = std::max(*hi, *lo + 1e-3f);
        // Example: 3 by 3 samples spaced 2 apart with heights from 0 to 4 give the offset (2, 2,
        // 2), which brings the first sample back to the collider's own x and z and height 0 back
        // to 0.
        return btTransform(btQuaternion::getIdentity(),
                           btVector3((d.samplesX - 1) * d.spacingX * 0.5f, (*lo + maxH) * 0.5f,
                                     (d.samplesZ - 1) * d.spacingZ * 0.5f));
    }

    // Puts the body's solid colliders together as its one shape and sets its mass properties.
    void rebuildBody(BodyRec& b) {
        // Shapes, mass and centre of mass may not change while Bullet holds pairs and contacts
        // made for the old ones. The body is therefore taken out, put together again and added
        // back only if it was in the world to begin with.
        bool was = b.inWorld;
        removeFromWorld(b);
        // Read before `com` can change. The object's own frame is what has to stay in place, and
        // the Bullet pose is worked out from it again at the end with the new centre.
        btTransform objectFrame = frame(b);

        std::vector<ColliderRec*> solid;
        for (uint32_t ci : b.colliders) {
            ColliderRec& c = colliders[ci];
            c.childIndex = -1;
            if (c.enabled && !c.desc.trigger) solid.push_back(&c);
        }
        b.hasSolid = !solid.empty();
        b.triggers = false;
        // Counts disabled triggers as well, so that syncTriggers keeps their poses current. The
        // copy in the notice decides whether the body is listed in movedWithTriggers.
        for (uint32_t ci : b.colliders)
            b.triggers |= colliders[ci].desc.trigger;
        if (b.notice) b.notice->triggers = b.triggers;
        if (!b.comSet) {
            b.com = btVector3(0, 0, 0);
            if (b.hasBody() && b.hasSolid) {
                btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
                for (ColliderRec* c : solid) {
                    btVector3 a, z;
                    // Bounds are taken in the body's frame, with each shape at its collider's
                    // pose. Two boxes of size 1 at x = 0 and x = 3 span -0.5 to 3.5, ignoring
                    // margins, so the centre lands at x = 1.5 whatever their masses might suggest.
                    c->shape->getAabb(colliderPose(*c) * shapeOffset(*c), a, z);
                    lo.setMin(a);
                    hi.setMax(z);
                }
                b.com = (lo + hi) * 0.5f;
                for (int i = 0; i < 3; ++i)
                    if (std::fabs(b.com[i]) < 1e-6f) b.com[i] = 0;
            }
        }

        btCollisionShape* shape = nullptr;
        b.compound.reset();
        if (!b.hasSolid) {
            if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
            shape = b.empty.get();
        } else {
            // The collider seen from the centre of mass. A lone unrotated box centred at (0, 1, 0)
            // puts the centre of mass at (0, 1, 0) too, so this pose is the identity and the box
            // can serve as the body's shape without a compound.
            btTransform childPose = comOffset(b).inverse() * colliderPose(*solid[0]) * shapeOffset(*solid[0]);
            // Both the shift and the turn have to be practically nil, since a bare shape cannot
            // carry a pose of its own.
            bool plain = solid.size() == 1 && childPose.getOrigin().length2() < 1e-12f &&
                         childPose.getRotation().getAngle() < 1e-6f;
            if (plain) {
                shape = solid[0]->shape.get();
                solid[0]->childIndex = 0;
            } else {
                // `true` gives the compound a bounding tree over its children, so only those near
                // the other object are examined.
                b.compound = std::make_unique<btCompoundShape>(true, int(solid.size()));
                for (ColliderRec* c : solid) {
                    c->childIndex = b.compound->getNumChildShapes();
                    b.compound->addChildShape(comOffset(b).inverse() * colliderPose(*c) * shapeOffset(*c),
                                              c->shape.get());
                }
                shape = b.compound.get();
            }
        }
        b.rb->setCollisionShape(shape);

        // A Bullet body has one friction and one bounciness, so the first enabled solid collider
        // speaks for them all. The order of `colliders` thus matters on a body with mixed
        // materials.
        ColliderRec* material = solid.empty() ? nullptr : solid[0];
        b.rb->setFriction(material ? material->desc.friction : 0.6f);
        b.rb->setRestitution(material ? material->desc.bounciness : 0.0f);
        applyMass(b);
        btTransform w = objectFrame * comOffset(b);
        b.rb->setWorldTransform(w);
        // The interpolation pose is set as well, because Bullet derives a kinematic body's
        // velocity from the difference between the two. A shift of the centre of mass must not
        // count as movement.
        b.rb->setInterpolationWorldTransform(w);
        b.lastGood = w;
        if (was) addToWorld(b);
    }

    // Brings the Bullet body in line with dynamic(), mass, drag and gravity. It needs the
    // collision shape in place, as the inertia is computed from it. Going over to kinematic or
    // static also stops the body.
    void applyMass(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        // Read before setMassProps, which itself raises or clears the static flag according to the
        // mass. The flags are written back after that call, otherwise a kinematic body with mass 0
        // would also be marked static.
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.dynamic()) {
            btVector3 inertia(0, 0, 0);
            const btCollisionShape* s = rb.getCollisionShape();
            if (b.hasSolid)
                s->calculateLocalInertia(b.mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * b.mass); // a 0.5 m ball's worth
            // A solid ball has inertia 0.4·m·r², which for r = 0.5 is 0.1·m, the value used for a
            // body without a shape. Zero inertia would mean a body that cannot turn.
            rb.setMassProps(b.mass, inertia);
            rb.setCollisionFlags(flags);
            rb.setActivationState(ACTIVE_TAG);
        } else {
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | (b.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                      : btCollisionObject::CF_STATIC_OBJECT));
            // Bullet ignores an ordinary request to change the activation state once deactivation
            // is disabled, so this state is forced in, and setKinematic has to force it out again.
            if (b.kinematic) rb.forceActivationState(DISABLE_DEACTIVATION);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        rb.updateInertiaTensor();
        applyDamping(b);
        // The flag keeps Bullet's own setGravity and addRigidBody from handing the world's gravity
        // to this body behind our back.
        if (b.useGravity)
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // Comes after the mass, because Bullet stores gravity as a force for the mass of the
        // moment: 2 kg at 9.81 is 19.62 N. Changing the mass alone would leave the old force and
        // so a wrong fall.
        rb.setGravity(b.dynamic() && b.useGravity ? gravity : btVector3(0, 0, 0));
    }
    // Drag d makes the velocity fall as e^(−d·t); Bullet's damping c scales it by (1 − c)^t.
    void applyDamping(BodyRec& b) { b.rb->setDamping(1 - std::exp(-b.drag), 1 - std::exp(-b.angularDrag)); }

    // Makes the separate object of a trigger: it reports contacts but is not pushed and does not
    // push. It counts as kinematic and stays awake, so that its overlaps are still found when it
    // rests.
    void makeTriggerObject(ColliderRec& c, uint32_t index) {
        c.triggerObject = std::make_unique<btCollisionObject>();
        c.triggerObject->setCollisionShape(c.shape.get());
        c.triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_KINEMATIC_OBJECT);
        c.triggerObject->forceActivationState(DISABLE_DEACTIVATION);
        c.triggerObject->setUserIndex(int(index));
        c.triggerObject->setUserIndex2(kTriggerObject);
    }
    // A trigger's shape sits in the collider's frame; heightfield triggers need their offset too,
    // which a compound of one child gives.
    void wrapTriggerShape(ColliderRec& c) {
        btTransform off = shapeOffset(c);
        // No offset means no heightfield, or one whose middle happens to be its origin; the shape
        // is then used as it is.
        if (off.getOrigin().length2() == 0) return;
        auto wrap = std::make_unique<btCompoundShape>(false, 1);
        wrap->addChildShape(off, c.shape.get());
        // The compound points at the field, so ownership moves to `inner` and both live as long as
        // the collider. From here on c.shape is the compound.
        c.inner = std::move(c.shape);
        c.shape = std::move(wrap);
    }

    // --- wheels ---
    struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl;
        const BodyRec* self;
        WheelRay(const Impl* i, const BodyRec* s, const btVector3& from, const btVector3& to)
            : ClosestRayResultCallback(from, to), impl(i), self(s) {
            m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; // the exact one
        }
        // A wheel stands on what its car may collide with: solid shapes of other bodies that
        // detect collisions, on layers that touch the car's layer. The car itself is skipped, as
        // the ray starts inside or near its own shape.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex2() != kBodyObject) return false; // wheels roll through triggers
            const BodyRec& other = impl->bodyOf(o);
            return &other != self && other.detect && other.hasSolid &&
                   impl->collide(self->layer, other.layer);
        }
    };

    void wheelFrame(const BodyRec& b, const WheelRec& w, btTransform& wf) const {
        // The anchor and rotation are given in the object's frame, so the object frame is used
        // here and not Bullet's pose at the centre of mass. The y axis of the result is the
        // suspension axis, and steering is left out.
        wf = frame(b) * btTransform(bt(w.desc.rotation).normalized(), bt(w.desc.anchor));
    }
    btVector3 steeredForward(const btTransform& wf, float steerDegrees) const {
        // Steering turns the wheel's forward axis, z, about its own up axis. At 90 degrees forward
        // becomes the wheel's x axis.
        btQuaternion steer(btVector3(0, 1, 0), steerDegrees * host::kDegToRad);
        return wf.getBasis() * quatRotate(steer, btVector3(0, 0, 1));
    }

    // Runs a car's wheels for one step, before Bullet's own. The first loop casts the rays and
    // applies the springs, the second prepares friction for the wheels on the ground, the third
    // solves it over several passes, and spinWheels then updates the visible roll. A body that is
    // asleep or not dynamic still gets its rays, but no impulses.
    void driveWheels(BodyRec& b, float dt) {
        btRigidBody& rb = *b.rb;
        bool simulate = b.dynamic() && b.inWorld && rb.isActive(); // a sleeping car rests as it is
        std::vector<WheelRec*> ground;
        for (uint32_t wi : b.wheels) {
            WheelRec& w = wheels[wi];
            const WheelDesc& d = w.desc;
            btTransform wf;
            wheelFrame(b, w, wf);
            btVector3 down = -wf.getBasis().getColumn(1);
            // The ray reaches as far as the tread does when the wheel hangs free. With 0.3 m of
            // suspension and a radius of 0.5 m that is 0.8 m.
            btVector3 from = wf.getOrigin(), to = from + down * (d.suspensionDistance + d.radius);
            // The state of a wheel that finds nothing. It is set before the early exits, so a
            // disabled wheel or one out of the world reads as hanging in the air.
            w.grounded = false;
            w.load = 0;
            w.ground = nullptr;
            w.length = d.suspensionDistance;
            if (!w.enabled || !b.inWorld) continue;
            WheelRay ray(this, &b, from, to);
            world.rayTest(from, to, ray);
            if (!ray.hasHit()) continue;
            float dist = float(ray.m_closestHitFraction) * (d.suspensionDistance + d.radius);
            // A hit at 0.7 m with radius 0.5 gives a length of 0.2. Ground nearer than the radius
            // would give a negative length and counts as fully compressed; the clamp keeps the
            // wheel centre between its stops.
            w.length = std::clamp(dist - d.radius, 0.0f, d.suspensionDistance);
            w.grounded = true;
            w.point = ray.m_hitPointWorld;
            w.normal = ray.m_hitNormalWorld.normalized();
            w.ground = ray.m_collisionObject;
            if (!simulate) continue;
            const btRigidBody* g = btRigidBody::upcast(w.ground);
            btVector3 groundVel =
                g ? g->getVelocityInLocalPoint(w.point - g->getCenterOfMassPosition()) : btVector3(0, 0, 0);
            btVector3 anchorVel = rb.getVelocityInLocalPoint(from - rb.getCenterOfMassPosition());
            float compression = d.suspensionDistance - w.length;
            float rate = float((anchorVel - groundVel).dot(down));
            // With 0.1 m of compression, a spring of 35000 and a damper of 4500 closing at 0.2
            // m/s, the load is 3500 + 900 = 4400 N. When the wheel lifts fast the damper term can
            // outweigh the spring; the maximum with 0 keeps it from pulling on the ground.
            w.load = std::max(0.0f, d.spring * compression + d.damper * rate);
            btVector3 rel = w.point - rb.getCenterOfMassPosition();
            // Applied along the ground's normal, as an impulse for the whole step: 4400 N over
            // 0.02 s is 88 N·s. The opposite impulse goes to the ground when that is a dynamic
            // body, so a car weighs on what it stands on.
            btVector3 push = w.normal * (w.load * dt);
            rb.applyImpulse(push, rel);
            if (g && !g->isStaticOrKinematicObject())
                const_cast<btRigidBody*>(g)->applyImpulse(-push, w.point - g->getCenterOfMassPosition());
            ground.push_back(&w);
        }

        // The friction solve works on the velocity the body will have after this step's gravity
        // and forces, so a braked car holds still on a slope instead of creeping. The springs
        // above used the present velocity, so the damper does not fight gravity in advance.
        btVector3 dv(0, 0, 0), dw(0, 0, 0);
        if (simulate) {
            // Bullet adds gravity and the gathered forces itself in the coming step. This only
            // looks ahead, and the same dv and dw are taken off again after the solve, so they are
            // not counted twice; what remains is the friction's own change.
            dv = (rb.getGravity() + rb.getTotalForce() * rb.getInvMass()) * dt;
            dw = rb.getInvInertiaTensorWorld() * rb.getTotalTorque() * dt;
            rb.setLinearVelocity(rb.getLinearVelocity() + dv);
            rb.setAngularVelocity(rb.getAngularVelocity() + dw);
        }
        for (WheelRec* w : ground) {
            const WheelDesc& d = w->desc;
            btTransform wf;
            wheelFrame(b, *w, wf);
            btVector3 f = steeredForward(wf, w->steer);
            // Removes the part of the forward direction that points into the ground, so friction
            // acts along the surface. If hardly anything is left, the wheel faces the ground head
            // on, and a direction is made from the normal and the wheel's x axis.
            f -= w->normal * f.dot(w->normal);
            if (f.length2() < 1e-8f) f = w->normal.cross(wf.getBasis().getColumn(0));
            f.normalize();
            w->fwd = f;
            w->side = w->normal.cross(f);
            w->rel = w->point - rb.getCenterOfMassPosition();
            auto effectiveMass = [&](const btVector3& dir) {
                // The mass the body seems to have when pushed at the contact point: the inverse
                // mass plus what the push spends on turning the body. Multiplying a slip speed by
                // it gives the impulse that would stop that slip, if this wheel were alone.
                btVector3 rc = w->rel.cross(dir);
                float k = float(rb.getInvMass() + rc.dot(rb.getInvInertiaTensorWorld() * rc));
                return k > 0 ? 1.0f / k : 0.0f;
            };
            w->massLong = effectiveMass(w->fwd);
            w->massLat = effectiveMass(w->side);
            float vLong = float((rb.getVelocityInLocalPoint(w->rel) - groundVelocity(*w)).dot(w->fwd));
            // Torque to impulse at the tread: 400 N·m on a radius of 0.5 m over 0.02 s is 16 N·s.
            w->drive = w->motor / d.radius * dt;
            // An upper limit, not an amount: brake and damping may use up to this much to stop the
            // rolling. Damping grows with the turning rate, |vLong| / radius. A brake of 1000 N·m
            // on 0.5 m over 0.02 s can give 40 N·s.
            w->resistMax = (w->brake + d.dampingRate * std::fabs(vLong) / d.radius) / d.radius * dt;
            w->longAcc = w->resAcc = w->latAcc = 0;
        }
        for (int it = 0; it < kWheelFrictionIterations; ++it) {
            for (WheelRec* w : ground) {
                const WheelDesc& d = w->desc;
                btVector3 vc = rb.getVelocityInLocalPoint(w->rel) - groundVelocity(*w);
                float vl = float(vc.dot(w->fwd)), vs = float(vc.dot(w->side));
                // The total that would remove the sideways slip, not just this pass's share. The
                // correction for the present slip is added to what has been gathered, so later
                // passes can also take back some of it.
                float lat = w->latAcc - vs * w->massLat;
                // Clamping the running total and not the single correction keeps the brake within
                // resistMax over all passes. A car at rest needs less than the limit, so its brake
                // holds it without pushing it backwards.
                float res = std::clamp(w->resAcc - vl * w->massLong, -w->resistMax, w->resistMax);
                float lon = w->drive + res;
                float limLong = d.forwardFriction * w->load * dt, limLat = d.sidewaysFriction * w->load * dt;
                // How much of the available grip each direction asks for, as a fraction. Where
                // there is no grip, any demand counts as enormous, so the scaling below brings it
                // down to practically nothing without a division by zero.
                float ex = limLong > 0 ? lon / limLong : (lon != 0 ? 1e9f : 0.0f);
                float ey = limLat > 0 ? lat / limLat : (lat != 0 ? 1e9f : 0.0f);
                // The two fractions are joined as an ellipse, so a wheel that spends its grip on
                // braking has less left for cornering. With a limit of 88 N·s and a demand of 100
                // lengthwise and 0 sideways, e is about 1.14 and the wheel delivers 88.
                float e = std::sqrt(ex * ex + ey * ey);
                if (e > 1) {
                    lon /= e;
                    lat /= e;
                }
                // The totals may be scaled down, so what is applied is the difference from the
                // last pass. It changes the velocity at once, and the next wheel already sees it.
                btVector3 delta = w->fwd * (lon - w->longAcc) + w->side * (lat - w->latAcc);
                rb.applyImpulse(delta, w->rel);
                w->longAcc = lon;
                // Takes the drive off again, so the next pass can clamp the resisting part by
                // itself. When the wheel slips, this holds whatever the grip limit left over.
                w->resAcc = lon - w->drive;
                w->latAcc = lat;
            }
        }
        if (simulate) {
            rb.setLinearVelocity(rb.getLinearVelocity() - dv);
            rb.setAngularVelocity(rb.getAngularVelocity() - dw);
        }
        spinWheels(b, dt);
    }

    // Zero for a hit on something that is no rigid body. Slip and roll are measured against this,
    // so a car on a moving platform does not feel the platform's speed as sliding.
    btVector3 groundVelocity(const WheelRec& w) const {
        const btRigidBody* g = btRigidBody::upcast(w.ground);
        return g ? g->getVelocityInLocalPoint(w.point - g->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    }

    // On the ground a wheel rolls with it; in the air it spins up with its motor and is slowed by
    // its brake and damping.
    void spinWheels(BodyRec& b, float dt) {
        // Runs after the look-ahead velocity has been taken off, so the roll follows the velocity
        // the body really has. It covers each wheel of the body, also those that are disabled or
        // found no ground.
        for (uint32_t wi : b.wheels) {
            WheelRec& w = wheels[wi];
            const WheelDesc& d = w.desc;
            if (w.grounded) {
                btTransform wf;
                wheelFrame(b, w, wf);
                btVector3 f = steeredForward(wf, w.steer);
                btVector3 vc = b.rb->getVelocityInLocalPoint(w.point - b.rb->getCenterOfMassPosition()) -
                               groundVelocity(w);
                w.spin = float(vc.dot(f)) / d.radius;
            } else {
                // A solid disc: 20 kg with a radius of 0.5 m has 2.5 kg·m². A motor of 100 N·m
                // then adds 40 rad/s each second, or 0.8 in a step of 0.02 s.
                float inertia = 0.5f * d.mass * d.radius * d.radius;
                w.spin += w.motor / inertia * dt;
                float stop = w.brake / inertia * dt;
                // The brake takes off at most what there is, so it stops the wheel and does not
                // turn it backwards.
                w.spin = std::fabs(w.spin) <= stop ? 0.0f : w.spin - std::copysign(stop, w.spin);
                // Dividing, in place of subtracting a share of the spin, keeps the sign and
                // shrinks the spin for any damping rate or step length.
                w.spin /= 1 + d.dampingRate / inertia * dt;
            }
            // Kept within one turn either way, so the angle does not lose precision on a long
            // drive.
            w.angle = std::fmod(w.angle + w.spin * dt, 6.2831853f);
        }
    }

    // --- after the step ---
    void collectContacts() {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> now; // -> the other body's first collider met
        // Only the manifolds of triggers: those of two bodies say nothing of triggers.
        for (btPersistentManifold* m : triggerManifolds) {
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (m->getNumContacts() == 0) continue;
            bool ta = a->getUserIndex2() == kTriggerObject, tb = b->getUserIndex2() == kTriggerObject;
            int contact = -1;
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() <= 0) {
                    contact = p;
                    break;
                }
            if (contact < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(contact);
            uint32_t ca = colliderAt(a, pt.m_index0), cb = colliderAt(b, pt.m_index1);
            if (ca == UINT32_MAX || cb == UINT32_MAX) continue;
            // Two triggers meeting are one contact, told from the side of the older one.
            uint32_t trigger = ta && tb ? std::min(ca, cb) : ta ? ca : cb;
            uint32_t other = trigger == ca ? cb : ca;
            // emplace leaves an existing entry alone, so a body with three colliders inside one
            // trigger gives one entry, naming the collider met first. As the map is sorted,
            // contacts come out in order of trigger slot and then body slot.
            now.emplace(std::make_pair(trigger, colliders[other].body), other);
        }
        std::set<std::pair<uint32_t, uint32_t>> keys;
        for (const auto& [key, other] : now) {
            keys.insert(key);
            if (touchingTriggers.count(key)) continue;
            const ColliderRec& t = colliders[key.first];
            const ColliderRec& o = colliders[other];
            began.push_back({colliderIdOf(key.first), colliderIdOf(other), idOf(t.body), idOf(o.body),
                             t.desc.user, o.desc.user, bodies[t.body].user, bodies[o.body].user});
        }
        // Replaces the old set as a whole: pairs still touching carry over, ended ones drop out.
        touchingTriggers = std::move(keys);
    }
    // Finds the collider behind a hit on a Bullet object. In a compound the child index decides; a
    // body with a bare shape, or an index that fits no child, falls back to the first solid
    // collider. UINT32_MAX means the body has none, and callers skip the hit.
    uint32_t colliderAt(const btCollisionObject* o, int childIndex) const {
        if (o->getUserIndex2() == kTriggerObject) return uint32_t(o->getUserIndex());
        const BodyRec& b = bodies[uint32_t(o->getUserIndex())];
        uint32_t first = UINT32_MAX;
        for (uint32_t ci : b.colliders) {
            const ColliderRec& c = colliders[ci];
            if (c.childIndex < 0) continue;
            if (first == UINT32_MAX) first = ci;
            if (b.compound && c.childIndex == childIndex) return ci;
        }
        return first;
    }

    // Over the bodies Bullet moved: only an awake dynamic body can have gone wrong or flown
    // freely. (What does not move keeps the last good pose it was given.)
    void guardAndFinish(float dt, uint64_t now) {
        poses.reserve(moved.size());
        for (uint32_t i : moved) {
            BodyRec& b = bodies[i];
            // The list holds slots noted during the step; these tests make sure each still stands
            // for a dynamic body in the world before its Bullet body is used.
            if (!b.live || !b.inWorld || !b.dynamic()) continue;
            // Woken by the step itself (a sleeping box struck by another): it was at rest.
            if (b.startStamp != now) b.stepStartVelocity = btVector3(0, 0, 0);
            const bool touched = touchingAny(b);
            btRigidBody& rb = *b.rb;
            // One bad number would spread to whatever the body touches next. It is therefore
            // stopped here, before the pose is handed out, and the body starts again from lastGood
            // with its velocities and forces cleared.
            if (!finite(rb.getWorldTransform()) || !finite(rb.getLinearVelocity()) ||
                !finite(rb.getAngularVelocity())) {
                about = b.user;
                error("physics: body '" + b.name +
                      "' got an invalid pose or velocity in the step; "
                      "put back at its last good pose, at rest");
                // The interpolation pose and velocities are reset along with the real ones, since
                // Bullet carries them over into its later work and they would bring the bad values
                // back.
                rb.setWorldTransform(b.lastGood);
                rb.setInterpolationWorldTransform(b.lastGood);
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
                rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
                rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
                rb.clearForces();
                world.updateSingleAabb(&rb);
                finished(i, b, now);
                continue;
            }
            // Bullet integrates position with the velocity at the end of the step, which for a
            // free flight puts the body half a step's velocity change too far. A body touching
            // nothing moved with constant acceleration, so the mean of the two velocities is exact.
            if (!touched && rb.isActive()) {
                // Falling from rest with 9.81 m/s² and a step of 0.02 s, the body ends at 0.1962
                // m/s and Bullet has moved it 0.003924 m. Half the change times the step is
                // 0.001962 m, and taking that off leaves exactly ½·g·t².
                btVector3 change = rb.getLinearVelocity() - b.stepStartVelocity;
                btTransform t = rb.getWorldTransform();
                t.setOrigin(t.getOrigin() - change * (0.5f * dt));
                rb.setWorldTransform(t);
                rb.setInterpolationWorldTransform(t);
            }
            btVector3 w = rb.getAngularVelocity();
            float wl = float(w.length());
            // Scales the length and keeps the axis: 100 rad/s with a limit of 50 is multiplied by
            // 0.5. A lower limit set by code takes effect here, at the end of the next step in
            // which the body moves.
            if (wl > b.maxAngular) rb.setAngularVelocity(w * (b.maxAngular / wl));
            b.lastGood = rb.getWorldTransform();
            finished(i, b, now);
        }
    }
    // A moved body's pose for its owner, and the velocity the next step starts from.
    void finished(uint32_t i, BodyRec& b, uint64_t now) {
        b.stepStartVelocity = b.rb->getLinearVelocity();
        // The stamp says which step this velocity belongs to. Step 5 writes 6, and step 6 finds
        // its own number and uses the value; a body that slept in between carries an older stamp
        // and is taken to have been at rest.
        b.startStamp = now + 1;
        const btTransform& t = b.rb->getWorldTransform();
        // The frame is the centre of mass moved back by the offset: frame(b), without a product
        // of two transforms.
        btVector3 origin = t.getOrigin();
        if (!b.com.isZero()) origin -= t.getBasis() * b.com;
        poses.push_back({idOf(i), b.user, vec(origin), quat(t.getRotation())});
    }

    void step(float dt) {
        // Emptied before the length is checked, so a skipped step does not show the contacts of
        // the one before a second time.
        began.clear();
        about = 0;
        // Written as !(dt > 0) so that NaN, which fails each comparison, is refused too.
        if (!(dt > 0) || !finite(dt)) {
            std::ostringstream s;
            s << "physics: a step must last a positive finite time, got " << dt << "; the step is skipped";
            error(s.str());
            return;
        }
        // Only the bodies that can have changed are looked at; one asleep and untouched costs
        // nothing. A body Bullet moved in the last step starts this one with the velocity it
        // ended that one with (kept by guardAndFinish); one that code reached since is read
        // afresh; one that was asleep had none. Only the bodies code reached have triggers to
        // place before the step.
        const uint64_t now = ++stepNumber;
        reached.clear();
        // Takes over what code reached since the last step and leaves `touched` empty for calls
        // that come in while this step runs.
        reached.swap(touched);
        for (uint32_t i : reached) {
            BodyRec& b = bodies[i];
            if (!b.live || !b.inWorld) continue;
            if (b.dynamic()) {
                // Read before the wheels push and before Bullet runs, but after the impulses code
                // has given. guardAndFinish needs the speed at the start of the step to work out
                // the half-step correction.
                b.stepStartVelocity = b.rb->getLinearVelocity();
                b.startStamp = now;
            }
            syncTriggers(b);
        }
        // Comes before the simulation, so that the wheels' impulses are part of the velocities
        // Bullet solves with, and after the loop above, so they do not count as part of the
        // starting velocity.
        driveAllWheels(dt);
        // Emptied right before Bullet runs, because the motion notices append to these lists from
        // inside stepSimulation.
        moved.clear();
        movedWithTriggers.clear();
        poses.clear();
        const auto t0 = std::chrono::steady_clock::now();
        // Zero substeps makes Bullet advance once by exactly dt. With a count it would cut the
        // time into steps of its own length and interpolate, and the owner's fixed step would no
        // longer be the physics step.
        world.stepSimulation(dt, 0);
        simulationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        syncMoved();
        collectContacts();
        guardAndFinish(dt, now);
        // Needed a second time because guardAndFinish shifts bodies in free flight and puts back
        // broken ones, and their triggers must end the step where the bodies do.
        syncMoved();
        // What this step's own calls reached (the guard reads through no handle) counts for
        // the next step only if code reaches it again.
        for (uint32_t i : touched) bodies[i].touchedStamp = 0;
        // The stamps are cleared with the list. stepNumber stays the same until the next step, so
        // a body still stamped with it would look as if it were listed already, and a call after
        // this step would be missed.
        touched.clear();
    }

    // Triggers follow their bodies: those code moved, and those the step moved.
    void syncMoved() {
        for (uint32_t i : reached)
            if (bodies[i].live && bodies[i].inWorld) syncTriggers(bodies[i]);
        for (uint32_t i : movedWithTriggers)
            if (bodies[i].live && bodies[i].inWorld) syncTriggers(bodies[i]);
    }

    void driveAllWheels(float dt) {
        // Each slot is free: there are no wheels, and the scan can be spared.
        if (wheels.size() == freeWheels.size()) return;
        // In the order of the bodies, as ever; a car is driven once however many wheels it has.
        std::vector<uint32_t> cars;
        for (const WheelRec& w : wheels)
            if (w.live) cars.push_back(w.body);
        std::sort(cars.begin(), cars.end());
        cars.erase(std::unique(cars.begin(), cars.end()), cars.end());
        for (uint32_t i : cars)
            if (bodies[i].live && !bodies[i].wheels.empty()) driveWheels(bodies[i], dt);
    }

    // --- ray casts ---
    struct SceneRay : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl;
        LayerMask mask;
        bool triggers;
        SceneRay(const Impl* i, const btVector3& from, const btVector3& to, LayerMask m, bool t)
            : ClosestRayResultCallback(from, to), impl(i), mask(m), triggers(t) {
            // Bullet's default ray against convex shapes drifts by centimetres on large boxes.
            m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        uint32_t collider = UINT32_MAX;
        // A first, coarse filter on whole objects. Triggers are passed over unless asked for, and
        // bodies that do not detect collisions or have no solid shape are not hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            bool trigger = o->getUserIndex2() == kTriggerObject;
            if (trigger && !triggers) return false;
            const BodyRec& b = impl->bodyOf(o);
            if (!b.detect || (!trigger && !b.hasSolid)) return false;
            // A body's colliders may lie on other layers; the layer test of each is in addSingleResult.
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_collisionObject;
            int child = -1;
            // For a hit on a child of a compound, Bullet reports shape part -1 and puts the
            // child's index in the triangle index. In the other cases child stays -1 and
            // colliderAt falls back to the first solid collider.
            if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
                child = r.m_localShapeInfo->m_triangleIndex;
            uint32_t ci = impl->colliderAt(o, child);
            // Returning the present closest fraction leaves the ray as long as it was, so a hit
            // that is turned down does not hide what lies behind it. The mask test below works the
            // same way.
            if (ci == UINT32_MAX) return m_closestHitFraction;
            const ColliderRec& c = impl->colliders[ci];
            int layer = c.desc.layer >= 0 ? c.desc.layer : impl->bodies[c.body].layer;
            if (!mask.contains(layer)) return m_closestHitFraction;
            // Remembered next to the base class's own record. Bullet reports only hits nearer than
            // the closest so far, so the last one accepted here is the nearest.
            collider = ci;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                  TriggerHits t) {
        about = 0;
        if (!finite(origin) || !finite(direction) || direction.lengthSquared() < 1e-12f) {
            error("physics: a ray cast needs a finite origin and a non-zero finite direction, got " +
                  str(origin) + " and " + str(direction) + "; no hit");
            return std::nullopt;
        }
        // Infinity is allowed and means no limit; NaN needs a test of its own, as `NaN < 0` is
        // false.
        if (std::isnan(maxDistance) || maxDistance < 0) {
            std::ostringstream s;
            s << "physics: a ray cast's maximum length must not be negative, got " << maxDistance
              << "; no hit";
            error(s.str());
            return std::nullopt;
        }
        Vec3 dir = direction.normalized();
        // An unlimited ray ends where the scene does, which keeps Bullet's hit fraction precise.
        float length = std::min(maxDistance, kMaxRayLength);
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float exit = length;
        for (int i = 0; i < 3; ++i) {
            // Reads the components by index from x on, so x, y and z of Vec3 must stay adjacent
            // floats in that order.
            float o = (&origin.x)[i], d = (&dir.x)[i];
            // The bounds get a margin of 1 m on each side, so a surface lying right on the edge of
            // the scene is not cut off by rounding.
            float a = float(lo[i]) - 1.0f, b = float(hi[i]) + 1.0f;
            if (std::fabs(d) < 1e-12f) {
                if (o < a || o > b) return std::nullopt; // runs beside the scene
                continue;
            }
            // Of the two crossings with this axis's planes the farther one is where the ray
            // leaves, whichever way it runs. With the scene from 0 to 10, the origin at 5 and
            // direction +1, the planes are at -1 and 11, the crossings at -6 and 6, and the ray
            // ends after 6 m.
            exit = std::min(exit, std::max((a - o) / d, (b - o) / d));
        }
        length = exit;
        // Negative when the scene lies wholly behind the origin, and zero for a length of 0;
        // neither can hit anything.
        if (length <= 0) return std::nullopt;
        btVector3 from = bt(origin), to = bt(origin + dir * length);
        SceneRay ray(this, from, to, mask, t == TriggerHits::Report);
        world.rayTest(from, to, ray);
        if (!ray.hasHit() || ray.collider == UINT32_MAX) return std::nullopt;
        const ColliderRec& c = colliders[ray.collider];
        const BodyRec& b = bodies[c.body];
        RayHit hit;
        // The fraction is of the shortened ray, so it is multiplied by `length` and not by
        // maxDistance.
        hit.distance = float(ray.m_closestHitFraction) * length;
        hit.point = vec(ray.m_hitPointWorld);
        hit.normal = vec(ray.m_hitNormalWorld.normalized());
        hit.body = idOf(c.body);
        hit.collider = colliderIdOf(ray.collider);
        hit.layer = c.desc.layer >= 0 ? c.desc.layer : b.layer;
        hit.trigger = c.desc.trigger;
        hit.bodyUser = b.user;
        hit.colliderUser = c.desc.user;
        if (hit.distance > maxDistance) return std::nullopt;
        return hit;
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here and not in the header, because destroying the unique_ptr needs the complete type of
// Impl.
PhysicsWorld::~PhysicsWorld() = default;

// Takes a free slot, or a new one at the end, and makes its record fresh and live. The slot keeps
// its generation, so the ids of what lived there before stay dead.
template <class Rec>
uint32_t freshSlot(std::vector<Rec>& recs, std::vector<uint32_t>& free) {
    // Freed slots are used again last in, first out. The caller must take care when recs grows,
    // since that moves the records and breaks earlier references into the same vector.
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = uint32_t(recs.size());
        recs.emplace_back();
    }
    Rec& r = recs[index];
    const uint32_t generation = r.generation;
    // Releases whatever the slot still held and returns each field to its default, so no setting
    // leaks from the previous owner.
    r = Rec{};
    r.generation = generation;
    r.live = true;
    return index;
}

// A stored value of a live body, collider or wheel, or the value's zero for an id that is gone.
template <class Rec, class T> T valueOr(const Rec* r, T Rec::*field) {
    // For an id that is gone this is the type's own zero, false or 0, and not the default written
    // in the record: a dead body reports drag 0 and useGravity false.
    return r ? r->*field : T{};
}

void PhysicsWorld::setErrorSink(std::function<void(std::string_view, uint64_t)> sink) {
    // An empty function is ignored and the present sink stays, as error() calls the sink without
    // testing it.
    if (sink) impl_->sink = std::move(sink);
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->about = 0;
    if (!impl_->checkedVec(g, "world", "gravity")) return;
    impl_->gravity = bt(g);
    impl_->world.setGravity(impl_->gravity);
    // Bullet's own setGravity passes the new value on to the bodies that are awake in the world.
    // Those asleep or out of it are covered by this loop, and waking them lets a resting body
    // respond to the change.
    for (BodyRec& b : impl_->bodies)
        if (b.live && b.dynamic() && b.useGravity) {
            b.rb->setGravity(impl_->gravity);
            b.rb->activate(true);
        }
}
Vec3 PhysicsWorld::gravity() const {
    return vec(impl_->gravity);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        impl_->error("physics: layers are 0..31, got " + std::to_string(a) + " and " + std::to_string(b) +
                     "; ignored");
        return;
    }
    uint32_t* m = impl_->matrix;
    // For layers 3 and 5, bit 5 of row 3 and bit 3 of row 5 change together, which keeps the table
    // symmetric.
    m[a] = on ? m[a] | (1u << b) : m[a] & ~(1u << b);
    m[b] = on ? m[b] | (1u << a) : m[b] & ~(1u << a);
    // Pairs made under the old rule stay until their bodies are added again, so each body on
    // either layer is refreshed. On a large scene this costs more than a plain setter would
    // suggest.
    for (BodyRec& r : impl_->bodies)
        if (r.live && r.inWorld && (r.layer == a || r.layer == b)) impl_->refresh(r);
}
bool PhysicsWorld::layersCollide(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && impl_->collide(a, b);
}

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}
// The reference stays valid, but step() empties and refills the list behind it. The same holds for
// the poses below, whose span can also point at old memory once the list has grown; read both
// before the next step.
const std::vector<TriggerContact>& PhysicsWorld::beganTriggerContacts() const {
    return impl_->began;
}
std::span<const MovedPose> PhysicsWorld::movedPoses() const {
    return impl_->poses;
}
double PhysicsWorld::lastSimulationSeconds() const {
    return impl_->simulationSeconds;
}

// Makes the record, the Bullet body, then the colliders, and puts them together once at the end.
// Bad values are reported and replaced, so a body always comes out of this. Errors in a collider
// carry the collider's tag if it has one, else the body's.
BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    Impl& I = *impl_;
    const uint32_t index = freshSlot(I.bodies, I.freeBodies);
    BodyRec& b = I.bodies[index];
    const uint32_t gen = b.generation;
    b.name = desc.name.empty() ? "(unnamed)" : desc.name;
    b.created = desc.motion;
    b.kinematic = desc.motion == Motion::Kinematic;
    std::string who = "body '" + b.name + "'";
    I.about = desc.user;
    // A static body has no use for its mass, so a bad one is not reported there and the default
    // stays unused.
    if (desc.motion != Motion::Static) b.mass = I.checked(desc.mass, 1.0f, who, "mass", true);
    b.drag = I.checked(desc.drag, 0.0f, who, "drag", false);
    b.angularDrag = I.checked(desc.angularDrag, 0.05f, who, "angular drag", false);
    b.maxAngular = I.checked(desc.maxAngularVelocity, 50.0f, who, "maximum angular velocity", false);
    b.useGravity = desc.useGravity;
    b.detect = desc.detectCollisions;
    b.user = desc.user;
    b.layer = desc.layer;
    if (b.layer < 0 || b.layer > 31) {
        I.error("physics: " + who + ": layer must be 0..31, got " + std::to_string(desc.layer) + "; using 0");
        b.layer = 0;
    }
    Vec3 p = desc.position;
    Quat q = desc.rotation;
    if (!finite(p)) {
        I.error("physics: " + who + ": position " + str(p) + " is not finite; using (0, 0, 0)");
        p = {};
    }
    if (!finite(q) || (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0)) {
        I.error("physics: " + who + ": rotation is not a valid rotation; using none");
        q = {};
    }
    // The constructor of a Bullet body needs a shape, and the real one is known only after the
    // colliders are built. rebuildBody replaces it, or keeps it when there are none.
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.empty.get());
    b.rb = std::make_unique<btRigidBody>(info);
    if (desc.motion != Motion::Static) {
        b.notice = std::make_unique<MoveNotice>();
        b.notice->moved = &I.moved;
        b.notice->movedWithTriggers = &I.movedWithTriggers;
        b.notice->index = index;
        b.notice->rb = b.rb.get();
    }
    b.rb->setUserIndex(int(index));
    b.rb->setUserIndex2(kBodyObject);
    // Set while `com` is still zero, so this is the object's own frame. rebuildBody reads it back
    // through frame() and shifts it to the centre of mass.
    b.rb->setWorldTransform(btTransform(bt(q).normalized(), bt(p)));
    BodyId id{index, gen};
    for (const ColliderDesc& c : desc.colliders) {
        I.about = c.user ? c.user : desc.user;
        ColliderDesc copy = c;
        // Collect first, build the body shape once.
        const uint32_t ci = freshSlot(I.colliders, I.freeColliders);
        ColliderRec& cr = I.colliders[ci];
        cr.body = index;
        cr.desc = std::move(copy);
        I.buildShape(cr, b);
        if (cr.desc.trigger) {
            I.wrapTriggerShape(cr);
            I.makeTriggerObject(cr, ci);
        }
        b.colliders.push_back(ci);
    }
    I.rebuildBody(b);
    if (b.notice) b.rb->setMotionState(b.notice.get()); // after the pose is final
    b.enabled = true;
    I.addToWorld(b);
    // A new body counts as reached by code, so the next step records its starting velocity and
    // places its triggers.
    I.touch(index);
    return id;
}

// Frees the body together with its colliders and wheels, and raises each generation so that old
// ids stop matching. It leaves the world first, while the Bullet objects and manifolds are still
// there.
void PhysicsWorld::destroyBody(BodyId id) {
    Impl& I = *impl_;
    BodyRec* b = I.get(id);
    if (!b) return;
    I.removeFromWorld(*b);
    for (auto it = I.touchingTriggers.begin(); it != I.touchingTriggers.end();)
        it = it->second == id.index ? I.touchingTriggers.erase(it) : std::next(it);
    for (uint32_t ci : b->colliders) {
        ColliderRec& c = I.colliders[ci];
        for (auto it = I.touchingTriggers.begin(); it != I.touchingTriggers.end();)
            it = it->first == ci ? I.touchingTriggers.erase(it) : std::next(it);
        uint32_t cg = c.generation;
        c = ColliderRec{};
        c.generation = cg + 1;
        I.freeColliders.push_back(ci);
    }
    for (uint32_t wi : b->wheels) {
        uint32_t g = I.wheels[wi].generation;
        I.wheels[wi] = WheelRec{};
        I.wheels[wi].generation = g + 1;
        I.freeWheels.push_back(wi);
    }
    uint32_t g = b->generation;
    *b = BodyRec{};
    b->generation = g + 1;
    I.freeBodies.push_back(id.index);
}

bool PhysicsWorld::alive(BodyId id) const {
    return impl_->get(id) != nullptr;
}

void PhysicsWorld::setEnabled(BodyId id, bool on) {
    BodyRec* b = impl_->get(id);
    if (!b || b->enabled == on) return;
    b->enabled = on;
    if (on) {
        // Moves made while it was out of the world are a new place, not a journey to push along.
        if (b->kinematic) b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
        impl_->addToWorld(*b);
        if (b->dynamic()) b->rb->activate(true);
    } else {
        impl_->removeFromWorld(*b);
    }
}
bool PhysicsWorld::enabled(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::enabled);
}

Motion PhysicsWorld::motion(BodyId id) const {
    const BodyRec* b = impl_->get(id);
    if (!b) return Motion::Static;
    // A dead id also answers Static, so callers that must tell the two apart should ask alive().
    return b->created == Motion::Static ? Motion::Static
                                        : (b->kinematic ? Motion::Kinematic : Motion::Dynamic);
}
const std::string& PhysicsWorld::name(BodyId id) const {
    static const std::string none;
    const BodyRec* b = impl_->get(id);
    return b ? b->name : none;
}
uint64_t PhysicsWorld::user(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::user);
}

Vec3 PhysicsWorld::position(BodyId id) const {
    BodyRec* b = impl_->get(id);
    // The object's origin, not the centre of mass; worldCenterOfMass gives the other. Rotation
    // needs no such conversion, since the offset is a pure shift.
    return b ? vec(impl_->frame(*b).getOrigin()) : Vec3{};
}
Quat PhysicsWorld::rotation(BodyId id) const {
    BodyRec* b = impl_->get(id);
    return b ? quat(b->rb->getWorldTransform().getRotation()) : Quat{};
}
void PhysicsWorld::setPose(BodyId id, Vec3 p, Quat q) {
    Impl& I = *impl_;
    BodyRec* b = I.get(id);
    if (!b) return;
    std::string who = "body '" + b->name + "'";
    if (!I.checkedVec(p, who, "position")) return;
    if (!finite(q) || (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0)) {
        I.error("physics: " + who + ": rotation is not a valid rotation; ignored");
        return;
    }
    // The caller gives the object's frame; Bullet gets the frame at the centre of mass. Both
    // checks come before this, so a bad pose leaves the body untouched.
    btTransform w = btTransform(bt(q).normalized(), bt(p)) * I.comOffset(*b);
    btRigidBody& rb = *b->rb;
    rb.setWorldTransform(w);
    // A kinematic body keeps its previous pose as the start of the step, so Bullet gives it
    // the velocity that carries it here and it pushes what it meets. A jump too far for one
    // step (a reset, a respawn) is a new place: it would fling what it lands by at hundreds of
    // metres a second.
    const btTransform& from = rb.getInterpolationWorldTransform();
    bool jump = (w.getOrigin() - from.getOrigin()).length() > kMaxKinematicStep ||
                w.getRotation().angleShortestPath(from.getRotation()) > kMaxKinematicTurn;
    if (!b->kinematic || jump) rb.setInterpolationWorldTransform(w);
    b->lastGood = w;
    if (b->dynamic())
        rb.activate(true);
    else if (!b->kinematic)
        I.wakeTouching(*b);
    // Bounds of resting bodies are not recalculated in each step, as the constructor of the Impl
    // turned that off, so code that moves a body has to do it, or rays and pairs would look in the
    // old place.
    if (b->inWorld) I.world.updateSingleAabb(&rb);
    I.syncTriggers(*b);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    BodyRec* b = impl_->get(id);
    return b ? vec(b->rb->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    BodyRec* b = impl_->get(id);
    // The value is checked before the motion, so a bad number is reported for any live body, while
    // a good one given to a static or kinematic body is dropped without a word. The force calls
    // below keep the same order.
    if (!b || !impl_->checkedVec(v, "body '" + b->name + "'", "velocity") || !b->dynamic()) return;
    b->rb->setLinearVelocity(bt(v));
    b->rb->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    BodyRec* b = impl_->get(id);
    return b ? vec(b->rb->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    BodyRec* b = impl_->get(id);
    if (!b || !impl_->checkedVec(w, "body '" + b->name + "'", "angular velocity") || !b->dynamic()) return;
    btVector3 v = bt(w);
    float l = float(v.length());
    // The limit is applied at once here, where for speeds gained in the simulation it is applied
    // at the end of the step.
    if (l > b->maxAngular) v *= b->maxAngular / l;
    b->rb->setAngularVelocity(v);
    b->rb->activate(true);
}
Vec3 PhysicsWorld::pointVelocity(BodyId id, Vec3 p) const {
    BodyRec* b = impl_->get(id);
    if (!b || !finite(p)) return {};
    // The point is given in world space. Bullet wants it relative to the centre of mass, in world
    // directions, hence a plain subtraction without a rotation.
    return vec(b->rb->getVelocityInLocalPoint(bt(p) - b->rb->getCenterOfMassPosition()));
}

float PhysicsWorld::mass(BodyId id) const {
    BodyRec* b = impl_->get(id);
    // Bodies created static report 0. A kinematic body reports the mass it will have once it is
    // made dynamic.
    return b && b->hasBody() ? b->mass : 0.0f;
}
void PhysicsWorld::setMass(BodyId id, float kg) {
    BodyRec* b = impl_->setChecked(id, &BodyRec::mass, kg, "mass", true);
    // For a kinematic body the number is only stored; setKinematic applies it through applyMass
    // when the body becomes dynamic again.
    if (b && b->dynamic()) {
        impl_->applyMass(*b);
        b->rb->activate(true);
    }
}
float PhysicsWorld::drag(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::drag);
}
void PhysicsWorld::setDrag(BodyId id, float d) {
    if (BodyRec* b = impl_->setChecked(id, &BodyRec::drag, d, "drag", false)) impl_->applyDamping(*b);
}
float PhysicsWorld::angularDrag(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::angularDrag);
}
void PhysicsWorld::setAngularDrag(BodyId id, float d) {
    if (BodyRec* b = impl_->setChecked(id, &BodyRec::angularDrag, d, "angular drag", false))
        impl_->applyDamping(*b);
}
float PhysicsWorld::maxAngularVelocity(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::maxAngular);
}
void PhysicsWorld::setMaxAngularVelocity(BodyId id, float w) {
    impl_->setChecked(id, &BodyRec::maxAngular, w, "maximum angular velocity", false);
}
bool PhysicsWorld::useGravity(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::useGravity);
}
void PhysicsWorld::setUseGravity(BodyId id, bool on) {
    BodyRec* b = impl_->get(id);
    if (!b) return;
    b->useGravity = on;
    impl_->applyMass(*b);
    if (b->dynamic()) b->rb->activate(true);
}

bool PhysicsWorld::kinematic(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::kinematic);
}
void PhysicsWorld::setKinematic(BodyId id, bool on) {
    Impl& I = *impl_;
    BodyRec* b = I.get(id);
    if (!b || b->kinematic == on) return;
    if (b->created == Motion::Static) {
        I.error("physics: body '" + b->name + "' has no rigid body; it cannot be made " +
                (on ? "kinematic" : "dynamic"));
        return;
    }
    // Bullet sorts a body into its lists when it is added, by whether it is static or can move, so
    // the flags must change while the body is outside. The removal also wakes what was touching
    // it.
    bool was = b->inWorld;
    I.removeFromWorld(*b);
    b->kinematic = on;
    I.applyMass(*b);
    btRigidBody& rb = *b->rb;
    // Starts the two poses together, so a body turned kinematic does not get a velocity from an
    // interpolation pose of its time as a dynamic one.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    // The kinematic state disabled deactivation, which ordinary calls do not undo. Forcing it lets
    // the body fall asleep again later.
    if (!on) rb.forceActivationState(ACTIVE_TAG);
    if (was) I.addToWorld(*b);
}
bool PhysicsWorld::detectCollisions(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::detect);
}
void PhysicsWorld::setDetectCollisions(BodyId id, bool on) {
    BodyRec* b = impl_->get(id);
    if (!b || b->detect == on) return;
    b->detect = on;
    impl_->refresh(*b);
    if (b->dynamic()) b->rb->activate(true);
}

int PhysicsWorld::layer(BodyId id) const {
    return valueOr(impl_->get(id), &BodyRec::layer);
}
void PhysicsWorld::setLayer(BodyId id, int layer) {
    BodyRec* b = impl_->get(id);
    if (!b || b->layer == layer) return;
    if (layer < 0 || layer > 31) {
        impl_->error("physics: body '" + b->name + "': layer must be 0..31, got " + std::to_string(layer) +
                     "; ignored");
        return;
    }
    b->layer = layer;
    impl_->refresh(*b);
}

Vec3 PhysicsWorld::centerOfMass(BodyId id) const {
    BodyRec* b = impl_->get(id);
    return b ? vec(b->com) : Vec3{};
}
void PhysicsWorld::setCenterOfMass(BodyId id, Vec3 local) {
    BodyRec* b = impl_->get(id);
    if (!b || !impl_->checkedVec(local, "body '" + b->name + "'", "centre of mass")) return;
    b->comSet = true;
    btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    // Taken with the old centre. The Bullet pose is then written with the new one, so rebuildBody,
    // which reads the frame with the new `com`, gets the same object frame back and the object
    // stays where it is.
    btTransform f = impl_->frame(*b);
    b->com = bt(local);
    b->rb->setWorldTransform(f * impl_->comOffset(*b));
    // Each child of the compound is placed relative to the centre of mass and the inertia depends
    // on it, so the shape has to be put together again.
    impl_->rebuildBody(*b);
    if (b->dynamic()) {
        b->rb->setLinearVelocity(v);
        b->rb->setAngularVelocity(w);
        b->rb->activate(true);
    }
}
Vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    BodyRec* b = impl_->get(id);
    return b ? vec(b->rb->getCenterOfMassPosition()) : Vec3{};
}

bool PhysicsWorld::sleeping(BodyId id) const {
    BodyRec* b = impl_->get(id);
    // True only for a dynamic body; a static or kinematic one does not count as sleeping.
    return b && b->dynamic() && !b->rb->isActive();
}
void PhysicsWorld::wake(BodyId id) {
    BodyRec* b = impl_->get(id);
    if (b && b->dynamic()) b->rb->activate(true);
}

namespace {
// Turns a push of any mode into what Bullet applies: a force over the step or an impulse now.
struct Push {
    btVector3 value;
    bool impulse;
};
// Accelerations and velocity changes are multiplied by the mass, because Bullet divides by it
// again. A velocity change of 3 m/s on 2 kg becomes an impulse of 6 N·s, and the body gains 3 m/s
// whatever it weighs.
Push push(btVector3 v, ForceMode mode, float mass) {
    switch (mode) {
    case ForceMode::Force:
        return {v, false};
    case ForceMode::Impulse:
        return {v, true};
    case ForceMode::Acceleration:
        return {v * mass, false};
    case ForceMode::VelocityChange:
        return {v * mass, true};
    }
    // Reached only for a value outside the enum, which is treated as a plain force.
    return {v, false};
}
} // namespace

void PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b || !impl_->checkedVec(f, "body '" + b->name + "'", "force") || !b->dynamic()) return;
    Push p = push(bt(f), mode, b->mass);
    if (p.impulse)
        b->rb->applyCentralImpulse(p.value);
    else
        b->rb->applyCentralForce(p.value);
    // A sleeping body is not simulated, so without this a push would have no visible effect.
    // Forces gather until the next step uses them, whereas impulses change the velocity at once.
    b->rb->activate(true);
}
void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 f, Vec3 point, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b || !impl_->checkedVec(f, "body '" + b->name + "'", "force") ||
        !impl_->checkedVec(point, "body '" + b->name + "'", "force position") || !b->dynamic())
        return;
    Push p = push(bt(f), mode, b->mass);
    btVector3 rel = bt(point) - b->rb->getCenterOfMassPosition();
    if (p.impulse)
        b->rb->applyImpulse(p.value, rel);
    else
        b->rb->applyForce(p.value, rel);
    b->rb->activate(true);
}
void PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    BodyRec* b = impl_->get(id);
    if (!b || !impl_->checkedVec(t, "body '" + b->name + "'", "torque") || !b->dynamic()) return;
    btVector3 v = bt(t);
    bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // an angular acceleration whatever the inertia: scale by the inertia about that axis
        btVector3 inv = b->rb->getInvInertiaTensorWorld() * v;
        float k = float(inv.length());
        // Scales the torque so that the resulting acceleration has the length asked for. With an
        // inertia of 4 about the axis and a request of 2, the unscaled result is 0.5, the factor
        // is 4 and the torque 8, which turns the body at 2 rad/s².
        if (k > 0) v *= float(v.length()) / k;
    }
    if (impulse)
        b->rb->applyTorqueImpulse(v);
    else
        b->rb->applyTorque(v);
    b->rb->activate(true);
}
void PhysicsWorld::addBlastForce(BodyId id, float force, Vec3 centre, float radius, float upwards,
                                 ForceMode mode) {
    Impl& I = *impl_;
    BodyRec* b = I.get(id);
    if (!b) return;
    std::string who = "body '" + b->name + "'";
    if (!finite(force) || !finite(radius) || !finite(upwards) ||
        !I.checkedVec(centre, who, "explosion centre")) {
        I.error("physics: " + who + ": an explosion needs finite force, radius and upward modifier; ignored");
        return;
    }
    if (!b->dynamic()) return;
    btVector3 at = b->rb->getCenterOfMassPosition();
    btVector3 c = bt(centre);
    float dist = float((at - c).length());
    float scale = 1;
    if (radius > 0) {
        // The push fades in a straight line: at 4 m of a 10 m radius, 0.6 of the force is left,
        // and at the edge nothing. A radius of 0 or less means no limit and no fading.
        if (dist >= radius) return;
        scale = 1 - dist / radius;
    }
    // Lowers the point the push seems to come from, which tilts it upwards. The distance for the
    // fading is still measured from the true centre.
    btVector3 from = c - btVector3(0, upwards, 0);
    btVector3 dir = at - from;
    // A body right on that point has no direction away from it and is sent straight up;
    // normalizing a zero vector would give NaN.
    dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
    Push p = push(dir * (force * scale), mode, b->mass);
    if (p.impulse)
        b->rb->applyCentralImpulse(p.value);
    else
        b->rb->applyCentralForce(p.value);
    b->rb->activate(true);
}

// --- colliders ---

ColliderId PhysicsWorld::addCollider(BodyId id, const ColliderDesc& desc) {
    Impl& I = *impl_;
    BodyRec* b = I.get(id);
    I.about = desc.user;
    if (!b) {
        I.error(
            "physics: " + (desc.name.empty() ? std::string("a collider") : "collider '" + desc.name + "'") +
            " has no body to belong to; not made");
        return {};
    }
    const uint32_t ci = freshSlot(I.colliders, I.freeColliders);
    b = I.get(id);
    ColliderRec& c = I.colliders[ci];
    const uint32_t g = c.generation;
    c.body = id.index;
    c.desc = desc;
    I.buildShape(c, *b);
    if (c.desc.trigger) {
        I.wrapTriggerShape(c);
        I.makeTriggerObject(c, ci);
    }
    b->colliders.push_back(ci);
    // Puts the whole body together again, so its centre of mass may shift unless it was set by
    // hand, and its pairs and contacts are found anew. Giving the colliders to createBody does
    // this once for all of them.
    I.rebuildBody(*b);
    return {ci, g};
}
void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& I = *impl_;
    ColliderRec* c = I.get(id);
    if (!c) return;
    BodyRec& b = I.bodies[c->body];
    // The body leaves the world before the collider's shape and trigger object are destroyed,
    // since Bullet still points at them. rebuildBody then finds it outside and does not add it
    // back, so that is done here at the end.
    bool was = b.inWorld;
    I.removeFromWorld(b);
    b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), id.index), b.colliders.end());
    // The body's other colliders may still be in the trigger: only this trigger's contacts end.
    for (auto it = I.touchingTriggers.begin(); it != I.touchingTriggers.end();)
        it = it->first == id.index ? I.touchingTriggers.erase(it) : std::next(it);
    uint32_t g = c->generation;
    *c = ColliderRec{};
    c->generation = g + 1;
    I.freeColliders.push_back(id.index);
    I.rebuildBody(b);
    if (was) I.addToWorld(b);
}
bool PhysicsWorld::alive(ColliderId id) const {
    return impl_->get(id) != nullptr;
}
void PhysicsWorld::setColliderEnabled(ColliderId id, bool on) {
    Impl& I = *impl_;
    ColliderRec* c = I.get(id);
    if (!c || c->enabled == on) return;
    BodyRec& b = I.bodies[c->body];
    bool was = b.inWorld;
    // Done before `enabled` changes and before the rebuild. As rebuildBody puts back only what it
    // took out itself, the last step of adding is again left to this method.
    I.removeFromWorld(b);
    c->enabled = on;
    I.rebuildBody(b);
    if (was) I.addToWorld(b);
    if (b.dynamic()) b.rb->activate(true);
}
bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    return valueOr(impl_->get(id), &ColliderRec::enabled);
}
void PhysicsWorld::setColliderPose(ColliderId id, Vec3 center, Quat rotation) {
    Impl& I = *impl_;
    ColliderRec* c = I.get(id);
    if (!c) return;
    BodyRec& b = I.bodies[c->body];
    if (!I.checkedVec(center, I.colliderName(c->desc, b), "centre") || !finite(rotation)) return;
    c->desc.center = center;
    c->desc.rotation = rotation;
    // Parts that code turns every frame (a digger's arm) move in place: the body keeps its
    // contacts and its centre of mass instead of being built again.
    if (c->desc.trigger) {
        // A trigger is no part of the body's shape, so its new place needs neither a rebuild nor
        // new mass values.
        I.syncTriggers(b);
    } else if (b.compound && c->childIndex >= 0 && c->childIndex < b.compound->getNumChildShapes()) {
        // `true` recalculates the compound's own bounds, on which the body's bounds in the world
        // depend; those are updated on the next line.
        b.compound->updateChildTransform(
            c->childIndex, I.comOffset(b).inverse() * I.colliderPose(*c) * I.shapeOffset(*c), true);
        if (b.inWorld) I.world.updateSingleAabb(b.rb.get());
        if (b.dynamic())
            b.rb->activate(true);
        else
            I.wakeTouching(b);
    } else {
        // Without a compound there is nothing to hold a pose for the single shape. The rebuild
        // makes a compound where one is now needed, or shifts the centre of mass to the collider's
        // new place.
        I.rebuildBody(b);
    }
}
void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    Impl& I = *impl_;
    ColliderRec* c = I.get(id);
    // -1 means the layer of the body. For a solid collider a layer of its own counts for scene
    // rays alone, as collisions go by the body's layer; for a trigger it counts for both.
    if (!c || layer < -1 || layer > 31) return;
    c->desc.layer = layer;
    I.refresh(I.bodies[c->body]);
}
BodyId PhysicsWorld::body(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c ? impl_->idOf(c->body) : BodyId{};
}
bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderRec* c = impl_->get(id);
    return c && c->desc.trigger;
}
std::vector<ColliderId> PhysicsWorld::colliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodyRec* b = impl_->get(id))
        for (uint32_t ci : b->colliders)
            out.push_back(impl_->colliderIdOf(ci));
    return out;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            TriggerHits triggers) const {
    return impl_->raycast(origin, direction, maxDistance, mask, triggers);
}

// --- wheels ---

namespace {
// Brings a wheel's numbers into the range driveWheels relies on. Radius and mass must be above
// zero because the wheel code divides by them and by the inertia made from them; the others may be
// zero, which switches that effect off.
void checkWheel(const PhysicsWorld::Impl& I, WheelDesc& d) {
    std::string who = "wheel '" + d.name + "'";
    d.radius = I.checked(d.radius, 0.5f, who, "radius", true);
    d.mass = I.checked(d.mass, 20.0f, who, "mass", true);
    d.suspensionDistance = I.checked(d.suspensionDistance, 0.3f, who, "suspension distance", false);
    d.spring = I.checked(d.spring, 35000.0f, who, "spring", false);
    d.damper = I.checked(d.damper, 4500.0f, who, "damper", false);
    d.forwardFriction = I.checked(d.forwardFriction, 1.0f, who, "forward friction", false);
    d.sidewaysFriction = I.checked(d.sidewaysFriction, 1.0f, who, "sideways friction", false);
    d.dampingRate = I.checked(d.dampingRate, 0.25f, who, "damping rate", false);
    if (!finite(d.anchor)) {
        I.error("physics: " + who + ": position " + str(d.anchor) + " is not finite; using (0, 0, 0)");
        d.anchor = {};
    }
    if (!finite(d.rotation) ||
        (d.rotation.x == 0 && d.rotation.y == 0 && d.rotation.z == 0 && d.rotation.w == 0)) {
        I.error("physics: " + who + ": rotation is not a valid rotation; using none");
        d.rotation = {};
    }
}
} // namespace

WheelId PhysicsWorld::addWheel(BodyId id, const WheelDesc& desc) {
    Impl& I = *impl_;
    BodyRec* b = I.get(id);
    I.about = desc.user;
    // Only the creation kind is asked, so a kinematic body may carry wheels: they are placed and
    // roll with the ground, but give no impulses until the body is dynamic.
    if (!b || b->created == Motion::Static) {
        I.error("physics: wheel '" + desc.name +
                "' needs a rigid body on its object or a parent; the wheel does nothing");
        return {};
    }
    const uint32_t wi = freshSlot(I.wheels, I.freeWheels);
    WheelRec& w = I.wheels[wi];
    const uint32_t g = w.generation;
    w.body = id.index;
    w.desc = desc;
    checkWheel(I, w.desc);
    // Starts fully extended, so the wheel has a sensible pose before its first step.
    w.length = w.desc.suspensionDistance;
    I.bodies[id.index].wheels.push_back(wi);
    return {wi, g};
}
void PhysicsWorld::removeWheel(WheelId id) {
    Impl& I = *impl_;
    WheelRec* w = I.get(id);
    if (!w) return;
    auto& list = I.bodies[w->body].wheels;
    list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    uint32_t g = w->generation;
    *w = WheelRec{};
    w->generation = g + 1;
    I.freeWheels.push_back(id.index);
}
bool PhysicsWorld::alive(WheelId id) const {
    return impl_->get(id) != nullptr;
}
void PhysicsWorld::setWheelEnabled(WheelId id, bool on) {
    if (WheelRec* w = impl_->get(id)) w->enabled = on;
}
BodyId PhysicsWorld::body(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    return w ? impl_->idOf(w->body) : BodyId{};
}
const WheelDesc& PhysicsWorld::wheelDesc(WheelId id) const {
    static const WheelDesc none;
    const WheelRec* w = impl_->get(id);
    return w ? w->desc : none;
}
void PhysicsWorld::setWheelDesc(WheelId id, const WheelDesc& desc) {
    WheelRec* w = impl_->get(id);
    if (!w) return;
    w->desc = desc;
    checkWheel(*impl_, w->desc);
    // A shorter suspension takes effect at once for the visible wheel; the next step measures the
    // length again.
    w->length = std::min(w->length, w->desc.suspensionDistance);
}
float PhysicsWorld::motorTorque(WheelId id) const {
    return valueOr(impl_->get(id), &WheelRec::motor);
}
void PhysicsWorld::setMotorTorque(WheelId id, float nm) {
    WheelRec* w = impl_->get(id);
    if (!w) return;
    if (!finite(nm)) {
        impl_->error("physics: wheel '" + w->desc.name + "': motor torque must be finite; using 0");
        nm = 0;
    }
    w->motor = nm;
    // A parked car that has fallen asleep gets no wheel impulses, so a torque must wake it.
    // Setting 0 does not, which lets a car with an idle motor go on sleeping although code sets it
    // every frame.
    if (nm != 0) impl_->bodies[w->body].rb->activate(true);
}
float PhysicsWorld::brakeTorque(WheelId id) const {
    return valueOr(impl_->get(id), &WheelRec::brake);
}
void PhysicsWorld::setBrakeTorque(WheelId id, float nm) {
    WheelRec* w = impl_->get(id);
    if (!w) return;
    float brake = impl_->checked(nm, 0.0f, "wheel '" + w->desc.name + "'", "brake torque", false);
    // A car parked on a slope sleeps on its brakes; letting them go must let it roll.
    if (brake < w->brake) impl_->bodies[w->body].rb->activate(true);
    w->brake = brake;
}
float PhysicsWorld::steerAngle(WheelId id) const {
    return valueOr(impl_->get(id), &WheelRec::steer);
}
void PhysicsWorld::setSteerAngle(WheelId id, float degrees) {
    WheelRec* w = impl_->get(id);
    if (!w) return;
    if (!finite(degrees)) {
        impl_->error("physics: wheel '" + w->desc.name + "': steer angle must be finite; using 0");
        degrees = 0;
    }
    // Compared with the old angle for the same reason: code that repeats the same angle each frame
    // does not keep the car awake.
    if (degrees != w->steer) impl_->bodies[w->body].rb->activate(true);
    w->steer = degrees;
}
float PhysicsWorld::dampingRate(WheelId id) const {
    const WheelRec* w = impl_->get(id);
    // Read through the description, which valueOr cannot reach, as it takes direct fields of the
    // record.
    return w ? w->desc.dampingRate : 0.0f;
}
void PhysicsWorld::setDampingRate(WheelId id, float rate) {
    WheelRec* w = impl_->get(id);
    if (!w) return;
    w->desc.dampingRate =
        impl_->checked(rate, w->desc.dampingRate, "wheel '" + w->desc.name + "'", "damping rate", false);
}
WheelPose PhysicsWorld::wheelPose(WheelId id) const {
    Impl& I = *impl_;
    const WheelRec* w = I.get(id);
    if (!w) return {};
    const BodyRec& b = I.bodies[w->body];
    btTransform wf;
    I.wheelFrame(b, *w, wf);
    // Down the suspension axis from the anchor by the length of the last step. A wheel with its
    // anchor at height 1 and a length of 0.2 on a level body has its centre at 0.8.
    btVector3 centre = wf.getOrigin() - wf.getBasis().getColumn(1) * w->length;
    btQuaternion steer(btVector3(0, 1, 0), w->steer * host::kDegToRad);
    btQuaternion roll(btVector3(1, 0, 0), w->angle);
    // Read from right to left: the wheel first rolls about its axle, x, then turns with the
    // steering about y, and then takes the pose of its anchor. In the other order the axle would
    // not follow the steering.
    return {vec(centre), quat((wf.getRotation() * steer * roll).normalized())};
}
bool PhysicsWorld::grounded(WheelId id) const {
    return valueOr(impl_->get(id), &WheelRec::grounded);
}
float PhysicsWorld::wheelSpin(WheelId id) const {
    return valueOr(impl_->get(id), &WheelRec::spin);
}
float PhysicsWorld::suspensionLength(WheelId id) const {
    // As driveWheels left it in the last step: the full suspension distance in the air, less when
    // the ground pushes the wheel up.
    return valueOr(impl_->get(id), &WheelRec::length);
}

} // namespace engine::physics
