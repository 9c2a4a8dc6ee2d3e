// The terrain component: a height grid with its place and size, colours by height and slope, a
// heightfield collider, tree prototypes and tree records, grass, and the drawing distances and
// level-of-detail settings that the quality presets write. One terrain is active per scene.
//
// The surface is generated when the scene is built: from the heightmap file when one is named
// (a 16-bit greyscale square PNG under assets/), else from the hill settings; then the road is
// pressed in, the trees are scattered (or taken from the scene's explicit list) and a
// CollisionHeightfield is added to the object so the ground is solid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/terrain/heightmap.h"
#include "host/component.h"
#include "host/terrain.h"
#include "host/types.h"

namespace engine::terrain {

class TerrainDrawing;

class TerrainComponent : public host::Component {
  public:
    TerrainComponent();
    ~TerrainComponent() override;

    // --- the surface --------------------------------------------------------------------------
    host::Vec3 size{500, 60, 500}; // width (x), height range (y), length (z), metres
    std::string heightmap;         // file under assets/; empty: generated from the settings below
    int32_t resolution = 257;      // samples per side of a generated map
    int32_t seed = 1;
    float hillSize = 0.25f; // the widest hills, as a fraction of the side
    int32_t octaves = 5;
    float roughness = 0.5f;
    float baseHeight = 0.1f;      // the lowest land, as a fraction of the height range
    float edgeRise = 0.3f;        // how far the rim of the map climbs
    std::vector<host::Vec2> road; // points of a road, metres from the terrain's corner (x, z)
    float roadWidth = 8;          // metres
    float roadShoulder = 10;      // metres over which the road eases into the land

    // --- colours by height and slope -----------------------------------------------------------
    host::Rgba grassColor{0.30f, 0.47f, 0.17f, 1};
    host::Rgba dryGrassColor{0.55f, 0.55f, 0.25f, 1};
    host::Rgba dirtColor{0.45f, 0.36f, 0.25f, 1};
    host::Rgba rockColor{0.47f, 0.45f, 0.42f, 1};
    host::Rgba snowColor{0.93f, 0.94f, 0.97f, 1};
    host::Rgba roadColor{0.36f, 0.33f, 0.30f, 1};
    float rockSlope = 32;     // degrees: steeper ground shows rock
    float snowHeight = 0.85f; // fraction of the height range above which flat ground is snow

    // --- trees ------------------------------------------------------------------------------
    // Built-in shapes: "pine", "broadleaf", "bush".
    std::vector<std::string> treePrototypes{"pine", "broadleaf"};
    int32_t treeCount = 0; // scattered at start where the ground suits a tree
    int32_t treeSeed = 1;
    float treeMaxSlope = 28; // degrees
    float treeMinScale = 0.8f;
    float treeMaxScale = 1.3f;
    float treeRoadClearance = 6; // metres kept free beside the road
    // Trees placed by hand, normalised positions (y is ignored: trees stand on the ground), and
    // their prototypes; added after the scattered ones.
    std::vector<host::Vec3> treePositions;
    std::vector<int32_t> treePrototypeIndices;

    // --- grass ------------------------------------------------------------------------------
    float grassDensity = 0;   // tufts per square metre where grass grows
    float grassMaxSlope = 25; // degrees
    host::Rgba grassTuftColor{0.36f, 0.55f, 0.2f, 1};

    // --- drawing distances and level of detail (what the quality presets set) -----------------
    float treeDistance = 2000;
    float treeBillboardDistance = 50;
    float treeCrossFadeLength = 5;
    int32_t treeMaximumFullDetail = 50;
    float detailDistance = 80;
    float heightmapPixelError = 5;
    int32_t heightmapMaximumLod = 0;
    float basemapDistance = 1000;
    bool collider = true; // adds the heightfield collider

    void onCreated() override;

    // --- what the engine and the host read ----------------------------------------------------
    const Heightmap& map() const { return map_; }
    const std::vector<float>& roadMask() const { return roadMask_; }
    host::Vec3 corner() const; // the object's world position
    // Terrain-local height in metres at (x, z) metres from the corner; clamped to the map.
    float localHeight(float x, float z) const;
    host::Vec3 localNormal(float x, float z) const;
    float slopeDegrees(float x, float z) const;

    const std::vector<host::TreeRecord>& trees() const { return trees_; }
    std::vector<host::TreeRecord> takeTrees();
    void setTrees(std::vector<host::TreeRecord> trees);
    // Bumped on every change of the tree list, so the drawing knows to rebuild its caches.
    uint64_t treeVersion() const { return treeVersion_; }

    // Replaces the surface (tests, tools): heights 0..1, resolution² samples.
    void setHeightmap(Heightmap map);
    // The surface pressed by a piece laid on the land (a road, a basin): the new heights, and
    // per sample how much of it the piece now covers (0..1, empty for none). Covered ground keeps
    // its road mask, so no grass grows through the piece and no tree stands in it.
    void press(Heightmap map, const std::vector<float>& covered);
    uint64_t surfaceVersion() const { return surfaceVersion_; }

    TerrainDrawing& drawing();

  private:
    void build();
    void scatterTrees();
    void checkPrototypes();
    void addCollider();
    void updateCollider();

    Heightmap map_;
    std::vector<float> roadMask_;
    std::vector<host::TreeRecord> trees_;
    uint64_t treeVersion_ = 1;
    uint64_t surfaceVersion_ = 1;
    bool warnedPrototype_ = false;
    host::Id collider_;
    std::unique_ptr<TerrainDrawing> drawing_;
};

// The scene's active terrain component, or nullptr.
TerrainComponent* activeTerrain();

} // namespace engine::terrain
