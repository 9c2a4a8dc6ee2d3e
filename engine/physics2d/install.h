// The 2D physics service: bodies and shapes in the world's x-y plane, simulated on Box2D apart
// from the 3D physics and drawn in the 3D scene through their objects' transforms.
//
//   Body2D    a body: dynamic (the default), kinematic or static ("bodyType"); its mass comes from
//             its shapes' density, or is set outright with "mass" above 0
//   Circle2D  a circle shape, radius scaled by the larger of the object's x and y scale
//   Rect2D    a rectangle shape, size scaled by the object's x and y scale
// A shape belongs to the Body2D on its own object; one without a body stands still (the ground).
//
// In each fixed step, after the onPhysicsStep hooks: one Box2D step, then the pose of every
// moving body written to its object (x, y and the turn about z; z stays).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/component_list.h"
#include "engine/world/world.h"
#include "host/component.h"
#include "host/types.h"

class b2World;
class b2Body;

namespace engine {

void installPhysics2d(Engine& engine);

namespace physics2d {

struct Body2DComponent : host::Component {
    std::string bodyType = "dynamic"; // dynamic, kinematic or static
    float mass = 0;                   // kg; 0 takes the mass from the shapes' density
    float linearDamping = 0;          // 1/s
    float angularDamping = 0;         // 1/s
    float gravityScale = 1;
    bool fixedRotation = false;

    void onCreated() override;

    b2Body* body = nullptr;
    float pendingTorque = 0;  // added since the last step
    float lastStepTorque = 0; // what the last step applied: what a test can check
};

struct Shape2DComponent : host::Component {
    host::Vec2 offset; // in the object's own axes
    float density = 1; // kg/m²
    float friction = 0.4f;
    float bounciness = 0;

    void onCreated() override;

    b2Body* ownBody = nullptr; // a still body of its own, when its object has no Body2D
    bool placed = false;
};

struct Circle2DComponent : Shape2DComponent {
    float radius = 0.5f;
};

struct Rect2DComponent : Shape2DComponent {
    host::Vec2 size{1, 1};
};

class Physics2dService : public Service, public System {
  public:
    explicit Physics2dService(Engine& engine);
    ~Physics2dService() override;

    b2World& world() { return *world_; }
    host::Vec2 gravity() const;

    // Hands a component to the Box2D world now if it is not there yet; components do this at
    // onCreated and handles on their first use, so the order of creation never matters.
    void realize(Body2DComponent& c);
    void realize(Shape2DComponent& c);

    void fixedStep(float dt) override;
    void transformChanged(host::Id object) override;
    bool watchesEveryTransform() const override { return false; }  // the objects it watches
    void activeChanged(host::Id object, bool active) override;
    void componentDestroyed(host::Component* c) override;

  private:
    Body2DComponent* bodyOn(host::Id object);
    void attachShape(Shape2DComponent& c, b2Body* body, host::Id bodyObject);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    ComponentList<Body2DComponent> bodies_; // in creation order
    int ownBodies_ = 0;            // still bodies of shapes without a Body2D
};

} // namespace physics2d
} // namespace engine
