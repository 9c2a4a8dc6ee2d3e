// Solid trunks for a terrain's trees, kept only where something could meet them.
//
// A forest holds tens of thousands of tree records; giving each a collider for the whole run would
// cost megabytes for trees nothing ever reaches. The terrain is cut into square cells instead, and
// a cell's trunks stand in the physics world (one static body, a cylinder per tree) while a moving
// body or the main camera is near it, and a few seconds after. So a vehicle stops at a trunk, a
// ray from the follow camera meets it, and a thrown tree bounces off its neighbours. Bushes have
// no trunk and are driven through.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics_world.h"
#include "host/types.h"

namespace engine::terrain {

class TerrainComponent;

class TreeColliders {
  public:
    static constexpr float kCellSize = 24;  // metres along a side
    static constexpr float kReach = 14;     // metres around a point of interest that must be solid
    static constexpr float kLinger = 3;     // seconds a cell stays after it was last wanted

    explicit TreeColliders(physics::PhysicsWorld& world) : world_(world) {}
    ~TreeColliders() { clear(); }
    TreeColliders(const TreeColliders&) = delete;
    TreeColliders& operator=(const TreeColliders&) = delete;

    // One fixed step: the cells near `interest` (world points) are made solid, the ones no point
    // has wanted for a while are let go. A changed tree list or surface rebuilds every cell.
    void update(TerrainComponent& terrain, const std::vector<host::Vec3>& interest, float dt);
    // Takes every trunk out of the world at once (the tree list is changing under it).
    void clear();

    physics::PhysicsWorld& world() { return world_; }
    const TerrainComponent* terrain() const { return terrain_; }
    int solidCells() const { return int(cells_.size()); }
    int solidTrunks() const;

  private:
    struct Cell {
        physics::BodyId body; // empty when the cell has no trunks
        int trunks = 0;
        float idle = 0; // seconds since a point last wanted it
    };
    void index(const TerrainComponent& terrain);
    void build(const TerrainComponent& terrain, int64_t key, Cell& cell);

    physics::PhysicsWorld& world_;
    const TerrainComponent* terrain_ = nullptr;
    uint64_t treeVersion_ = 0, surfaceVersion_ = 0;
    int columns_ = 0, rows_ = 0;
    // The trees with a trunk, by cell, as indices into the terrain's tree list.
    std::unordered_map<int64_t, std::vector<uint32_t>> byCell_;
    std::unordered_map<int64_t, Cell> cells_; // the solid ones
};

} // namespace engine::terrain
