// The shapes of the track pieces, made on the CPU so that they can be checked without a GPU:
// a road swept along a smooth path through its control points, and the boxes, wedges and strips
// the other pieces are made of. Every shape carries its colours per vertex, so one piece is one
// mesh and one draw.
#pragma once

#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace engine::track {

// Collects flat-shaded faces with their colours into one mesh.
class ShapeBuilder {
  public:
    // A face a, b, c, d, counter-clockwise seen from the side it faces.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour);
    // A box: `centre`, three unit axes and the half sizes along them.
    void box(glm::vec3 centre, glm::vec3 ax, glm::vec3 ay, glm::vec3 az, glm::vec3 half, glm::vec4 colour);
    // A level box (axes are the world's, turned by `yawDegrees` about y).
    void box(glm::vec3 centre, glm::vec3 half, glm::vec4 colour, float yawDegrees = 0);
    size_t indexCount() const { return mesh_.indices.size(); }
    void reserve(size_t quads);
    // The mesh, its vertices moved by `toLocal` (world to the piece's own axes), bounds filled in.
    render::MeshData finish(const glm::mat4& toLocal = glm::mat4(1));

  private:
    render::MeshData mesh_;
};

// One station of a road's path, every `step` metres or so.
struct RoadSample {
    glm::vec3 centre;  // on the surface, on the centre line
    glm::vec3 forward; // unit, along the path (climbs with it)
    glm::vec3 right;   // unit, across the surface (tilted by the banking)
    glm::vec3 up;      // unit, the surface's normal
    float along = 0;   // metres from the first point
    float bank = 0;    // degrees
};

// A smooth path through the points (Catmull-Rom, ends continued straight), sampled at about
// `step` metres. `bankDegrees` gives each point's banking (a positive angle lowers the right edge),
// eased between points; missing entries are 0. Needs at least two distinct points.
std::vector<RoadSample> sampleRoad(const std::vector<glm::vec3>& points, const std::vector<float>& bankDegrees,
                                   float step);

// The fewest stations that keep the road's centre line and both of its edges (at `reach` to each
// side) within `tolerance` metres of the full path, and no two more than `longest` apart: a
// straight needs few, a tight banked bend many.
std::vector<RoadSample> simplifyRoad(const std::vector<RoadSample>& path, float reach, float tolerance,
                                     float longest);

struct RoadStyle {
    float width = 8;         // the driven surface, edge to edge
    float kerbWidth = 0.6f;  // 0: no kerbs
    float kerbHeight = 0.1f; // at the kerb's outer edge
    float barrierHeight = 0; // 0: no barriers
    float barrierOffset = 0.5f; // from the kerb's outer edge to the barrier's inner face
    bool bridge = false;        // a deck with an underside and pillars, instead of a skirt into the ground
    float deckThickness = 0.8f;
    float skirt = 0.8f;         // how far the sides of a road on the ground reach down into it
    float pillarSpacing = 16;   // metres between a bridge's pillars; 0: none
    bool markings = false;      // a dashed centre line and solid edge lines
    glm::vec4 asphalt{0.23f, 0.23f, 0.25f, 1};
    glm::vec4 marking{0.93f, 0.93f, 0.88f, 1};
    glm::vec4 kerbA{0.78f, 0.12f, 0.1f, 1};
    glm::vec4 kerbB{0.93f, 0.93f, 0.9f, 1};
    glm::vec4 barrier{0.78f, 0.78f, 0.76f, 1};
    glm::vec4 side{0.42f, 0.36f, 0.3f, 1};     // a road's skirt, or a bridge's deck edge
    glm::vec4 concrete{0.62f, 0.61f, 0.58f, 1};
};

// Half the width the road takes up, kerbs and barriers included.
float roadOuterHalfWidth(const RoadStyle& style);

// The road's surface, kerbs, barriers and (for a bridge) deck and pillars, in world axes.
// `groundBelow` answers the ground's height under a world point, for the pillars' feet.
// `solidOnly` leaves out what is only paint: the lane markings' strips become one face of the
// same surface, which is what a collider needs (a third of the triangles for a marked road).
void buildRoad(ShapeBuilder& out, const std::vector<RoadSample>& path, const RoadStyle& style,
               const std::function<float(glm::vec3)>& groundBelow, bool solidOnly = false);

} // namespace engine::track
