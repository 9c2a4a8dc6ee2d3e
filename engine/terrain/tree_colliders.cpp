/*
 * Stands static cylinder bodies in the physics world for the trees near given points, one body per
 * square cell. A tree list is first sorted into cells by index(), and update() then calls build()
 * for each cell a point newly reaches. The indices in byCell_ point into the terrain's tree list,
 * so they hold only while the recorded tree and surface versions match; update() compares these
 * before it touches a cell. Cells no point has wanted for longer than kLinger lose their body and
 * their entry.
 */
#include "engine/terrain/tree_colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/install.h"
#include "engine/terrain/terrain.h"

namespace engine::terrain {

namespace {

// The trunk of each built-in shape, at a scale of 1: its radius a little over the bark's, so a
// bumper stops at the bark and not in it, and its height up to the crown's top, so a camera ray
// through the middle of a tree meets it. A bush has none.
struct Trunk {
    float radius = 0, height = 0;
};
// Returns false and leaves `out` untouched for a shape that has no trunk.
bool trunkOf(const std::string& shape, Trunk& out) {
    if (shape == "pine") out = {0.3f, 10.0f};
    else if (shape == "broadleaf") out = {0.38f, 8.5f};
    else return false;
    return true;
}

// The row fills the high 32 bits and the column the low ones: column 3, row 2 gives 2 · 2^32 + 3.
// The unsigned cast keeps a column's sign from spilling into the row.
int64_t keyOf(int column, int row) {
    return int64_t(row) << 32 | uint32_t(column);
}

} // namespace

int TreeColliders::solidTrunks() const {
    int n = 0;
    for (const auto& [key, cell] : cells_)
        n += cell.trunks;
    return n;
}

void TreeColliders::clear() {
    for (auto& [key, cell] : cells_)
        if (world_.alive(cell.body)) world_.destroyBody(cell.body);
    cells_.clear();
    byCell_.clear();
    // With no terrain remembered, the next update() sees a mismatch and indexes afresh.
    terrain_ = nullptr;
}

void TreeColliders::index(const TerrainComponent& terrain) {
    clear();
    terrain_ = &terrain;
    treeVersion_ = terrain.treeVersion();
    surfaceVersion_ = terrain.surfaceVersion();
    // Rounded up so the last strip has a cell too: 1000 m / 24 gives 42 columns. At least one
    // keeps the clamps below valid for a terrain of size 0.
    columns_ = std::max(1, int(std::ceil(terrain.size.x / kCellSize)));
    rows_ = std::max(1, int(std::ceil(terrain.size.z / kCellSize)));
    std::vector<bool> solid(terrain.treePrototypes.size());
    for (size_t i = 0; i < solid.size(); ++i) {
        Trunk t{};
        solid[i] = trunkOf(terrain.treePrototypes[i], t);
    }
    const std::vector<host::TreeRecord>& trees = terrain.trees();
    for (uint32_t i = 0; i < trees.size(); ++i) {
        const host::TreeRecord& t = trees[i];
        if (t.prototypeIndex < 0 || size_t(t.prototypeIndex) >= solid.size() || !solid[size_t(t.prototypeIndex)])
            continue;
        // Positions are fractions of the terrain's size: 0.30 of 200 m is 60 m, so column 2. The
        // clamp puts a tree on the far edge into the last cell.
        const int c = std::clamp(int(t.position.x * terrain.size.x / kCellSize), 0, columns_ - 1);
        const int r = std::clamp(int(t.position.z * terrain.size.z / kCellSize), 0, rows_ - 1);
        byCell_[keyOf(c, r)].push_back(i);
    }
}

// Relies on index() having left out trees with a bad prototype index or no trunk, so neither is
// checked again here.
void TreeColliders::build(const TerrainComponent& terrain, int64_t key, Cell& cell) {
    const auto found = byCell_.find(key);
    if (found == byCell_.end()) return; // an empty cell is remembered, with no body
    const std::vector<host::TreeRecord>& trees = terrain.trees();
    physics::BodyDesc body;
    body.name = "trees of " + terrain.object().name();
    body.motion = physics::Motion::Static;
    body.position = terrain.corner();
    body.layer = terrain.object().layer();
    // Body and cylinders carry the terrain object's id, so a ray that hits a trunk reports the
    // terrain.
    body.user = physics::PhysicsService::tag(terrain.object().id());
    body.colliders.reserve(found->second.size());
    for (uint32_t i : found->second) {
        const host::TreeRecord& t = trees[i];
        Trunk trunk;
        trunkOf(terrain.treePrototypes[size_t(t.prototypeIndex)], trunk);
        const float x = t.position.x * terrain.size.x, z = t.position.z * terrain.size.z;
        // The lower limit on both scales keeps a cylinder from vanishing at a scale of zero or
        // less.
        const float height = trunk.height * std::max(t.heightScale, 0.1f);
        physics::ColliderDesc c;
        c.shape = physics::ShapeKind::Cylinder;
        c.radius = trunk.radius * std::max(t.widthScale, 0.1f);
        c.height = height;
        // Relative to the terrain's corner, where the body sits; half the height lifts the
        // cylinder's foot onto the surface.
        c.center = {x, terrain.localHeight(x, z) + height * 0.5f, z};
        c.friction = 0.5f;
        c.user = body.user;
        body.colliders.push_back(c);
    }
    cell.body = world_.createBody(body);
    cell.trunks = int(body.colliders.size());
}

void TreeColliders::update(TerrainComponent& terrain, const std::vector<host::Vec3>& interest, float dt) {
    if (terrain_ != &terrain || treeVersion_ != terrain.treeVersion() ||
        surfaceVersion_ != terrain.surfaceVersion())
        index(terrain);
    // Every cell ages before the points are looked at, so a cell wanted in this step ends it at 0.
    for (auto& [key, cell] : cells_)
        cell.idle += dt;
    const host::Vec3 corner = terrain.corner();
    for (const host::Vec3& p : interest) {
        const float x = p.x - corner.x, z = p.z - corner.z;
        if (!std::isfinite(x) || !std::isfinite(z)) continue;
        // A point at x = 60 reaches from 46 to 74, so columns 1 to 3. One further than kReach
        // outside the terrain gives an empty range and no cells.
        const int c0 = std::max(0, int(std::floor((x - kReach) / kCellSize)));
        const int c1 = std::min(columns_ - 1, int(std::floor((x + kReach) / kCellSize)));
        const int r0 = std::max(0, int(std::floor((z - kReach) / kCellSize)));
        const int r1 = std::min(rows_ - 1, int(std::floor((z + kReach) / kCellSize)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const int64_t key = keyOf(c, r);
                auto [at, fresh] = cells_.try_emplace(key);
                at->second.idle = 0;
                if (fresh) build(terrain, key, at->second);
            }
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it->second.idle <= kLinger) {
            ++it;
            continue;
        }
        if (world_.alive(it->second.body)) world_.destroyBody(it->second.body);
        it = cells_.erase(it);
    }
}

} // namespace engine::terrain
