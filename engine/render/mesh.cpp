/*
 * Generates the vertices, normals and triangles of the built-in shapes in memory. makePrimitive
 * picks a shape function, which fills a Builder and ends with finish(), where the bounds are
 * measured and the mesh is moved out. Round shapes turn a profile about y with addLathe and close
 * flat ends with addDisc; the box, plane and quad place their corners directly. A triangle (a, b,
 * c) is ordered so that (b - a) x (c - a) points to its visible side, and new shapes must keep to
 * that.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    uint32_t vertex(glm::vec3 p, glm::vec3 n) {
        m.vertices.push_back({p, n});
        return uint32_t(m.vertices.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // Goes last: it measures the bounds from the final positions and moves the mesh out of the
    // Builder. With no vertices the bounds stay at zero.
    MeshData finish() {
        if (!m.vertices.empty()) {
            m.boundsMin = m.boundsMax = m.vertices[0].position;
            for (const Vertex& v : m.vertices) {
                m.boundsMin = glm::min(m.boundsMin, v.position);
                m.boundsMax = glm::max(m.boundsMax, v.position);
            }
        }
        return std::move(m);
    }
};

// Six separate faces of four vertices, 24 in all, since a corner where three faces meet needs
// three different normals.
void addBox(Builder& b, glm::vec3 half) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (glm::vec3 n : normals) {
        // Two axes in the face, ordered so that u x v points along the normal.
        glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(n, u);
        u = glm::cross(v, n);
        // n, u and v are perpendicular unit axes, so the sum has components of 1 or -1 and `half`
        // scales it to a corner: n = +x, su = -1, sv = 1 and half 0.5 give (0.5, -0.5, 0.5).
        auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * half; };
        uint32_t a = b.vertex(corner(-1, -1), n), c1 = b.vertex(corner(1, -1), n);
        uint32_t c2 = b.vertex(corner(1, 1), n), d = b.vertex(corner(-1, 1), n);
        b.quad(a, c1, c2, d);
    }
}

// A surface of revolution about y from a profile of (radius, y) points, bottom to top, with the
// normals given per point; consecutive equal points split the normal (hard edges).
void addLathe(Builder& b, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
              int segments) {
    const uint32_t base = uint32_t(b.m.vertices.size());
    const int rows = int(profile.size());
    // One column more than there are segments: the last lies on the first, so the strip closes
    // without wrapping its numbers. `segments` must be at least 1, as it divides the angle.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        float c = std::cos(a), sn = std::sin(a);
        for (int r = 0; r < rows; ++r) {
            glm::vec3 p(profile[r].x * sn, profile[r].y, profile[r].x * c);
            glm::vec3 n(normals[r].x * sn, normals[r].y, normals[r].x * c);
            b.vertex(p, glm::normalize(n));
        }
    }
    for (int s = 0; s < segments; ++s)
        for (int r = 0; r + 1 < rows; ++r) {
            if (profile[r] == profile[r + 1]) continue;
            // Vertices are stored column by column: with 2 rows, s = 3 and r = 0 give a = base + 6
            // and c = base + 8, the same row one column on.
            uint32_t a = base + uint32_t(s * rows + r), c = base + uint32_t((s + 1) * rows + r);
            // Walking up the profile and around +y: (a, c, c+1, a+1) faces outward.
            b.quad(a, c, c + 1, a + 1);
        }
}

// The disc has a centre and rim of its own, segments + 2 vertices with one flat normal, so its
// edge against a side wall stays hard. `up` picks both the normal and the winding, which must
// agree.
void addDisc(Builder& b, float radius, float y, bool up, int segments) {
    glm::vec3 n(0, up ? 1.f : -1.f, 0);
    uint32_t centre = b.vertex({0, y, 0}, n);
    uint32_t first = uint32_t(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        b.vertex({radius * std::sin(a), y, radius * std::cos(a)}, n);
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t i = first + uint32_t(s);
        if (up)
            b.tri(centre, i, i + 1);
        else
            b.tri(centre, i + 1, i);
    }
}

// The profile runs from the bottom pole to the top one; 16 rings give 17 points 11.25 degrees
// apart. Normals follow the same directions, with a tiny outward lean at the poles.
MeshData sphere(int rings, int segments) {
    std::vector<glm::vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        float a = -kPi / 2 + kPi * float(r) / float(rings);
        glm::vec2 p(0.5f * std::cos(a), 0.5f * std::sin(a));
        profile.push_back(p);
        normals.push_back(glm::vec2(std::cos(a), std::sin(a)) +
                          glm::vec2(r == 0 || r == rings ? 1e-4f : 0, 0));
    }
    Builder b;
    addLathe(b, profile, normals, segments);
    return b.finish();
}

// The two nine-point arcs are joined end to end, so the quad from (0.5, -0.5) to (0.5, 0.5) is the
// straight wall. Both of those points have normal (1, 0), which shades the joints smoothly.
MeshData capsule(int segments) {
    std::vector<glm::vec2> profile, normals;
    const int cap = 8;
    for (int r = 0; r <= cap; ++r) { // bottom hemisphere, centre at y = -0.5
        float a = -kPi / 2 + (kPi / 2) * float(r) / float(cap);
        profile.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
        normals.push_back(glm::vec2(std::cos(a) + (r == 0 ? 1e-4f : 0), std::sin(a)));
    }
    for (int r = 0; r <= cap; ++r) { // top hemisphere, centre at y = +0.5
        float a = (kPi / 2) * float(r) / float(cap);
        profile.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        normals.push_back(glm::vec2(std::cos(a) + (r == cap ? 1e-4f : 0), std::sin(a)));
    }
    Builder b;
    addLathe(b, profile, normals, segments);
    return b.finish();
}

MeshData cylinder(int segments) {
    Builder b;
    addLathe(b, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, segments);
    addDisc(b, 0.5f, 1, true, segments);
    addDisc(b, 0.5f, -1, false, segments);
    return b.finish();
}

MeshData cone(int segments) {
    Builder b;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The tip has radius 0.0001 rather than 0, so both triangles of a side quad keep some area.
    addLathe(b, {{0.5f, -0.5f}, {0.0001f, 0.5f}}, {n, n}, segments);
    addDisc(b, 0.5f, -0.5f, false, segments);
    return b.finish();
}

// A tyre with rounded shoulders and a hub recessed on both sides, built about y and then turned
// so that the axle lies along x.
MeshData wheel(int segments) {
    const float r = 0.5f, w = 0.15f, shoulder = 0.05f, hubR = 0.3f, hubDepth = 0.04f;
    std::vector<glm::vec2> profile = {
        {hubR, -w + hubDepth},
        {hubR, -w + hubDepth}, // hub face edge (hard)
        {hubR, -w},
        {hubR, -w}, // sidewall inner edge
        {r - shoulder, -w},
        {r, -w + shoulder}, // shoulder
        {r, w - shoulder},
        {r - shoulder, w}, // tread to shoulder
        {hubR, w},
        {hubR, w},
        {hubR, w - hubDepth},
        {hubR, w - hubDepth},
    };
    // One normal per profile point, in the same order; the two lists must stay equally long.
    // Lengths need not be 1, as addLathe normalises them.
    std::vector<glm::vec2> normals = {
        {-1, 0},   {-1, 0},   {-1, 0}, {0, -1}, {0.3f, -1}, {1, -0.3f},
        {1, 0.3f}, {0.3f, 1}, {0, 1},  {-1, 0}, {-1, 0},    {0, 1},
    };
    Builder b;
    addLathe(b, profile, normals, segments);
    addDisc(b, hubR, w - hubDepth, true, segments);
    addDisc(b, hubR, -w + hubDepth, false, segments);
    // Turn y onto x: (x, y, z) -> (y, -x, z) keeps the winding.
    for (Vertex& v : b.m.vertices) {
        v.position = {v.position.y, -v.position.x, v.position.z};
        v.normal = {v.normal.y, -v.normal.x, v.normal.z};
    }
    return b.finish();
}

MeshData plane(float size, int cells) {
    Builder b;
    const float h = size / 2;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.vertex({-h + size * float(x) / float(cells), 0, -h + size * float(z) / float(cells)},
                     {0, 1, 0});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Rows hold cells + 1 vertices: with 10 cells, the cell at x = 2, z = 1 starts at
            // vertex 13, and the vertex one row on is 24.
            uint32_t a = uint32_t(z * (cells + 1) + x);
            uint32_t c = a + uint32_t(cells + 1);
            b.quad(a, c, c + 1, a + 1);
        }
    return b.finish();
}

MeshData quad() {
    Builder b;
    uint32_t a = b.vertex({-0.5f, -0.5f, 0}, {0, 0, -1}), c = b.vertex({0.5f, -0.5f, 0}, {0, 0, -1});
    uint32_t d = b.vertex({0.5f, 0.5f, 0}, {0, 0, -1}), e = b.vertex({-0.5f, 0.5f, 0}, {0, 0, -1});
    b.quad(a, e, d, c);
    return b.finish();
}

} // namespace

// Compares against primitiveName, so the spellings live in one place; the match is exact, and an
// unknown name gives nullopt. A new Primitive must be added to this list to be found by name.
std::optional<Primitive> primitiveFromName(std::string_view name) {
    for (Primitive p : {Primitive::Box, Primitive::Sphere, Primitive::Cylinder, Primitive::Capsule,
                        Primitive::Plane, Primitive::Cone, Primitive::Wheel, Primitive::Quad})
        if (primitiveName(p) == name) return p;
    return std::nullopt;
}

std::string_view primitiveName(Primitive p) {
    switch (p) {
    case Primitive::Box:
        return "box";
    case Primitive::Sphere:
        return "sphere";
    case Primitive::Cylinder:
        return "cylinder";
    case Primitive::Capsule:
        return "capsule";
    case Primitive::Plane:
        return "plane";
    case Primitive::Cone:
        return "cone";
    case Primitive::Wheel:
        return "wheel";
    case Primitive::Quad:
        return "quad";
    }
    return "";
}

// Builds the mesh afresh on each call. The counts passed here set the detail: plane(10, 10) makes
// 121 vertices and 200 triangles.
MeshData makePrimitive(Primitive p) {
    switch (p) {
    case Primitive::Box: {
        Builder b;
        addBox(b, glm::vec3(0.5f));
        return b.finish();
    }
    case Primitive::Sphere:
        return sphere(16, 24);
    case Primitive::Cylinder:
        return cylinder(24);
    case Primitive::Capsule:
        return capsule(24);
    case Primitive::Plane:
        return plane(10, 10);
    case Primitive::Cone:
        return cone(24);
    case Primitive::Wheel:
        return wheel(28);
    case Primitive::Quad:
        return quad();
    }
    return {};
}

} // namespace engine::render
