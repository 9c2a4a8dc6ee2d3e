// The physics service of an engine: the physics world, the physics components of the scene, and
// the fixed-step wiring. installPhysics registers the component types and the handle kinds
// "Body" and "Wheel", reads assets/config/physics.yaml (layers and which of them touch), and adds
// the service to the engine's world.
//
// In each fixed step, after the onPhysicsStep hooks: one simulation step, the poses of the moving
// bodies written back to their transforms, then onTriggerEntered on both objects of every
// trigger contact that began in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_world.h"
#include "engine/world/component_list.h"

namespace engine {

class ComponentRegistry;
void installPhysics(Engine& engine);

namespace physics {

// The project's physics settings (assets/config/physics.yaml).
struct Settings {
    Vec3 gravity{0, -9.81f, 0};
    // Pairs of layers whose objects pass through each other; every other pair touches.
    std::vector<std::pair<int, int>> ignoredPairs;
};
// Reads the settings file; a missing file gives the defaults. Each problem is one line in
// `errors` naming the file, the line and the field, and that entry is left out.
Settings loadSettings(const std::filesystem::path& file, std::vector<std::string>& errors);

class PhysicsService : public Service, public System {
  public:
    explicit PhysicsService(Engine& engine);
    ~PhysicsService() override;

    PhysicsWorld& world() { return world_; }
    void apply(const Settings& settings);

    // Hands a component to the physics world now if it is not there yet. Components do this
    // themselves at onCreated; calls through handles do it too, so order never matters.
    void realize(RigidBodyComponent& c);
    void realize(ColliderComponent& c);
    void realize(PhysicsWheelComponent& c);
    // A collider whose shape fields changed (a new heightfield) is built again.
    void rebuild(ColliderComponent& c);

    // The object of a physics id's user tag.
    static uint64_t tag(host::Id object);
    static host::Id object(uint64_t tag);

    void fixedStep(float dt) override;
    void transformChanged(host::Id object) override;
    // Only the objects that carry a body, a collider or a wheel.
    bool watchesEveryTransform() const override { return false; }
    void activeChanged(host::Id object, bool active) override;
    void layerChanged(host::Id object) override;
    void componentDestroyed(host::Component* c) override;
    void enabledChanged(host::Component* c, bool enabled) override;

  private:
    RigidBodyComponent* owningBody(host::Id object);
    void place(ColliderComponent& c, bool force);
    void placeWheel(PhysicsWheelComponent& c);
    void deliver(host::Id self, host::Id other);

    Engine& engine_;
    PhysicsWorld world_;
    // In creation order.
    ComponentList<RigidBodyComponent> bodies_;
    ComponentList<ColliderComponent> colliders_;
    ComponentList<PhysicsWheelComponent> wheels_;
};

} // namespace physics
} // namespace engine
