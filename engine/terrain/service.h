// The terrain service of an engine: knows the scene's terrain components, answers which one is
// active, and hands the active one's surface, trees and grass to the renderer each frame.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/world/world.h"

namespace engine::terrain {

class TerrainComponent;

class TerrainService : public Service, public System {
  public:
    explicit TerrainService(Engine& engine);
    ~TerrainService() override;

    static TerrainService* current();
    Engine& engine() { return engine_; }

    void add(TerrainComponent* t);
    // The first enabled terrain of an active object, in creation order, or nullptr.
    TerrainComponent* active() const;
    const std::vector<TerrainComponent*>& terrains() const { return terrains_; }

    void componentDestroyed(host::Component* c) override;

  private:
    Engine& engine_;
    std::vector<TerrainComponent*> terrains_;
    void* drawHook_ = nullptr;
};

} // namespace engine::terrain
