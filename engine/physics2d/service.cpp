// The 2D physics service: keeps a Box2D world in step with the scene's 2D bodies and shapes.
#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "host/physics2d.h"
#include "engine/physics2d/install.h"
#include "engine/scene/registry.h"

namespace engine::physics2d {

namespace {

constexpr float kGravity = -9.81f;
// Passes of Box2D's solver in each step; more passes make contacts firmer but cost more time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// The turn about z of a rotation, in radians: what a 2D body keeps of its object's rotation.
float planeAngle(host::Quat q) {
    // Follows where the object's x axis ends up and measures its direction in the x-y plane: a
    // quarter turn gives (0, 1) and so pi / 2. If the axis points straight along z, both parts are
    // 0 and atan2 returns 0.
    host::Vec3 x = q * host::Vec3{1, 0, 0};
    return std::atan2(x.y, x.x);
}

// Any other text falls through to dynamic without a word; realize() does the warning, as it knows
// the object's name.
b2BodyType bodyType(const std::string& t) {
    if (t == "static") return b2_staticBody;
    if (t == "kinematic") return b2_kinematicBody;
    return b2_dynamicBody;
}

} // namespace

void Body2DComponent::onCreated() {
    if (Physics2dService* s = engine::currentService<Physics2dService>()) s->realize(*this);
}
void Shape2DComponent::onCreated() {
    if (Physics2dService* s = engine::currentService<Physics2dService>()) s->realize(*this);
}

// The service adds itself to the world as a system, which holds a pointer to it from then on, so
// the destructor has to take it out again.
Physics2dService::Physics2dService(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0, kGravity))) {
    engine_.world().addSystem(this);
}

Physics2dService::~Physics2dService() {
    engine_.world().removeSystem(this);
}


host::Vec2 Physics2dService::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

// Returns the first Body2D among the object's components, or null. That body may not have been
// realized yet, so callers check its body pointer as well.
Body2DComponent* Physics2dService::bodyOn(host::Id object) {
    for (host::Component* c : engine_.world().componentsOf(object))
        if (auto* b = dynamic_cast<Body2DComponent*>(c)) return b;
    return nullptr;
}

// Creates the Box2D body once, from the object's current world pose and the component's fields,
// then gathers the object's shapes onto it. Later calls return at once, so onCreated and the
// handles may both call it freely.
void Physics2dService::realize(Body2DComponent& c) {
    if (c.body) return;
    World& w = engine_.world();
    const host::Id object = w.ownerOf(&c);
    host::Vec3 p = w.worldPosition(object);
    if (c.bodyType != "dynamic" && c.bodyType != "kinematic" && c.bodyType != "static")
        engine_.log().warning("Body2D on '" + w.record(object)->name + "': bodyType '" + c.bodyType +
                              "' is none of dynamic, kinematic, static; it is simulated as dynamic");
    b2BodyDef def;
    def.type = bodyType(c.bodyType);
    def.position.Set(p.x, p.y);
    def.angle = planeAngle(w.worldRotation(object));
    def.linearDamping = c.linearDamping;
    def.angularDamping = c.angularDamping;
    def.gravityScale = c.gravityScale;
    def.fixedRotation = c.fixedRotation;
    // A body on an inactive object starts disabled, the same state activeChanged() would give it.
    def.enabled = w.record(object) ? w.record(object)->activeInHierarchy : true;
    // The pointer must be set before the loop over the shapes. The shape overload of realize()
    // calls back here when it finds a body component without a Box2D body, and the two would
    // otherwise call each other without end.
    c.body = world_->CreateBody(&def);
    bodies_.add(&c);
    w.watchTransform(object, true);
    // Shapes created before their body move over to it.
    for (host::Component* other : w.componentsOf(object))
        if (auto* s = dynamic_cast<Shape2DComponent*>(other)) {
            // This shape came first and stands on a still body of its own. Destroying that body
            // destroys its fixture too, so placed has to be cleared, or realize() would return
            // early and the shape would be missing from the new body.
            if (s->ownBody) {
                world_->DestroyBody(s->ownBody);
                s->ownBody = nullptr;
                --ownBodies_;
                w.watchTransform(object, false);
                s->placed = false;
            }
            realize(*s);
        }
}

// Puts a shape on the Body2D of its object, or on a new static body when there is none. It does
// nothing for a shape already placed.
void Physics2dService::realize(Shape2DComponent& c) {
    if (c.placed) return;
    World& w = engine_.world();
    const host::Id object = w.ownerOf(&c);
    Body2DComponent* body = bodyOn(object);
    // The body's realize() walks all shapes of the object, this one included, so going on here
    // would attach it twice.
    if (body && !body->body) {
        realize(*body); // which places this shape too
        return;
    }
    b2Body* target = body ? body->body : nullptr;
    if (!target) {
        host::Vec3 p = w.worldPosition(object);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = planeAngle(w.worldRotation(object));
        c.ownBody = world_->CreateBody(&def);
        ++ownBodies_;
        w.watchTransform(object, true);
        target = c.ownBody;
    }
    attachShape(c, target, object);
    // Box2D recomputes the mass from the densities whenever a fixture with density is added, which
    // undoes an earlier override, so it is applied again after each shape. Inertia scales by the
    // same factor: a 1 kg square with mass 4 gets k = 4 and four times the inertia. With no mass
    // to divide by, the factor stays 1.
    if (body && body->mass > 0) {
        b2MassData md;
        body->body->GetMassData(&md);
        const float k = md.mass > 0 ? body->mass / md.mass : 1.0f;
        md.mass = body->mass;
        md.I *= k;
        body->body->SetMassData(&md);
    }
}

// Box2D bodies have no scale, so the object's scale is worked into the size and offset of the
// shape. Signs of the scale are dropped: radius 0.5 and offset (1, 1) under scale (2, -3) give
// radius 1.5 and offset (2, 3).
void Physics2dService::attachShape(Shape2DComponent& c, b2Body* body, host::Id object) {
    host::Vec3 s = engine_.world().worldScale(object);
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    b2FixtureDef fd;
    fd.density = c.density;
    fd.friction = c.friction;
    fd.restitution = c.bounciness;
    // Both shapes live outside the branches because fd.shape points at one of them until
    // CreateFixture makes its own copy.
    b2CircleShape circle;
    b2PolygonShape box;
    if (auto* ci = dynamic_cast<Circle2DComponent*>(&c)) {
        circle.m_radius = ci->radius * std::max(sx, sy);
        circle.m_p.Set(c.offset.x * sx, c.offset.y * sy);
        fd.shape = &circle;
    } else if (auto* r = dynamic_cast<Rect2DComponent*>(&c)) {
        // SetAsBox takes half extents, so a size of 20 by 1 at scale 1 becomes 10 by 0.5.
        box.SetAsBox(std::fabs(r->size.x * sx) * 0.5f, std::fabs(r->size.y * sy) * 0.5f,
                     b2Vec2(c.offset.x * sx, c.offset.y * sy), 0);
        fd.shape = &box;
    } else {
        // A shape that is neither circle nor rectangle gets no fixture and stays unplaced.
        return;
    }
    body->CreateFixture(&fd);
    c.placed = true;
}

void Physics2dService::fixedStep(float dt) {
    World& w = engine_.world();
    for (Body2DComponent* b : bodies_) {
        // The handle has already given the torque to Box2D when it was added; these two fields
        // only keep the record. Moving the sum before the step makes lastStepTorque the amount
        // this step uses.
        b->lastStepTorque = b->pendingTorque;
        b->pendingTorque = 0;
    }
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    for (Body2DComponent* b : bodies_) {
        // Static bodies are not moved by the step and disabled ones take no part in it, so their
        // objects keep the pose they have.
        if (!b->body || b->body->GetType() == b2_staticBody || !b->body->IsEnabled()) continue;
        const host::Id object = w.ownerOf(b);
        const b2Vec2 p = b->body->GetPosition();
        // The body knows nothing of depth, so the object's own z is read and written back. Its
        // rotation is rebuilt from the body's angle alone and becomes a pure turn about z.
        const float z = w.worldPosition(object).z;
        w.setWorldPoseQuietly(object, {p.x, p.y, z},
                              host::Quat::fromEuler({0, 0, b->body->GetAngle() * host::kRadToDeg}));
    }
}

// Carries a pose set from outside the simulation over to Box2D: to the object's Body2D if it has
// one, and to the still bodies of its shapes.
void Physics2dService::transformChanged(host::Id object) {
    // Only the objects that carry a 2D body or a shape with a body of its own come here.
    World& w = engine_.world();
    Body2DComponent* b = bodyOn(object);
    Shape2DComponent* still = nullptr;
    // Here it is enough to know that one such shape exists; the loop at the end moves them all.
    for (host::Component* c : w.componentsOf(object))
        if (auto* s = dynamic_cast<Shape2DComponent*>(c); s && s->ownBody) still = s;
    if (!(b && b->body) && !still) return;
    const host::Vec3 p = w.worldPosition(object);
    const float a = planeAngle(w.worldRotation(object));
    if (b && b->body) {
        b->body->SetTransform(b2Vec2(p.x, p.y), a);
        // SetTransform does not wake a sleeping body, and one moved into the air while asleep
        // would stay hanging there.
        b->body->SetAwake(true);
    }
    for (host::Component* c : w.componentsOf(object))
        if (auto* s = dynamic_cast<Shape2DComponent*>(c); s && s->ownBody)
            s->ownBody->SetTransform(b2Vec2(p.x, p.y), a);
}

// A disabled body stays in the Box2D world but neither moves nor collides, so it can be switched
// on again without being rebuilt.
void Physics2dService::activeChanged(host::Id object, bool active) {
    if (Body2DComponent* b = bodyOn(object); b && b->body) b->body->SetEnabled(active);
    for (host::Component* c : engine_.world().componentsOf(object))
        if (auto* s = dynamic_cast<Shape2DComponent*>(c); s && s->ownBody) s->ownBody->SetEnabled(active);
}

// Runs while the component can still be read, and undoes what realize() set up: the Box2D body,
// the watch on the transform and the entry in the list or the count.
void Physics2dService::componentDestroyed(host::Component* c) {
    if (auto* b = dynamic_cast<Body2DComponent*>(c)) {
        if (b->body) {
            world_->DestroyBody(b->body);
            engine_.world().watchTransform(engine_.world().ownerOf(c), false);
        }
        b->body = nullptr;
        // The list holds plain pointers that fixedStep() follows, so the component must leave it
        // before its memory goes.
        bodies_.remove(b);
    } else if (auto* s = dynamic_cast<Shape2DComponent*>(c)) {
        if (s->ownBody) {
            world_->DestroyBody(s->ownBody);
            --ownBodies_;
            engine_.world().watchTransform(engine_.world().ownerOf(c), false);
        }
        s->ownBody = nullptr;
    }
}

void linkHostHandles();

namespace {
// Registers the fields that both shape kinds share and returns the builder, so the caller can
// chain its own. The fields are declared in the base, so their member pointers belong to
// Shape2DComponent; the casts turn them into members of T.
template <class T> host::TypeBuilder<T> shape(ComponentRegistry& r, const char* name) {
    return r.component<T>(name)
        .field("offset", static_cast<host::Vec2 T::*>(&Shape2DComponent::offset))
        .field("density", static_cast<float T::*>(&Shape2DComponent::density))
        .field("friction", static_cast<float T::*>(&Shape2DComponent::friction))
        .field("bounciness", static_cast<float T::*>(&Shape2DComponent::bounciness));
}
} // namespace

} // namespace engine::physics2d

namespace engine {

void installPhysics2d(Engine& engine) {
    using namespace physics2d;
    linkHostHandles();
    engine.addService<Physics2dService>(engine);
    ComponentRegistry& r = engine.registry();
    // The names given here are the words scene files use, such as "type: Body2D" and "mass: 4", so
    // renaming one breaks the scenes that contain it. Fields a scene leaves out keep the defaults
    // of the struct.
    r.component<Body2DComponent>("Body2D")
        .field("bodyType", &Body2DComponent::bodyType)
        .field("mass", &Body2DComponent::mass)
        .field("linearDamping", &Body2DComponent::linearDamping)
        .field("angularDamping", &Body2DComponent::angularDamping)
        .field("gravityScale", &Body2DComponent::gravityScale)
        .field("fixedRotation", &Body2DComponent::fixedRotation);
    shape<Circle2DComponent>(r, "Circle2D").field("radius", &Circle2DComponent::radius);
    shape<Rect2DComponent>(r, "Rect2D").field("size", &Rect2DComponent::size);
    r.handleKind<Body2DComponent>(host::Body2D::kKind);
}

} // namespace engine
