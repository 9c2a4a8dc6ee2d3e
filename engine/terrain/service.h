// The terrain service of an engine: knows the scene's terrain components, answers which one is
// active, and hands the active one's surface, trees and grass to the renderer each frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/world.h"

namespace engine::terrain {

class TerrainComponent;
class TreeColliders;

class TerrainService : public Service, public System {
  public:
    explicit TerrainService(Engine& engine);
    ~TerrainService() override;

    Engine& engine() { return engine_; }

    void add(TerrainComponent* t);
    // The first enabled terrain of an active object, in creation order, or nullptr.
    TerrainComponent* active() const;
    const std::vector<TerrainComponent*>& terrains() const { return terrains_; }

    // The trunks of the active terrain's trees near moving bodies and the main camera.
    void fixedStep(float dt) override;
    void componentDestroyed(host::Component* c) override;
    // A terrain's tree list is about to change or has changed: its trunks leave the world now,
    // before the next physics step, and come back from the new list.
    void treesChanged(TerrainComponent* t);
    const TreeColliders* trunks() const { return trunks_.get(); }

  private:
    Engine& engine_;
    std::vector<TerrainComponent*> terrains_;
    void* drawHook_ = nullptr;
    std::unique_ptr<TreeColliders> trunks_;
    std::vector<host::Vec3> interest_;
};

} // namespace engine::terrain
