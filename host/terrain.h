// What the game sees of the terrain: the scene's active terrain, its place and size, its tree
// records and its drawing and level-of-detail settings; and the application's quality levels.
// Served by engine/terrain. Empty handles behave as host/handle.h says.
#pragma once

#include <string>
#include <vector>

#include "host/handle.h"
#include "host/object.h"
#include "host/types.h"

namespace host {

// One tree standing on a terrain. The terrain draws it from its prototype; the record itself is
// plain data, read and written as a whole list.
struct TreeRecord {
    // Normalised to the terrain: 0..1 along each of its size axes x, y (height) and z, from the
    // terrain's corner at its object's position.
    Vec3 position;
    float widthScale = 1;
    float heightScale = 1;
    float rotation = 0;             // about the vertical, radians
    Rgba color{1, 1, 1, 1};         // tints the prototype's colours
    Rgba lightmapColor{1, 1, 1, 1}; // darkens a tree that stands in shade
    int32_t prototypeIndex = 0;     // into the terrain's tree prototypes
    constexpr bool operator==(const TreeRecord&) const = default;
};

// A terrain component on some object. Its object's world position is the terrain's corner; the
// surface spans size().x along +x and size().z along +z, its heights 0..size().y above that.
struct Terrain : ComponentHandle<Terrain> {
    static constexpr const char* kKind = "Terrain";
    bool empty() const;
    Object object() const;

    Vec3 position() const; // the terrain object's world position
    Vec3 size() const;     // of its data: width, height range, length, in metres
    // The surface height (world y) below a world point; the terrain's base height outside it.
    float heightAt(Vec3 world) const;

    // The whole list, in order, without a copy: valid until the list is next replaced or the
    // terrain goes (an empty list for an empty handle). Replacing it redraws the trees from the
    // next frame on; a record whose prototype does not exist is kept but not drawn (one warning
    // per terrain).
    const std::vector<TreeRecord>& treeRecords() const;
    void setTreeRecords(std::vector<TreeRecord> records) const;
    // Hands the terrain's records over, leaving it none until they are set back: a change to a
    // million trees then costs no copy of them.
    std::vector<TreeRecord> takeTreeRecords() const;
    int treePrototypeCount() const;

    // Drawing distances, in metres from the camera.
    float treeDistance() const; // beyond it no tree is drawn
    void setTreeDistance(float metres) const;
    float billboardDistance() const; // beyond it trees are flat billboards
    void setBillboardDistance(float metres) const;
    float treeCrossFadeLength() const; // over which a tree blends from mesh to billboard
    void setTreeCrossFadeLength(float metres) const;
    int treeMaximumFullDetail() const; // at most this many trees drawn as meshes at once
    void setTreeMaximumFullDetail(int count) const;
    float detailDistance() const; // beyond it no grass is drawn
    void setDetailDistance(float metres) const;
    // The surface mesh: the largest height error allowed on screen, in pixels (larger is
    // coarser), and the finest level left out (0 draws the full resolution, 1 skips it).
    float heightmapPixelError() const;
    void setHeightmapPixelError(float pixels) const;
    int heightmapMaximumLod() const;
    void setHeightmapMaximumLod(int level) const;
    float baseMapDistance() const; // beyond it the low-resolution composite colours
    void setBaseMapDistance(float metres) const;
};

namespace terrain {
// The scene's active terrain: the first enabled terrain of an active object, or an empty handle.
Terrain active();
// The terrain component on this object, or an empty handle.
Terrain terrainOf(Object o);
} // namespace terrain

// The application's quality levels, listed in assets/config/quality.yaml (0 is the fastest).
// The level in use is host::app::qualityLevel(): the command line's --quality, else the one the
// player chose (kept in the user's settings file in the data folder, never in the progress
// store), else the level the device is suited to.
namespace quality {
int count();
std::string name(int level); // "" outside the list
// Makes `level` the one in use from now on and keeps it in the user's settings; a level outside
// the list is logged and ignored. What was drawn under the old level is not redone: components
// that read the level at their start follow at the next scene load.
void choose(int level);
} // namespace quality

} // namespace host
