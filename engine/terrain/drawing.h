// What the terrain draws each frame for one camera: the surface in chunks at a level of detail
// chosen by the on-screen height error, trees as meshes near the camera and billboards beyond,
// cross-fading between the two, and grass within the detail distance. Everything goes to the
// renderer as draw items: every tree of one prototype is one instanced draw, its billboards
// another, and all grass one more.
//
// The work is split from the GPU: meshes are made through a MeshStore (the renderer, or a
// counter in tests and benchmarks), so culling can be timed and checked without a window.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine::terrain {

class TerrainComponent;

using Frustum = std::array<glm::vec4, 6>;

class MeshStore {
  public:
    virtual ~MeshStore() = default;
    virtual render::MeshId add(const render::MeshData& data) = 0;
    virtual void remove(render::MeshId id) = 0;
};

// The camera the terrain is drawn for.
struct TerrainView {
    glm::vec3 position{0};
    glm::mat4 viewProjection{1};
    // Screen pixels per unit of (size / distance): the viewport's height over 2·tan(fov / 2).
    float pixelsPerUnit = 500;
    // Other cameras drawing the same frame (a minimap): what any of them sees is kept, while
    // distances, levels of detail and the tree limit follow the camera above.
    std::vector<glm::mat4> alsoSeenBy;
};

struct TerrainDrawCounts {
    int chunks = 0;
    int baseMapChunks = 0;
    int meshTrees = 0;      // drawn as meshes (fading ones included)
    int billboardTrees = 0; // drawn as billboards (fading ones included)
    int fadingTrees = 0;
    int grass = 0;
    std::array<int, 8> chunksAtLod{};
};

// Built-in tree shapes.
render::MeshData treeMesh(const std::string& shape);
render::MeshData treeBillboard(const std::string& shape);
render::MeshData grassTuft();

class TerrainDrawing {
  public:
    explicit TerrainDrawing(TerrainComponent& terrain);
    ~TerrainDrawing();

    // Appends the frame's items for `view` to `out`, making meshes through `store` the first
    // time they are needed.
    void collect(const TerrainView& view, MeshStore& store, std::vector<render::DrawItem>& out);
    // Frees every mesh made through `store` (the scene is going, or the surface changed).
    void release(MeshStore& store);
    const TerrainDrawCounts& counts() const { return counts_; }

    // The level of detail for a chunk whose nearest point is `distance` away: the coarsest
    // level whose height error stays within the pixel error on screen, never finer than the
    // maximum LOD setting allows.
    int chooseLod(int chunk, float distance, float pixelsPerUnit) const;
    int chunkCount() const { return int(chunks_.size()); }
    int lodCount() const { return lods_; }
    float chunkError(int chunk, int lod) const { return chunks_[size_t(chunk)].error[size_t(lod)]; }

  private:
    struct Chunk {
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;    // sample range, inclusive
        glm::vec3 boundsMin{0}, boundsMax{0};  // terrain-local
        std::array<float, 8> error{};          // metres, per level
        std::array<render::MeshId, 16> mesh{}; // [level * 2 + base map]
    };
    struct TreeCache {
        glm::vec3 position;
        float width, height, yaw;
        glm::vec4 colour;
        int prototype;
    };
    struct GrassPatch {
        std::vector<glm::mat4> models;
        std::vector<glm::vec4> colours;
        int lastUsed = 0;
    };

    void buildSurface();
    void buildTrees();
    glm::vec4 groundColour(int x, int z, bool detail) const;
    render::MeshData chunkMesh(const Chunk& c, int lod, bool base) const;
    void collectSurface(const TerrainView& view, const std::vector<Frustum>& planes, MeshStore& store,
                        std::vector<render::DrawItem>& out);
    void collectTrees(const TerrainView& view, const std::vector<Frustum>& planes, MeshStore& store,
                      std::vector<render::DrawItem>& out);
    void collectGrass(const TerrainView& view, const std::vector<Frustum>& planes, MeshStore& store,
                      std::vector<render::DrawItem>& out);
    GrassPatch& patch(int px, int pz);

    TerrainComponent& terrain_;
    uint64_t surfaceVersion_ = 0, treeVersion_ = 0;
    int chunkQuads_ = 64;
    int lods_ = 1;
    std::vector<Chunk> chunks_;
    std::vector<glm::vec4> baseMap_; // the composite colours, one per block of samples
    int baseMapSize_ = 0, baseMapBlock_ = 8;

    std::vector<TreeCache> trees_;
    // Trees sorted into square cells so a frame only looks at the cells in reach.
    float cellSize_ = 64;
    int cellsX_ = 0, cellsZ_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<render::MeshId> treeMeshes_, billboardMeshes_;
    render::MeshId grassMesh_ = 0;
    std::unordered_map<int64_t, GrassPatch> grass_;
    int frame_ = 0;
    std::vector<std::pair<float, uint32_t>> near_; // scratch: trees within mesh range
    std::vector<render::MeshId> made_;             // every mesh made, for release()
    TerrainDrawCounts counts_;
};

// The six planes of a view-projection matrix, (normal, distance) with the inside positive.
Frustum viewPlanes(const glm::mat4& viewProjection);
bool sphereVisible(const Frustum& planes, glm::vec3 centre, float radius);
// Inside any of the frustums.
bool sphereVisible(const std::vector<Frustum>& frustums, glm::vec3 centre, float radius);

} // namespace engine::terrain
