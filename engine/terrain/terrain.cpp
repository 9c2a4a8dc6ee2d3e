/*
 * Builds a terrain's ground from an image or from hill settings, and keeps the road mask, tree
 * records and heightfield collider that go with it. Creation registers the component with the
 * terrain service and builds once, in a fixed order, because the trees and the collider read
 * heights the road has already changed. Later edits replace the surface or the tree list and raise
 * a version counter; surface edits also refresh the collider, and tree edits tell the service to
 * drop its trunks. Heights are stored as fractions of the vertical size and become metres when
 * read.
 */
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "engine/physics/components.h"
#include "engine/terrain/drawing.h"
#include "engine/terrain/service.h"
#include "host/services.h"

namespace engine::terrain {

namespace {

// A heightmap named by a scene must stay inside the assets folder: no absolute paths and no
// climbing out with "..", whatever the scene file says.
bool insideAssets(const std::filesystem::path& relative) {
    // The root name is tested separately because on Windows a path such as "C:map.png" names a
    // drive without being absolute.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    // Compares whole path parts, so "maps/../x.png" is refused while a file named "a..b.png"
    // passes.
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

// Shortest distance from a point to a chain of segments. For the segment (0,0) to (10,0), the
// point (4,3) projects to t = 0.4 and gives 3, while (12,0) is clamped to the end and gives 2.
// With fewer than two points the result stays at 1e30.
float distanceToLine(const std::vector<host::Vec2>& line, host::Vec2 q) {
    float best = 1e30f;
    for (size_t i = 1; i < line.size(); ++i) {
        const host::Vec2 a = line[i - 1], d = line[i] - a;
        // The lower bound avoids a division by zero when two neighbouring points coincide.
        const float len2 = std::max(d.x * d.x + d.y * d.y, 1e-12f);
        const float t = std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / len2, 0.0f, 1.0f);
        best = std::min(best, (a + d * t - q).length());
    }
    return best;
}

} // namespace

// Constructor and destructor are defined here because the header only declares TerrainDrawing, and
// the unique_ptr needs the complete type to delete it.
TerrainComponent::TerrainComponent() = default;
TerrainComponent::~TerrainComponent() = default;

// Made on first use, so a terrain that is never drawn or released needs no drawing data.
TerrainDrawing& TerrainComponent::drawing() {
    if (!drawing_) drawing_ = std::make_unique<TerrainDrawing>(*this);
    return *drawing_;
}

host::Vec3 TerrainComponent::corner() const {
    return transform().position();
}

// Turns metres into a fraction of the side before sampling: x = 125 on a 500 m side samples at
// 0.25. A map value of 0.5 with a 60 m range then gives 30 m.
float TerrainComponent::localHeight(float x, float z) const {
    if (map_.empty()) return 0;
    return map_.sample(size.x > 0 ? x / size.x : 0, size.z > 0 ? z / size.z : 0) * size.y;
}

// Takes the height difference between points one grid step to either side on each axis. Ground
// rising one metre per metre along x gives (-1, 1, 0) before normalising, which slopeDegrees reads
// as 45 degrees.
host::Vec3 TerrainComponent::localNormal(float x, float z) const {
    if (map_.empty()) return host::Vec3::up();
    const float dx = size.x / float(map_.resolution - 1), dz = size.z / float(map_.resolution - 1);
    const float hx = localHeight(x + dx, z) - localHeight(x - dx, z);
    const float hz = localHeight(x, z + dz) - localHeight(x, z - dz);
    return host::Vec3(-hx / (2 * dx), 1, -hz / (2 * dz)).normalized();
}

float TerrainComponent::slopeDegrees(float x, float z) const {
    // Rounding can leave y slightly above 1, where acos would return NaN.
    return std::acos(std::clamp(localNormal(x, z).y, -1.0f, 1.0f)) * host::kRadToDeg;
}

void TerrainComponent::onCreated() {
    if (TerrainService* s = engine::currentService<TerrainService>()) s->add(this);
    build();
}

void TerrainComponent::build() {
    const std::string who = "Terrain on '" + object().name() + "'";
    // The finite checks are needed as well because NaN fails every comparison and would pass the
    // range tests.
    if (size.x <= 0 || size.z <= 0 || size.y < 0 || !std::isfinite(size.x) || !std::isfinite(size.y) ||
        !std::isfinite(size.z)) {
        host::log::error(
            who + ": size must be positive in x and z and not negative in y; using 500 × 60 × 500", object());
        size = {500, 60, 500};
    }
    map_ = {};
    if (!heightmap.empty()) {
        Engine* e = Engine::current();
        const std::filesystem::path rel(heightmap);
        std::string error;
        if (!insideAssets(rel))
            error = "heightmap '" + heightmap + "' must be a path inside the assets folder";
        else if (!loadHeightmap(((e ? e->assets() : std::filesystem::path()) / rel).string(), map_, error))
            map_ = {};
        if (!error.empty()) {
            // Name the file as the scene wrote it, not the machine's full path.
            const std::string full = ((e ? e->assets() : std::filesystem::path()) / rel).string();
            for (size_t at = error.find(full); at != std::string::npos; at = error.find(full))
                error.replace(at, full.size(), heightmap);
            host::log::error(who + ": " + error + "; the terrain is flat", object());
            // At least two samples per side, since the grid spacing is divided by resolution - 1.
            map_ = flatHeightmap(std::clamp(resolution, 2, 4097));
        }
    } else {
        HillSettings h;
        h.resolution = std::clamp(resolution, 2, 4097);
        // A negative seed wraps to a large unsigned value, so it still gives a repeatable map.
        h.seed = uint32_t(seed);
        h.hillSize = hillSize;
        h.octaves = octaves;
        h.roughness = roughness;
        h.baseHeight = baseHeight;
        h.edgeRise = edgeRise;
        map_ = generateHills(h);
    }
    roadMask_.clear();
    if (road.size() >= 2) {
        std::vector<host::Vec2> line;
        // The road is given in metres but carved in fractions of the sides: (250, 100) on 500 ×
        // 500 becomes (0.5, 0.2).
        for (host::Vec2 p : road)
            line.push_back({p.x / size.x, p.y / size.z});
        const float side = std::max(size.x, size.z);
        roadMask_ = carveRoad(map_, line, roadWidth / side, roadShoulder / side);
    }
    ++surfaceVersion_;
    // Must follow the carving, so that trees stand at the heights of the finished ground.
    scatterTrees();
    checkPrototypes();
    if (collider) addCollider();
}

void TerrainComponent::press(Heightmap map, const std::vector<float>& covered) {
    // Compared before the move below, which overwrites the old resolution.
    const bool sameGrid = map.resolution == map_.resolution;
    map_ = std::move(map);
    const size_t n = map_.heights.size();
    // A mask made for another grid has no matching samples, so it starts again from zero.
    if (!sameGrid || roadMask_.size() != n) roadMask_.assign(n, 0.0f);
    // An empty or wrongly sized cover is skipped: the surface still changes, but the mask and
    // trees stay.
    if (covered.size() == n) {
        for (size_t i = 0; i < n; ++i)
            roadMask_[i] = std::max(roadMask_[i], covered[i]);
        // Trees scattered before the piece came do not stand in it.
        const int res = map_.resolution;
        std::vector<host::TreeRecord> kept;
        kept.reserve(trees_.size());
        for (const host::TreeRecord& t : trees_) {
            // Finds the nearest sample to the tree: with 257 samples, 0.5 becomes index 128. The
            // clamp keeps positions outside 0 to 1 within the arrays.
            const int x = std::clamp(int(std::lround(t.position.x * float(res - 1))), 0, res - 1);
            const int z = std::clamp(int(std::lround(t.position.z * float(res - 1))), 0, res - 1);
            if (covered[size_t(z) * size_t(res) + size_t(x)] <= 0.05f) kept.push_back(t);
        }
        // The list is replaced only if a tree was removed, which spares the trunks and the drawing
        // caches a needless rebuild.
        if (kept.size() != trees_.size()) setTrees(std::move(kept));
    }
    ++surfaceVersion_;
    updateCollider();
}

void TerrainComponent::setHeightmap(Heightmap map) {
    map_ = std::move(map);
    roadMask_.clear();
    ++surfaceVersion_;
    updateCollider();
}

void TerrainComponent::updateCollider() {
    // The collider is looked up by id each time; if there is none, or the component is of another
    // type, nothing is done.
    if (auto* hf =
            dynamic_cast<engine::physics::CollisionHeightfield*>(host::detail::componentById(collider_))) {
        std::vector<float> h(map_.heights.size());
        for (size_t i = 0; i < h.size(); ++i)
            h[i] = map_.heights[i] * size.y;
        const float sx = size.x / float(map_.resolution - 1), sz = size.z / float(map_.resolution - 1);
        hf->setHeights(map_.resolution, map_.resolution, sx, sz, std::move(h));
    }
}

void TerrainComponent::scatterTrees() {
    trees_.clear();
    const int prototypes = int(treePrototypes.size());
    // A fixed seed and local generator make the same settings give the same trees on each build
    // with the same standard library.
    std::mt19937 rng{uint32_t(treeSeed)};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Accepts the two scales in either order.
    const float lo = std::min(treeMinScale, treeMaxScale), hi = std::max(treeMinScale, treeMaxScale);
    int placed = 0;
    // Ground that does not suit a tree is skipped; the tries are bounded so a steep map cannot
    // keep the loader spinning.
    for (long tries = 0; placed < treeCount && prototypes > 0 && tries < long(treeCount) * 20; ++tries) {
        const float u = unit(rng), v = unit(rng);
        const float x = u * size.x, z = v * size.z;
        // All the random values are drawn before any test can reject the spot, so a refused try
        // uses up as many as an accepted one and later candidates do not shift.
        const float pick = unit(rng), scale = lo + (hi - lo) * unit(rng), turn = unit(rng), tint = unit(rng);
        if (slopeDegrees(x, z) > treeMaxSlope) continue;
        const float h = localHeight(x, z);
        // With a 60 m range and a snow height of 0.85, trees stop above 51 m. A flat terrain skips
        // the test, as the division would be by zero.
        if (size.y > 0 && h / size.y > snowHeight) continue;
        // Measured from the road's centre line: a width of 8 and a clearance of 6 keep 10 m free
        // on each side.
        if (road.size() >= 2 && distanceToLine(road, {x, z}) < roadWidth * 0.5f + treeRoadClearance) continue;
        host::TreeRecord r;
        r.position = {u, size.y > 0 ? h / size.y : 0, v};
        r.heightScale = scale;
        r.widthScale = scale * (0.85f + 0.3f * tint);
        r.rotation = turn * 6.2831853f;
        const float shade = 0.85f + 0.3f * tint;
        r.color = {shade, shade, 0.9f + 0.1f * tint, 1};
        // Scales the pick to an index: 0.7 with two prototypes gives 1. The upper limit covers a
        // pick that rounds up to 1.
        r.prototypeIndex = std::min(int(pick * float(prototypes)), prototypes - 1);
        trees_.push_back(r);
        ++placed;
    }
    // Hand-placed trees skip the slope, snow and road tests and do not count towards treeCount.
    for (size_t i = 0; i < treePositions.size(); ++i) {
        host::TreeRecord r;
        const host::Vec3 p = treePositions[i];
        r.position = {p.x, size.y > 0 ? localHeight(p.x * size.x, p.z * size.z) / size.y : 0, p.z};
        // Positions beyond the end of the index list use prototype 0.
        r.prototypeIndex = i < treePrototypeIndices.size() ? treePrototypeIndices[i] : 0;
        trees_.push_back(r);
    }
    ++treeVersion_;
}

// Moves the list out without copying and leaves the terrain with no trees until setTrees hands a
// list back. The service drops the trunks first, so none outlasts its record.
std::vector<host::TreeRecord> TerrainComponent::takeTrees() {
    if (TerrainService* s = engine::currentService<TerrainService>()) s->treesChanged(this);
    ++treeVersion_;
    std::vector<host::TreeRecord> out;
    out.swap(trees_);
    return out;
}

void TerrainComponent::setTrees(std::vector<host::TreeRecord> trees) {
    if (TerrainService* s = engine::currentService<TerrainService>()) s->treesChanged(this);
    trees_ = std::move(trees);
    ++treeVersion_;
    checkPrototypes();
}

// Warns at the first bad record and then stays silent for the life of this component, so repeated
// edits do not flood the log. With two prototypes, both -1 and 2 are out of range.
void TerrainComponent::checkPrototypes() {
    if (warnedPrototype_) return;
    const int count = int(treePrototypes.size());
    for (size_t i = 0; i < trees_.size(); ++i) {
        const int p = trees_[i].prototypeIndex;
        if (p >= 0 && p < count) continue;
        warnedPrototype_ = true;
        host::log::warning("Terrain on '" + object().name() + "': tree record " + std::to_string(i) +
                           " has prototype index " + std::to_string(p) + ", but the terrain has " +
                           std::to_string(count) + " tree prototype" + (count == 1 ? "" : "s") +
                           "; trees with a missing prototype are not drawn");
        return;
    }
}

void TerrainComponent::addCollider() {
    Engine* e = Engine::current();
    if (!e || map_.empty()) return;
    auto* hf = new engine::physics::CollisionHeightfield();
    hf->samplesX = map_.resolution;
    hf->samplesZ = map_.resolution;
    hf->spacingX = size.x / float(map_.resolution - 1);
    hf->spacingZ = size.z / float(map_.resolution - 1);
    // The collider gets its own copy in metres, so later changes to the map reach it only through
    // updateCollider.
    hf->heights.resize(map_.heights.size());
    for (size_t i = 0; i < hf->heights.size(); ++i)
        hf->heights[i] = map_.heights[i] * size.y;
    host::Component* c = e->world().attach(
        object().id(), hf, host::hooksOf<engine::physics::CollisionHeightfield>(), false, true);
    // An id is kept rather than a pointer, and stays empty if attaching fails.
    collider_ = c ? c->id() : host::Id{};
}

TerrainComponent* activeTerrain() {
    TerrainService* s = engine::currentService<TerrainService>();
    return s ? s->active() : nullptr;
}

} // namespace engine::terrain
