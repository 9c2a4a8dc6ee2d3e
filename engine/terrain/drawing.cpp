/*
 * Turns a terrain into draw items each frame: ground chunks at a chosen level of detail, trees as
 * meshes or flat pictures, and tufts of grass. The entry point is collect, which rebuilds cached
 * data when the terrain's version numbers differ, then runs the surface, tree and grass passes
 * with one shared set of frustums. Meshes are made on first need, handed to the MeshStore and
 * noted in made_, which release uses to give them back. Scatter comes from hashes of integer
 * coordinates, so the same terrain gives the same result whenever a cache is rebuilt.
 */
#include "engine/terrain/drawing.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/install.h"
#include "engine/terrain/terrain.h"

namespace engine::terrain {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGrassPatch = 8; // metres per side of a cell of grass

glm::vec4 rgba(host::Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

// The lower bound on b - a keeps equal edges from dividing by zero; the curve then becomes a hard
// step at a.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / std::max(b - a, 1e-6f), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Depends on its arguments alone, so a grass patch or chunk that is built again comes out the
// same. Different salts give unrelated values at one coordinate pair.
uint32_t hash3(int x, int z, uint32_t salt) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// Uses the low 24 bits, which a float holds exactly. Both 0 and 1 can come out, so scaled results
// include their upper limit.
float unit(uint32_t h) {
    return float(h & 0xffffffu) / float(0xffffff);
}

// Mesh building with colours; each triangle is wound so that it faces `outward`.
struct Shape {
    render::MeshData m;
    // Appends to vertices and colours together, so one index serves both. The push can move the
    // arrays, so references into them do not survive a call.
    uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec4 c) {
        m.vertices.push_back({p, n});
        m.colours.push_back(c);
        return uint32_t(m.vertices.size() - 1);
    }
    // Only the sign of the dot product counts, so outward may be a rough direction of any length.
    // Exchanging b and c reverses the winding without touching the vertices.
    void tri(uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
        const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Emits the triangle in both windings for surfaces seen from either side. The two faces share
    // vertices, and therefore normals and colours.
    void both(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c, a, c, b}); }
    // A ring surface about y from (radius, y) at the bottom to (radius, y) at the top.
    void lathe(float r0, float y0, float r1, float y1, int segments, glm::vec4 c0, glm::vec4 c1) {
        // The profile runs along (r1 - r0, y1 - y0), and this is its perpendicular pointing away
        // from the axis. For a cone from radius 2.4 at 1.8 to 0.02 at 5.0 it is (3.2, 2.38)
        // normalised, about (0.80, 0.60), so the side faces out and somewhat up.
        const glm::vec2 side = glm::normalize(glm::vec2(y1 - y0, r0 - r1));
        const uint32_t base = uint32_t(m.vertices.size());
        // The loop runs to segments inclusive, which repeats the first column at the end. The
        // index loop below can then use a + 2 and a + 3 without wrapping: 8 segments give 18
        // vertices and 16 triangles.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments), ca = std::cos(a), sa = std::sin(a);
            const glm::vec3 n(ca * side.x, side.y, sa * side.x);
            vertex({ca * r0, y0, sa * r0}, n, c0);
            vertex({ca * r1, y1, sa * r1}, n, c1);
        }
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + uint32_t(s) * 2;
            const float mid = 2 * kPi * (float(s) + 0.5f) / float(segments);
            // Taken at the middle of the segment, where it points away from the axis for both
            // triangles of the quad.
            const glm::vec3 out(std::cos(mid), 0.3f, std::sin(mid));
            tri(a, a + 1, a + 2, out);
            tri(a + 1, a + 3, a + 2, out);
        }
    }
    // A fan around a centre vertex, with the first rim point repeated to close it. The normal also
    // serves as the outward direction, so up decides which side is the front.
    void disc(float r, float y, int segments, glm::vec4 c, bool up) {
        const glm::vec3 n(0, up ? 1 : -1, 0);
        const uint32_t centre = vertex({0, y, 0}, n, c);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            vertex({std::cos(a) * r, y, std::sin(a) * r}, n, c);
        }
        for (int s = 0; s < segments; ++s)
            tri(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s), n);
    }
    // A lumpy ball: a sphere of rings whose radius wobbles a little.
    void ball(glm::vec3 centre, glm::vec3 radii, int rings, int segments, glm::vec4 dark, glm::vec4 light,
              uint32_t salt) {
        const uint32_t base = uint32_t(m.vertices.size());
        for (int r = 0; r <= rings; ++r) {
            // Ring 0 is the bottom of the ball, since cv runs from -1 to 1. The colour blend below
            // relies on this to put dark underneath and light on top.
            const float v = kPi * float(r) / float(rings), sv = std::sin(v), cv = -std::cos(v);
            for (int s = 0; s <= segments; ++s) {
                const float a = 2 * kPi * float(s) / float(segments);
                // Taking s modulo segments gives the repeated seam column the same radius as
                // column 0; without it the ball would split open there. The radius factor lies
                // between 0.88 and 1.12.
                const float wobble = 0.88f + 0.24f * unit(hash3(r, s % segments, salt));
                const glm::vec3 n(std::cos(a) * sv, cv, std::sin(a) * sv);
                // All vertices of a pole ring share one place, so they must share one radius too;
                // separate wobbles would pull the pole apart into a spike.
                const float k = (r == 0 || r == rings) ? 1.0f : wobble;
                const glm::vec4 col = dark + (light - dark) * (0.5f + 0.5f * cv);
                // Dividing by the radii gives the normal of the smooth ellipsoid, as a squashed
                // ball needs. The wobble is left out of it, so lumps change the outline but not
                // the shading.
                vertex(centre + n * radii * k, glm::normalize(n / radii), col);
            }
        }
        const uint32_t row = uint32_t(segments + 1);
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const uint32_t a = base + uint32_t(r) * row + uint32_t(s);
                // The sum of the offsets of two opposite corners from the centre points out
                // through the middle of the quad, which suits both of its triangles.
                const glm::vec3 out =
                    m.vertices[a].position - centre + m.vertices[a + row + 1].position - centre;
                tri(a, a + 1, a + row + 1, out);
                tri(a, a + row + 1, a + row, out);
            }
    }
    // Computes the bounds from all vertices and moves the mesh out, so the Shape is spent
    // afterwards. With no vertices the bounds keep the values they had.
    render::MeshData finish() {
        if (!m.vertices.empty()) {
            m.boundsMin = m.boundsMax = m.vertices[0].position;
            for (const render::Vertex& v : m.vertices) {
                m.boundsMin = glm::min(m.boundsMin, v.position);
                m.boundsMax = glm::max(m.boundsMax, v.position);
            }
        }
        return std::move(m);
    }
};

const glm::vec4 kBark{0.36f, 0.25f, 0.16f, 1};
const glm::vec4 kNeedles{0.13f, 0.30f, 0.16f, 1}, kNeedlesLight{0.20f, 0.40f, 0.20f, 1};
const glm::vec4 kLeaves{0.22f, 0.40f, 0.13f, 1}, kLeavesLight{0.38f, 0.56f, 0.20f, 1};
const glm::vec4 kBush{0.25f, 0.38f, 0.14f, 1}, kBushLight{0.36f, 0.50f, 0.19f, 1};

} // namespace

// Builds the full tree standing on y = 0, in metres before the tree's own scales apply. A name
// other than "broadleaf" or "bush" gives the pine, so an unknown shape still yields a mesh.
render::MeshData treeMesh(const std::string& shape) {
    Shape s;
    if (shape == "broadleaf") {
        s.lathe(0.32f, 0, 0.22f, 4.2f, 8, kBark, kBark);
        s.ball({0, 6.2f, 0}, {3.0f, 2.6f, 3.0f}, 6, 10, kLeaves, kLeavesLight, 11);
        s.ball({0.9f, 7.6f, 0.5f}, {1.8f, 1.5f, 1.8f}, 5, 8, kLeaves, kLeavesLight, 12);
    } else if (shape == "bush") {
        s.ball({0, 0.9f, 0}, {1.5f, 1.1f, 1.5f}, 5, 9, kBush, kBushLight, 13);
    } else { // pine
        s.lathe(0.25f, 0, 0.18f, 2.6f, 8, kBark, kBark);
        // Each row is base radius, base height and top height. The tiers overlap, the second
        // starting at 4.2 below the first's top at 5.0, so no bare gap shows between them.
        const float rings[3][3] = {{2.4f, 1.8f, 5.0f}, {1.9f, 4.2f, 7.6f}, {1.3f, 6.6f, 10.0f}};
        for (const auto& r : rings) {
            s.lathe(r[0], r[1], 0.02f, r[2], 10, kNeedles, kNeedlesLight);
            // Closes the underside of the cone, which would otherwise be open when seen from
            // below.
            s.disc(r[0], r[1], 10, kNeedles * 0.8f, false);
        }
    }
    return s.finish();
}

// Shape names are matched as in treeMesh, with the pine as the fallback, and the sizes follow that
// mesh closely. Change both together, or trees will jump in outline where mesh and picture
// cross-fade.
render::MeshData treeBillboard(const std::string& shape) {
    // A flat picture of the tree in the x-y plane, seen from -z; drawn from both sides and turned
    // toward the camera each frame. Its normals lean up so it takes the light like a crown does.
    Shape s;
    // The same normal is given to the whole upright picture. It leans toward -z, the side that
    // collectTrees turns to the camera.
    const glm::vec3 n = glm::normalize(glm::vec3(0, 0.6f, -1));
    auto quad = [&](float x0, float y0, float x1, float y1, glm::vec4 lo, glm::vec4 hi) {
        const uint32_t a = s.vertex({x0, y0, 0}, n, lo), b = s.vertex({x1, y0, 0}, n, lo);
        const uint32_t c = s.vertex({x1, y1, 0}, n, hi), d = s.vertex({x0, y1, 0}, n, hi);
        s.both(a, b, c);
        s.both(a, c, d);
    };
    auto blob = [&](float cx, float cy, float rx, float ry, glm::vec4 dark, glm::vec4 light) {
        const uint32_t c = s.vertex({cx, cy, 0}, n, (dark + light) * 0.5f);
        const int k = 12;
        // Thirteen rim points for twelve slices, the last on top of the first, so the index c + 2
        // + i stays valid at i = 11. The sine of the angle also drives the shade from dark below
        // to light above.
        for (int i = 0; i <= k; ++i) {
            const float a = 2 * kPi * float(i) / float(k);
            const float y = std::sin(a);
            s.vertex({cx + std::cos(a) * rx, cy + y * ry, 0}, n, dark + (light - dark) * (0.5f + 0.5f * y));
        }
        for (int i = 0; i < k; ++i)
            s.both(c, c + 1 + uint32_t(i), c + 2 + uint32_t(i));
    };
    // A flat crown lying at its middle height, so a map camera looking straight down still sees
    // the tree where the upright picture shows only its edge.
    auto canopy = [&](float y, float r, glm::vec4 c) {
        const glm::vec3 up(0, 1, 0);
        const uint32_t centre = s.vertex({0, y, 0}, up, c);
        const int k = 10;
        for (int i = 0; i <= k; ++i) {
            const float a = 2 * kPi * float(i) / float(k);
            s.vertex({std::cos(a) * r, y, std::sin(a) * r}, up, c);
        }
        // Only its top face: seen from below it would hang in the picture as a dark slab.
        for (int i = 0; i < k; ++i)
            s.tri(centre, centre + 1 + uint32_t(i), centre + 2 + uint32_t(i), up);
    };
    if (shape == "broadleaf") {
        quad(-0.28f, 0, 0.28f, 4.2f, kBark, kBark);
        canopy(6.4f, 2.8f, kLeavesLight);
        blob(0, 6.2f, 3.0f, 2.6f, kLeaves, kLeavesLight);
        blob(0.8f, 7.6f, 1.8f, 1.5f, kLeaves, kLeavesLight);
    } else if (shape == "bush") {
        canopy(1.0f, 1.4f, kBushLight);
        blob(0, 0.9f, 1.5f, 1.1f, kBush, kBushLight);
    } else {
        quad(-0.22f, 0, 0.22f, 2.6f, kBark, kBark);
        canopy(3.0f, 2.2f, kNeedlesLight);
        // The same tiers as the pine in treeMesh, each drawn as one flat triangle from its base
        // corners to its top.
        const float rings[3][3] = {{2.4f, 1.8f, 5.0f}, {1.9f, 4.2f, 7.6f}, {1.3f, 6.6f, 10.0f}};
        for (const auto& r : rings) {
            const uint32_t a = s.vertex({-r[0], r[1], 0}, n, kNeedles),
                           b = s.vertex({r[0], r[1], 0}, n, kNeedles);
            const uint32_t c = s.vertex({0, r[2], 0}, n, kNeedlesLight);
            s.both(a, b, c);
        }
    }
    return s.finish();
}

render::MeshData grassTuft() {
    // A clump of thin blades leaning outward, dark at the root and light at the tip.
    Shape s;
    const glm::vec4 root{0.55f, 0.6f, 0.5f, 1}, tip{1.15f, 1.15f, 1.0f, 1};
    for (int i = 0; i < 7; ++i) {
        // Seven blades stand about 0.90 radians apart and the jitter adds at most 0.4, so
        // neighbours keep their order and the clump stays spread around the circle.
        const float a = 2 * kPi * float(i) / 7.0f + 0.4f * unit(hash3(i, 3, 7));
        const float lean = 0.12f + 0.15f * unit(hash3(i, 5, 7));
        const float h = 0.45f + 0.3f * unit(hash3(i, 9, 7));
        // The side vector is dir turned a quarter circle in the ground plane, so the 7 cm wide
        // root of a blade lies across the direction it leans in.
        const glm::vec3 dir(std::cos(a), 0, std::sin(a)), side(-dir.z, 0, dir.x);
        const glm::vec3 base = dir * 0.06f;
        // Mostly up with a little of the lean, so the blades are lit much like the ground under
        // them; both faces of a blade use it.
        const glm::vec3 n = glm::normalize(glm::vec3(0, 1, 0) + dir * 0.5f);
        const uint32_t p = s.vertex(base - side * 0.035f, n, root),
                       q = s.vertex(base + side * 0.035f, n, root);
        const uint32_t t = s.vertex(base + dir * lean + glm::vec3(0, h, 0), n, tip);
        s.both(p, q, t);
    }
    return s.finish();
}

// A clip-space point is inside when -w <= x <= w, and likewise for y and z. Each bound is a sum or
// difference of two matrix rows, and the transpose makes rows reachable as columns. The planes
// point inward.
Frustum viewPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& q : p)
        q /= std::max(glm::length(glm::vec3(q)), 1e-12f);
    return p;
}

// Rejects a sphere only when it lies wholly behind one plane. A sphere beyond a corner of the
// frustum can still pass, which costs a draw but never hides something visible.
bool sphereVisible(const Frustum& planes, glm::vec3 c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// Passes when at least one view sees the sphere. An empty list lets nothing through.
bool sphereVisible(const std::vector<Frustum>& frustums, glm::vec3 c, float r) {
    for (const Frustum& f : frustums)
        if (sphereVisible(f, c, r)) return true;
    return false;
}

TerrainDrawing::TerrainDrawing(TerrainComponent& terrain) : terrain_(terrain) {}
// No store is at hand here, so meshes still held in made_ are not removed by destruction; release
// has to be called for that.
TerrainDrawing::~TerrainDrawing() = default;

// Must get the store that collect was given, since the ids belong to it. Zeroed chunk slots and
// emptied mesh lists make the next collect create the meshes again, and zeroed versions differ
// from any non-zero terrain version, which forces the rebuild. Grass patches may stay because they
// hold transforms and colours, not mesh ids.
void TerrainDrawing::release(MeshStore& store) {
    for (render::MeshId id : made_)
        store.remove(id);
    made_.clear();
    for (Chunk& c : chunks_)
        c.mesh.fill(0);
    treeMeshes_.clear();
    billboardMeshes_.clear();
    grassMesh_ = 0;
    surfaceVersion_ = treeVersion_ = 0;
}

// Takes sample indices from 0 to resolution - 1, not metres. The layers are blended in order, dry
// grass, earth, rock, snow and road, so a later one covers the earlier ones.
glm::vec4 TerrainDrawing::groundColour(int x, int z, bool detail) const {
    const TerrainComponent& t = terrain_;
    const Heightmap& map = t.map();
    const int n = map.resolution;
    const float step = t.size.x / float(n - 1);
    const float lx = float(x) * step, lz = float(z) * t.size.z / float(n - 1);
    const float slope = t.slopeDegrees(lx, lz);
    const float h = map.at(x, z);
    // Broad patches of dry grass and bare earth, from noise on a 40-sample and a 13-sample grid.
    auto noise = [&](int cell, uint32_t salt) {
        const float fx = float(x) / float(cell), fz = float(z) / float(cell);
        const int ix = int(fx), iz = int(fz);
        const float tx = fx - float(ix), tz = fz - float(iz);
        const float a = unit(hash3(ix, iz, salt)), b = unit(hash3(ix + 1, iz, salt));
        const float c = unit(hash3(ix, iz + 1, salt)), d = unit(hash3(ix + 1, iz + 1, salt));
        return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
    };
    glm::vec4 c = rgba(t.grassColor);
    c = glm::mix(c, rgba(t.dryGrassColor), smoothstep(0.45f, 0.75f, noise(40, 1)));
    c = glm::mix(c, rgba(t.dirtColor), smoothstep(0.62f, 0.8f, noise(13, 2)) * 0.8f);
    // Rock comes in over 12 degrees around rockSlope: with 40 it starts at 34 and is full at 46.
    c = glm::mix(c, rgba(t.rockColor), smoothstep(t.rockSlope - 6, t.rockSlope + 6, slope));
    // Snow needs both height and a gentle slope. The height test uses the raw map sample, so
    // snowHeight is a fraction of size.y, and with a rockSlope of 40 snow thins out between 40 and
    // 55 degrees.
    c = glm::mix(c, rgba(t.snowColor),
                 smoothstep(t.snowHeight - 0.03f, t.snowHeight + 0.03f, h) *
                     (1 - smoothstep(t.rockSlope, t.rockSlope + 15, slope)));
    const auto& road = t.roadMask();
    // The mask has one weight per height sample, stored row by row in z. It is applied after snow,
    // so roads stay visible on snowy ground.
    if (!road.empty()) c = glm::mix(c, rgba(t.roadColor), road[size_t(z) * size_t(n) + size_t(x)]);
    if (detail) {
        // Close up, every sample differs a little from its neighbours, as real ground does.
        const float j = 0.92f + 0.16f * unit(hash3(x, z, 3));
        c = glm::vec4(glm::vec3(c) * j, 1);
    }
    c.a = 1;
    return c;
}

// Recreates the chunk list and base map from the height map. Clearing chunks_ drops the mesh ids
// in it, so collect gives those meshes back to the store beforehand. An empty map leaves no
// chunks, and the surface pass then draws nothing.
void TerrainDrawing::buildSurface() {
    const Heightmap& map = terrain_.map();
    chunks_.clear();
    baseMap_.clear();
    if (map.empty()) return;
    const int quads = map.resolution - 1;
    chunkQuads_ = std::min(64, quads);
    lods_ = 1;
    // Adds levels while the coarsest still has at least 4 quads along a side. A chunk of 64 quads
    // gets 5 levels with steps of 1, 2, 4, 8 and 16 samples; one of 16 quads gets 3.
    while (lods_ < 5 && (chunkQuads_ >> lods_) >= 4)
        ++lods_;
    const float sx = terrain_.size.x / float(quads), sz = terrain_.size.z / float(quads),
                sy = terrain_.size.y;
    for (int z0 = 0; z0 < quads; z0 += chunkQuads_)
        for (int x0 = 0; x0 < quads; x0 += chunkQuads_) {
            Chunk c;
            c.x0 = x0;
            c.z0 = z0;
            // The last chunk in a row may be narrower: 99 quads give chunks 0 to 64 and 64 to 99.
            // Neighbours share their border samples, so at equal levels their edges meet exactly.
            c.x1 = std::min(x0 + chunkQuads_, quads);
            c.z1 = std::min(z0 + chunkQuads_, quads);
            float lo = 1e9f, hi = -1e9f;
            for (int z = c.z0; z <= c.z1; ++z)
                for (int x = c.x0; x <= c.x1; ++x) {
                    lo = std::min(lo, map.at(x, z));
                    hi = std::max(hi, map.at(x, z));
                }
            // Bounds are relative to the terrain's corner; collectSurface adds the corner when it
            // culls and measures distance.
            c.boundsMin = {float(c.x0) * sx, lo * sy, float(c.z0) * sz};
            c.boundsMax = {float(c.x1) * sx, hi * sy, float(c.z1) * sz};
            // The error of each level: the furthest any full-resolution sample lies from the
            // surface that level draws, in metres; never less than the finer level's.
            for (int l = 1; l < lods_; ++l) {
                const int s = 1 << l;
                // Starting from the finer level's error keeps the errors from falling as levels
                // get coarser, which lets chooseLod stop at the first level that passes.
                float e = c.error[size_t(l - 1)];
                for (int z = c.z0; z <= c.z1; ++z)
                    for (int x = c.x0; x <= c.x1; ++x) {
                        // Finds the coarse grid line at or before the sample, and hx the next one,
                        // cut at the chunk's end. With a step of 4, the sample at offset 6 lies
                        // between 4 and 8, so tx is 0.5. On the chunk's last line both can
                        // coincide, hence the zero weight.
                        const int gx = c.x0 + std::min((x - c.x0) / s * s, c.x1 - c.x0);
                        const int gz = c.z0 + std::min((z - c.z0) / s * s, c.z1 - c.z0);
                        const int hx = std::min(gx + s, c.x1), hz = std::min(gz + s, c.z1);
                        const float tx = hx > gx ? float(x - gx) / float(hx - gx) : 0;
                        const float tz = hz > gz ? float(z - gz) / float(hz - gz) : 0;
                        const float a = map.at(gx, gz) + (map.at(hx, gz) - map.at(gx, gz)) * tx;
                        const float b = map.at(gx, hz) + (map.at(hx, hz) - map.at(gx, hz)) * tx;
                        e = std::max(e, std::fabs(a + (b - a) * tz - map.at(x, z)) * sy);
                    }
                c.error[size_t(l)] = e;
            }
            chunks_.push_back(c);
        }
    // The base map: the ground's colours averaged over blocks of 8 × 8 samples.
    baseMapSize_ = quads / baseMapBlock_ + 1;
    baseMap_.assign(size_t(baseMapSize_) * size_t(baseMapSize_), glm::vec4(0));
    for (int bz = 0; bz < baseMapSize_; ++bz)
        for (int bx = 0; bx < baseMapSize_; ++bx) {
            glm::vec4 sum(0);
            int count = 0;
            // The block is centred on sample bz * baseMapBlock_, which is where chunkMesh expects
            // the entry to lie. Taking every second sample gives offsets -4, -2, 0, 2 and 4 for a
            // block of 8, or 25 colours per entry. Clamping repeats border samples at the
            // terrain's edge.
            for (int z = bz * baseMapBlock_ - baseMapBlock_ / 2; z <= bz * baseMapBlock_ + baseMapBlock_ / 2;
                 z += 2)
                for (int x = bx * baseMapBlock_ - baseMapBlock_ / 2;
                     x <= bx * baseMapBlock_ + baseMapBlock_ / 2; x += 2) {
                    sum += groundColour(std::clamp(x, 0, quads), std::clamp(z, 0, quads), false);
                    ++count;
                }
            baseMap_[size_t(bz) * size_t(baseMapSize_) + size_t(bx)] = sum / float(count);
        }
}

// Builds one chunk at a step of 1 << lod samples, in positions relative to the terrain's corner.
// With base set, colours are read from the averaged base map and not worked out per sample;
// buildSurface must have run first.
render::MeshData TerrainDrawing::chunkMesh(const Chunk& c, int lod, bool base) const {
    const Heightmap& map = terrain_.map();
    const int quads = map.resolution - 1;
    const float sx = terrain_.size.x / float(quads), sz = terrain_.size.z / float(quads),
                sy = terrain_.size.y;
    const int s = 1 << lod;
    std::vector<int> xs, zs;
    for (int x = c.x0; x < c.x1; x += s)
        xs.push_back(x);
    // The chunk's end is added whatever the step, so the mesh reaches its neighbour. From 64 to 99
    // in steps of 16 the columns are 64, 80, 96 and 99.
    xs.push_back(c.x1);
    for (int z = c.z0; z < c.z1; z += s)
        zs.push_back(z);
    zs.push_back(c.z1);
    auto colourAt = [&](int x, int z) {
        if (!base) return groundColour(x, z, true);
        const float fx = float(x) / float(baseMapBlock_), fz = float(z) / float(baseMapBlock_);
        // Holding the index at the second last entry keeps ix + 1 inside the row. At x = 512 with
        // blocks of 8, ix is 63 and tx is 1, which reads the last entry exactly.
        const int ix = std::min(int(fx), baseMapSize_ - 2), iz = std::min(int(fz), baseMapSize_ - 2);
        const float tx = fx - float(ix), tz = fz - float(iz);
        auto at = [&](int i, int k) { return baseMap_[size_t(k) * size_t(baseMapSize_) + size_t(i)]; };
        return glm::mix(glm::mix(at(ix, iz), at(ix + 1, iz), tx),
                        glm::mix(at(ix, iz + 1), at(ix + 1, iz + 1), tx), tz);
    };
    Shape m;
    const int nx = int(xs.size()), nz = int(zs.size());
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            const int x = xs[size_t(i)], z = zs[size_t(k)];
            const float lx = float(x) * sx, lz = float(z) * sz;
            // The normal is asked of the terrain at this point and not derived from the coarse
            // triangles, so a shared border vertex is shaded alike in chunks of different levels.
            const host::Vec3 n = terrain_.localNormal(lx, lz);
            m.vertex({lx, map.at(x, z) * sy, lz}, {n.x, n.y, n.z}, colourAt(x, z));
        }
    auto idx = [&](int i, int k) { return uint32_t(k * nx + i); };
    for (int k = 0; k + 1 < nz; ++k)
        for (int i = 0; i + 1 < nx; ++i) {
            m.tri(idx(i, k), idx(i, k + 1), idx(i + 1, k), {0, 1, 0});
            m.tri(idx(i + 1, k), idx(i, k + 1), idx(i + 1, k + 1), {0, 1, 0});
        }
    // Skirts: a strip hanging below each edge hides the cracks where neighbours differ in level.
    const float drop = c.error[size_t(lod)] + 1.0f;
    auto skirt = [&](std::vector<uint32_t> edge) {
        for (size_t e = 0; e + 1 < edge.size(); ++e) {
            // These are copies on purpose: the vertex calls below can reallocate the arrays, which
            // would leave references dangling.
            const render::Vertex a = m.m.vertices[edge[e]], b = m.m.vertices[edge[e + 1]];
            const glm::vec4 ca = m.m.colours[edge[e]], cb = m.m.colours[edge[e + 1]];
            const uint32_t a2 = m.vertex(a.position - glm::vec3(0, drop, 0), a.normal, ca);
            const uint32_t b2 = m.vertex(b.position - glm::vec3(0, drop, 0), b.normal, cb);
            // The strip is emitted in both windings because a crack can be looked into from either
            // chunk's side.
            m.both(edge[e], edge[e + 1], b2);
            m.both(edge[e], b2, a2);
        }
    };
    // The border indices are gathered along the four sides, z start, z end, x start and x end,
    // before skirt appends vertices. Appending leaves the earlier indices valid.
    std::vector<uint32_t> e0, e1, e2, e3;
    for (int i = 0; i < nx; ++i) {
        e0.push_back(idx(i, 0));
        e1.push_back(idx(i, nz - 1));
    }
    for (int k = 0; k < nz; ++k) {
        e2.push_back(idx(0, k));
        e3.push_back(idx(nx - 1, k));
    }
    for (auto* e : {&e0, &e1, &e2, &e3})
        skirt(*e);
    return m.finish();
}

// Picks the coarsest level whose error, seen from this distance, covers no more than
// heightmapPixelError pixels. An error of 0.5 m at 1000 pixels per unit is 5 pixels from 100 m
// away, but 10 from 50 m. heightmapMaximumLod sets the finest level allowed, which is returned
// untested when no coarser one passes.
int TerrainDrawing::chooseLod(int chunk, float distance, float pixelsPerUnit) const {
    const int finest = std::clamp(int(terrain_.heightmapMaximumLod), 0, lods_ - 1);
    const float d = std::max(distance, 1e-3f);
    // With zero allowed, coarser levels pass only where their error is exactly zero, as on flat
    // ground.
    const float allowed = std::max(terrain_.heightmapPixelError, 0.0f);
    int lod = finest;
    for (int l = lods_ - 1; l > finest; --l)
        if (chunks_[size_t(chunk)].error[size_t(l)] * pixelsPerUnit / d <= allowed) {
            lod = l;
            break;
        }
    return lod;
}

// Rebuilds first, then collects. The surface check comes before the tree check because it resets
// treeVersion_, so that trees are placed again in the same call.
void TerrainDrawing::collect(const TerrainView& view, MeshStore& store, std::vector<render::DrawItem>& out) {
    if (surfaceVersion_ != terrain_.surfaceVersion()) {
        for (Chunk& c : chunks_)
            for (render::MeshId id : c.mesh)
                if (id) {
                    store.remove(id);
                    // The id must leave made_ as well, or release would later remove the same mesh
                    // a second time.
                    std::erase(made_, id);
                }
        buildSurface();
        // Patches store tuft heights and were filtered by slope and road, so they are stale once
        // the surface changes.
        grass_.clear();
        surfaceVersion_ = terrain_.surfaceVersion();
        treeVersion_ = 0; // trees stand on the surface
    }
    if (treeVersion_ != terrain_.treeVersion()) {
        buildTrees();
        treeVersion_ = terrain_.treeVersion();
    }
    ++frame_;
    counts_ = {};
    // The other views only widen what passes culling. Distances and levels of detail are still
    // measured from view.position.
    std::vector<Frustum> planes{viewPlanes(view.viewProjection)};
    for (const glm::mat4& other : view.alsoSeenBy)
        planes.push_back(viewPlanes(other));
    collectSurface(view, planes, store, out);
    collectTrees(view, planes, store, out);
    collectGrass(view, planes, store, out);
}

// Chunks are culled before their mesh is looked up, so a chunk that has not been in view costs no
// mesh building.
void TerrainDrawing::collectSurface(const TerrainView& view, const std::vector<Frustum>& planes,
                                    MeshStore& store, std::vector<render::DrawItem>& out) {
    const glm::vec3 corner = render::toGlm(terrain_.corner());
    const glm::mat4 model = glm::translate(glm::mat4(1), corner);
    const int layer = terrain_.object().layer();
    for (size_t i = 0; i < chunks_.size(); ++i) {
        Chunk& c = chunks_[i];
        const glm::vec3 lo = corner + c.boundsMin, hi = corner + c.boundsMax;
        const glm::vec3 centre = (lo + hi) * 0.5f;
        if (!sphereVisible(planes, centre, glm::length(hi - lo) * 0.5f + c.error[0] + 1)) continue;
        // The nearest point of the box, not its centre, decides the distance, so a large chunk
        // sharpens as soon as its edge is close. Inside the box the distance is 0, which chooseLod
        // raises to a small positive value.
        const glm::vec3 nearest = glm::clamp(view.position, lo, hi);
        const float d = glm::length(view.position - nearest);
        const int lod = chooseLod(int(i), d, view.pixelsPerUnit);
        const bool base = d > terrain_.basemapDistance;
        // Each level has two slots, detailed colours first and base map second, so level 3 with
        // the base map is slot 7. An id of 0 means not built yet; a filled slot is reused until
        // the surface changes or release runs.
        render::MeshId& id = c.mesh[size_t(lod * 2 + (base ? 1 : 0))];
        if (!id) {
            id = store.add(chunkMesh(c, lod, base));
            made_.push_back(id);
        }
        render::DrawItem item;
        item.mesh = id;
        item.model = model;
        item.layer = layer;
        item.castShadows = false;
        item.surface = render::Surface::Ground;
        out.push_back(item);
        counts_.chunks++;
        counts_.chunksAtLod[size_t(lod)]++;
        if (base) counts_.baseMapChunks++;
    }
}

// Turns the terrain's tree records into world-space entries and sorts them into a grid of square
// cells. The cells hold indices into trees_, so the two must always be rebuilt together.
void TerrainDrawing::buildTrees() {
    trees_.clear();
    const int prototypes = int(terrain_.treePrototypes.size());
    const host::Vec3 size = terrain_.size;
    const glm::vec3 corner = render::toGlm(terrain_.corner());
    const auto& records = terrain_.trees();
    trees_.reserve(records.size());
    for (const host::TreeRecord& r : records) {
        // Dropping records with a bad index here lets collectTrees index its mesh lists by
        // prototype without a check of its own.
        if (r.prototypeIndex < 0 || r.prototypeIndex >= prototypes) continue; // warned once by the terrain
        TreeCache t;
        // Record positions are fractions of the terrain's size, so 0.5 in x is the middle of its
        // width.
        t.position = corner + glm::vec3(r.position.x * size.x, r.position.y * size.y, r.position.z * size.z);
        t.width = r.widthScale;
        t.height = r.heightScale;
        t.yaw = r.rotation;
        t.colour = glm::vec4(r.color.r * r.lightmapColor.r, r.color.g * r.lightmapColor.g,
                             r.color.b * r.lightmapColor.b, 1);
        t.prototype = r.prototypeIndex;
        trees_.push_back(t);
    }
    // Rounding up covers a partial last cell, and at least one cell exists even for a tiny
    // terrain.
    cellsX_ = std::max(1, int(std::ceil(size.x / cellSize_)));
    cellsZ_ = std::max(1, int(std::ceil(size.z / cellSize_)));
    cells_.assign(size_t(cellsX_) * size_t(cellsZ_), {});
    for (uint32_t i = 0; i < trees_.size(); ++i) {
        const glm::vec3 local = trees_[i].position - corner;
        // Clamping puts a tree on the far edge into the last cell; without it the index would be
        // one past the row.
        const int cx = std::clamp(int(local.x / cellSize_), 0, cellsX_ - 1);
        const int cz = std::clamp(int(local.z / cellSize_), 0, cellsZ_ - 1);
        cells_[size_t(cz) * size_t(cellsX_) + size_t(cx)].push_back(i);
    }
}

// Sorts trees by distance: beyond treeDistance nothing is drawn, beyond the billboard distance
// plus the fade a picture, and closer a candidate for a full mesh. The candidates wait in near_
// until the full-detail limit has been applied.
void TerrainDrawing::collectTrees(const TerrainView& view, const std::vector<Frustum>& planes,
                                  MeshStore& store, std::vector<render::DrawItem>& out) {
    if (trees_.empty()) return;
    const int prototypes = int(terrain_.treePrototypes.size());
    if (int(treeMeshes_.size()) != prototypes) {
        // Entry k of both lists belongs to prototype k, which is how a tree finds its meshes.
        // Trees of one prototype share them and differ only in model matrix and colour.
        for (const std::string& shape : terrain_.treePrototypes) {
            treeMeshes_.push_back(store.add(treeMesh(shape)));
            billboardMeshes_.push_back(store.add(treeBillboard(shape)));
            made_.push_back(treeMeshes_.back());
            made_.push_back(billboardMeshes_.back());
        }
    }
    const float far = std::max(terrain_.treeDistance, 0.0f);
    const float billboard = std::max(terrain_.treeBillboardDistance, 0.0f);
    const float fade = std::max(terrain_.treeCrossFadeLength, 0.0f);
    const int limit = std::max(int(terrain_.treeMaximumFullDetail), 0);
    const int layer = terrain_.object().layer();
    const glm::vec3 corner = render::toGlm(terrain_.corner());

    auto modelOf = [](const TreeCache& t, float yaw) {
        glm::mat4 m = glm::translate(glm::mat4(1), t.position);
        m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
        return glm::scale(m, glm::vec3(t.width, t.height, t.width));
    };
    auto billboardOf = [&](const TreeCache& t, float alpha, bool dissolve) {
        // Turned about the vertical so that its face looks at the camera.
        const float yaw = std::atan2(view.position.x - t.position.x, view.position.z - t.position.z) + kPi;
        render::DrawItem item;
        item.mesh = billboardMeshes_[size_t(t.prototype)];
        item.model = modelOf(t, yaw);
        item.colour = glm::vec4(glm::vec3(t.colour), alpha);
        item.dissolve = dissolve;
        item.layer = layer;
        item.castShadows = false;
        out.push_back(item);
        counts_.billboardTrees++;
    };
    auto meshOf = [&](const TreeCache& t, float alpha, bool dissolve) {
        render::DrawItem item;
        item.mesh = treeMeshes_[size_t(t.prototype)];
        item.model = modelOf(t, t.yaw);
        item.colour = glm::vec4(glm::vec3(t.colour), alpha);
        item.dissolve = dissolve;
        item.layer = layer;
        out.push_back(item);
        counts_.meshTrees++;
    };

    near_.clear();
    const glm::vec3 local = view.position - corner;
    // Limits the search to cells the view distance can reach. Clamping both ends keeps the indices
    // valid when the camera is off the terrain; the distance test below then discards cells out of
    // reach.
    const int cx0 = std::clamp(int((local.x - far) / cellSize_), 0, cellsX_ - 1);
    const int cx1 = std::clamp(int((local.x + far) / cellSize_), 0, cellsX_ - 1);
    const int cz0 = std::clamp(int((local.z - far) / cellSize_), 0, cellsZ_ - 1);
    const int cz1 = std::clamp(int((local.z + far) / cellSize_), 0, cellsZ_ - 1);
    const float far2 = far * far, meshRange = billboard + fade, meshRange2 = meshRange * meshRange;
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) {
            const auto& cell = cells_[size_t(cz) * size_t(cellsX_) + size_t(cx)];
            if (cell.empty()) continue;
            // The tall box only serves to find the nearest point in x and z. Height is ignored for
            // cells, then counted in the distance of each tree.
            const glm::vec3 lo = corner + glm::vec3(float(cx) * cellSize_, -1e4f, float(cz) * cellSize_);
            const glm::vec3 hi = lo + glm::vec3(cellSize_, 2e4f, cellSize_);
            const glm::vec3 nearest = glm::clamp(view.position, lo, hi);
            const glm::vec2 flat(view.position.x - nearest.x, view.position.z - nearest.z);
            if (glm::dot(flat, flat) > far2) continue;
            for (uint32_t i : cell) {
                const TreeCache& t = trees_[i];
                const glm::vec3 d = t.position - view.position;
                const float d2 = glm::dot(d, d);
                if (d2 >= far2) continue;
                // The meshes are about 10 m tall at scale 1, so a sphere centred 5 m up with a
                // radius of 6 encloses trunk and crown once both are scaled.
                const glm::vec3 centre = t.position + glm::vec3(0, 5 * t.height, 0);
                if (!sphereVisible(planes, centre, 6 * std::max(t.width, t.height))) continue;
                if (d2 < meshRange2)
                    near_.push_back({std::sqrt(d2), i});
                else
                    billboardOf(t, 1, false);
            }
        }
    // Only the nearest trees up to the full-detail limit are meshes; the rest stay billboards.
    if (int(near_.size()) > limit) {
        // A partial sort is enough, as only membership of the nearest limit trees matters, not
        // their order. Pairs compare by distance first and then by index. With 60 candidates and a
        // limit of 50, ten become opaque pictures, even those closer than the billboard distance.
        std::nth_element(near_.begin(), near_.begin() + limit, near_.end());
        for (size_t k = size_t(limit); k < near_.size(); ++k)
            billboardOf(trees_[near_[k].second], 1, false);
        near_.resize(size_t(limit));
    }
    for (const auto& [dist, i] : near_) {
        const TreeCache& t = trees_[i];
        // The test on fade also keeps the division below from seeing a zero length.
        if (dist < billboard || fade <= 0) {
            meshOf(t, 1, false);
            continue;
        }
        // With a billboard distance of 50 and a fade of 5, a tree at 52 m has f = 0.4: the mesh
        // dissolves to 0.6 and the picture to 0.4. Such a tree is counted as mesh, billboard and
        // fading alike.
        const float f = std::clamp((dist - billboard) / fade, 0.0f, 1.0f);
        meshOf(t, 1 - f, true);
        billboardOf(t, f, true);
        counts_.fadingTrees++;
    }
}

// Returns the cached patch or scatters a new one. A patch that ends up with no tufts is cached
// too, so its tests are not repeated each frame. The reference stays good until the entry is
// erased, which collectGrass does only after its loops.
TerrainDrawing::GrassPatch& TerrainDrawing::patch(int px, int pz) {
    // Casting pz to unsigned first stops a negative value from extending its sign over the half
    // that holds px.
    const int64_t key = int64_t(px) << 32 | int64_t(uint32_t(pz));
    auto found = grass_.find(key);
    if (found != grass_.end()) return found->second;
    GrassPatch& g = grass_[key];
    const TerrainComponent& t = terrain_;
    const float expected = std::max(t.grassDensity, 0.0f) * kGrassPatch * kGrassPatch;
    const uint32_t salt = uint32_t(t.seed) * 31u + 17u;
    int count = int(expected);
    // The fraction becomes a chance of one more tuft, which keeps the average density right. A
    // density of 0.33 expects 21.12 tufts in 64 square metres: 21, plus one in about 12% of
    // patches.
    if (unit(hash3(px, pz, salt)) < expected - float(count)) ++count;
    const glm::vec3 corner = render::toGlm(t.corner());
    const glm::vec4 tuft = rgba(t.grassTuftColor);
    const auto& road = t.roadMask();
    const int n = t.map().resolution;
    for (int k = 0; k < count; ++k) {
        // Each tuft takes its own three salts, offsets 1 to 3 from k * 4, so tuft 2 uses 9, 10 and
        // 11. A skipped tuft does not shift the ones after it.
        const float x = (float(px) + unit(hash3(px, pz, salt + uint32_t(k) * 4 + 1))) * kGrassPatch;
        const float z = (float(pz) + unit(hash3(px, pz, salt + uint32_t(k) * 4 + 2))) * kGrassPatch;
        if (x < 0 || z < 0 || x > t.size.x || z > t.size.z) continue;
        if (t.slopeDegrees(x, z) > t.grassMaxSlope) continue;
        const float h = t.localHeight(x, z);
        // Grass ends 0.05 of the terrain's height below the snow line. The check on size.y avoids
        // dividing by zero on a flat terrain.
        if (t.size.y > 0 && h / t.size.y > t.snowHeight - 0.05f) continue;
        if (!road.empty()) {
            // Rounds to the nearest mask sample: on 500 m with 513 samples, x = 100.3 gives 102.7
            // and so sample 103.
            const int sx = std::clamp(int(std::lround(x / t.size.x * float(n - 1))), 0, n - 1);
            const int sz = std::clamp(int(std::lround(z / t.size.z * float(n - 1))), 0, n - 1);
            if (road[size_t(sz) * size_t(n) + size_t(sx)] > 0.05f) continue;
        }
        const float r = unit(hash3(px, pz, salt + uint32_t(k) * 4 + 3));
        const float scale = 0.7f + 0.6f * r;
        // Sunk 5 cm into the ground so that the roots do not float on a slope.
        glm::mat4 m = glm::translate(glm::mat4(1), corner + glm::vec3(x, h - 0.05f, z));
        // One hash value drives both size and turn. Up to 40 radians is more than six full turns,
        // so tufts of similar size still face different ways.
        m = glm::rotate(m, r * 40.0f, glm::vec3(0, 1, 0));
        g.models.push_back(glm::scale(m, glm::vec3(scale)));
        const float shade = 0.8f + 0.35f * unit(hash3(k, px ^ pz, salt));
        g.colours.push_back(glm::vec4(glm::vec3(tuft) * shade, 1));
    }
    return g;
}

// Walks the 8 m patches around the camera, creating them as needed, and draws the tufts within
// detailDistance.
void TerrainDrawing::collectGrass(const TerrainView& view, const std::vector<Frustum>& planes,
                                  MeshStore& store, std::vector<render::DrawItem>& out) {
    const float range = std::max(terrain_.detailDistance, 0.0f);
    if (terrain_.grassDensity <= 0 || range <= 0) return;
    if (!grassMesh_) {
        grassMesh_ = store.add(grassTuft());
        made_.push_back(grassMesh_);
    }
    const glm::vec3 corner = render::toGlm(terrain_.corner());
    const glm::vec3 local = view.position - corner;
    const int layer = terrain_.object().layer();
    const float range2 = range * range;
    // Floor, unlike a plain cast, rounds negative values down. If the camera is so far off that
    // local.x + range is -3, px1 becomes -1 while px0 is 0, and the loop rightly does not run.
    const int px0 = std::max(0, int(std::floor((local.x - range) / kGrassPatch)));
    const int px1 =
        std::min(int(terrain_.size.x / kGrassPatch), int(std::floor((local.x + range) / kGrassPatch)));
    const int pz0 = std::max(0, int(std::floor((local.z - range) / kGrassPatch)));
    const int pz1 =
        std::min(int(terrain_.size.z / kGrassPatch), int(std::floor((local.z + range) / kGrassPatch)));
    for (int pz = pz0; pz <= pz1; ++pz)
        for (int px = px0; px <= px1; ++px) {
            const glm::vec2 lo(float(px) * kGrassPatch, float(pz) * kGrassPatch);
            const glm::vec2 nearest = glm::clamp(glm::vec2(local.x, local.z), lo, lo + kGrassPatch);
            const glm::vec2 flat = glm::vec2(local.x, local.z) - nearest;
            if (glm::dot(flat, flat) > range2) continue;
            const glm::vec2 mid = lo + kGrassPatch * 0.5f;
            const float y = terrain_.localHeight(mid.x, mid.y);
            // Half the diagonal of a patch is about 0.71 of its side; the extra 6 m leaves room
            // for ground that rises or falls away from the middle height and for the blades.
            if (!sphereVisible(planes, corner + glm::vec3(mid.x, y, mid.y), kGrassPatch * 0.71f + 6))
                continue;
            GrassPatch& g = patch(px, pz);
            // Marks the patch as in use for this frame, which is what the clean-up at the end goes
            // by.
            g.lastUsed = frame_;
            for (size_t k = 0; k < g.models.size(); ++k) {
                const glm::vec3 p(g.models[k][3]);
                const glm::vec3 d = p - view.position;
                // The patch test only shows that some part is in range, so each tuft is measured
                // again, this time with height included.
                if (glm::dot(d, d) >= range2) continue;
                render::DrawItem item;
                item.mesh = grassMesh_;
                item.model = g.models[k];
                item.colour = g.colours[k];
                item.layer = layer;
                item.castShadows = false;
                out.push_back(item);
                counts_.grass++;
            }
        }
    // Forget patches left far behind, so a long drive does not keep every patch it passed.
    if (grass_.size() > 4096)
        std::erase_if(grass_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > 120; });
}

} // namespace engine::terrain
