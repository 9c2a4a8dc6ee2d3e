// host/terrain.h, served by the terrain components of the running engine.
#include <cmath>

#include "engine/terrain/service.h"
#include "engine/terrain/terrain.h"
#include "engine/world/handle_access.h"
#include "engine/world/world.h"
#include "host/terrain.h"

namespace host {

using engine::terrain::TerrainComponent;

namespace {

// Looks the component up anew for each call, so no pointer is kept between calls. A null result
// means there is no terrain behind the handle, and the callers then answer a neutral value or do
// nothing. `op` words the attempted action; empty() and object() pass null instead.
TerrainComponent* get(Id id, const char* op) {
    return engine::componentAt<TerrainComponent>(id, "terrain", op);
}

// A setting written by code: a value that is not a finite number is reported and left alone,
// so one bad preset cannot blank the terrain.
bool finite(float v, const char* what, TerrainComponent& t) {
    if (std::isfinite(v)) return true;
    log::error("Terrain on '" + t.object().name() + "': " + what + " must be a finite number", t.object());
    return false;
}

} // namespace

bool Terrain::empty() const { return !get(id, nullptr); }
Object Terrain::object() const { return engine::objectOf(get(id, nullptr)); }
// This is the terrain's corner, the origin that heightAt() measures from.
Vec3 Terrain::position() const {
    auto* t = get(id, "read its position");
    return t ? t->corner() : Vec3();
}
Vec3 Terrain::size() const {
    auto* t = get(id, "read its size");
    return t ? t->size : Vec3();
}
// Moves the point into the terrain's own space, then lifts the answer back to world height;
// world.y plays no part. With the corner at (-500, 10, -500), x = -480 becomes 20, and a local
// height of 35 gives 45.
float Terrain::heightAt(Vec3 world) const {
    auto* t = get(id, "read its height");
    if (!t) return 0;
    const Vec3 c = t->corner();
    return c.y + t->localHeight(world.x - c.x, world.z - c.z);
}
const std::vector<TreeRecord>& Terrain::treeRecords() const {
    // The method answers a reference, so the empty list must outlive the call; a local one would
    // leave the caller with a dangling reference.
    static const std::vector<TreeRecord> none;
    auto* t = get(id, "read its trees");
    return t ? t->trees() : none;
}
std::vector<TreeRecord> Terrain::takeTreeRecords() const {
    auto* t = get(id, "hand over its trees");
    return t ? t->takeTrees() : std::vector<TreeRecord>{};
}
void Terrain::setTreeRecords(std::vector<TreeRecord> records) const {
    if (auto* t = get(id, "replace its trees")) t->setTrees(std::move(records));
}
int Terrain::treePrototypeCount() const {
    auto* t = get(id, "count its tree prototypes");
    return t ? int(t->treePrototypes.size()) : 0;
}

// `what` must be a string literal, because it is joined to "read its " and "set its " at compile
// time. The setter tests for a terrain before calling finite(), which needs one to name in its
// message. NaN or infinity leaves the old value in place.
#define GW_TERRAIN_FLOAT(getter, setter, member, what)                                                       \
    float Terrain::getter() const {                                                                          \
        auto* t = get(id, "read its " what);                                                                 \
        return t ? t->member : 0.0f;                                                                         \
    }                                                                                                        \
    void Terrain::setter(float v) const {                                                                    \
        if (auto* t = get(id, "set its " what); t && finite(v, what, *t)) t->member = v;                     \
    }
// Needs no finite() test, since an int has no NaN or infinity.
#define GW_TERRAIN_INT(getter, setter, member, what)                                                         \
    int Terrain::getter() const {                                                                            \
        auto* t = get(id, "read its " what);                                                                 \
        return t ? int(t->member) : 0;                                                                       \
    }                                                                                                        \
    void Terrain::setter(int v) const {                                                                      \
        if (auto* t = get(id, "set its " what)) t->member = v;                                               \
    }

// The handle's name and the component's field may differ, as with billboardDistance and
// treeBillboardDistance, so the member is given separately. These lines take no semicolon because
// each expands to two complete function definitions.
GW_TERRAIN_FLOAT(treeDistance, setTreeDistance, treeDistance, "tree distance")
GW_TERRAIN_FLOAT(billboardDistance, setBillboardDistance, treeBillboardDistance, "billboard distance")
GW_TERRAIN_FLOAT(treeCrossFadeLength, setTreeCrossFadeLength, treeCrossFadeLength, "cross-fade length")
GW_TERRAIN_INT(treeMaximumFullDetail, setTreeMaximumFullDetail, treeMaximumFullDetail,
               "full-detail tree limit")
GW_TERRAIN_FLOAT(detailDistance, setDetailDistance, detailDistance, "detail distance")
GW_TERRAIN_FLOAT(heightmapPixelError, setHeightmapPixelError, heightmapPixelError, "height-map pixel error")
GW_TERRAIN_INT(heightmapMaximumLod, setHeightmapMaximumLod, heightmapMaximumLod, "height-map maximum LOD")
GW_TERRAIN_FLOAT(baseMapDistance, setBaseMapDistance, basemapDistance, "base-map distance")

#undef GW_TERRAIN_FLOAT
#undef GW_TERRAIN_INT

namespace terrain {
// Hands out the id rather than the pointer, so every later call goes through get() again. With no
// active terrain the handle is a default one.
Terrain active() {
    TerrainComponent* t = engine::terrain::activeTerrain();
    return t ? Terrain{t->id()} : Terrain{};
}
Terrain terrainOf(Object o) { return engine::handleOn<Terrain, TerrainComponent>(o); }
} // namespace terrain

} // namespace host
