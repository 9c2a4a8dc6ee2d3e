/*
 * Turns a list of control points into road geometry. sampleRoad() lays stations along a smooth
 * curve, each with its own forward, right and up directions; simplifyRoad() can then drop those a
 * straight stretch replaces; buildRoad() sweeps a cross-section from station to station. Faces
 * collect in a ShapeBuilder as separate quads until finish() moves them into the caller's space
 * and empties the builder. Distance along the road, stored in each station, drives the painted
 * patterns and the placing of pillars, so it must grow from station to station.
 */
#include "engine/track/geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace engine::track {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The curve runs from p1 at t = 0 to p2 at t = 1. The outer points only set the direction at the
// ends, (p2 - p0) / 2 at p1, which is why neighbouring segments join without a corner.
glm::vec3 catmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Has zero slope at 0 and 1, so a bank that eases between two points does not kink where segments
// meet; a quarter of the way gives about 0.16.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

} // namespace

// The corners' order decides the facing: the normal is (b - a) × (c - a). Vertices are never
// shared between quads, so each face keeps its own flat normal and colour.
void ShapeBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // When a, b and c lie on one line the first triangle has no area, so the second one supplies
    // the normal; if both are empty it points up.
    if (glm::dot(n, n) < 1e-12f) n = glm::cross(c - a, d - a);
    const float len = glm::length(n);
    n = len > 1e-9f ? n / len : glm::vec3(0, 1, 0);
    const uint32_t base = uint32_t(mesh_.vertices.size());
    for (glm::vec3 p : {a, b, c, d}) {
        mesh_.vertices.push_back({p, n});
        mesh_.colours.push_back(colour);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Counts on top of what the mesh already holds: four vertices and six indices for each quad.
void ShapeBuilder::reserve(size_t quads) {
    mesh_.vertices.reserve(mesh_.vertices.size() + quads * 4);
    mesh_.colours.reserve(mesh_.colours.size() + quads * 4);
    mesh_.indices.reserve(mesh_.indices.size() + quads * 6);
}

// The axes give directions and `half` the distance from the centre to each face, so unit axes are
// expected.
void ShapeBuilder::box(glm::vec3 centre, glm::vec3 ax, glm::vec3 ay, glm::vec3 az, glm::vec3 half, glm::vec4 colour) {
    const glm::vec3 axes[3] = {ax * half.x, ay * half.y, az * half.z};
    // Each face: its outward axis and two axes in it ordered so that u × v points outward.
    const int faces[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (int f = 0; f < 3; ++f)
        for (float sign : {1.0f, -1.0f}) {
            // For the positive face u × v points along the axis; the opposite face needs the two
            // swapped to point away from the centre.
            const glm::vec3 n = axes[faces[f][0]] * sign;
            glm::vec3 u = axes[faces[f][1]], v = axes[faces[f][2]];
            if (sign < 0) std::swap(u, v);
            // For a left-handed set of axes the order flips; the quad's own normal decides.
            if (glm::dot(glm::cross(u, v), n) < 0) std::swap(u, v);
            const glm::vec3 m = centre + n;
            quad(m - u - v, m + u - v, m + u + v, m - u + v, colour);
        }
}

// A positive yaw turns about the vertical from +z toward +x: at 90 degrees the box's z axis lies
// along world +x.
void ShapeBuilder::box(glm::vec3 centre, glm::vec3 half, glm::vec4 colour, float yawDegrees) {
    const float a = yawDegrees * kDegrees;
    const glm::vec3 x(std::cos(a), 0, -std::sin(a)), z(std::sin(a), 0, std::cos(a));
    box(centre, x, {0, 1, 0}, z, half, colour);
}

// Hands over the collected mesh, so a second call without new quads returns an empty one.
// `toLocal` must be invertible, since the normals need its inverse.
render::MeshData ShapeBuilder::finish(const glm::mat4& toLocal) {
    render::MeshData m = std::move(mesh_);
    mesh_ = {};
    // The inverse transpose keeps normals square to their faces even when the matrix scales
    // unevenly; the length is put right per vertex below.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(toLocal)));
    for (render::Vertex& v : m.vertices) {
        v.position = glm::vec3(toLocal * glm::vec4(v.position, 1));
        const glm::vec3 n = normals * v.normal;
        const float len = glm::length(n);
        if (len > 1e-9f) v.normal = n / len;
    }
    if (!m.vertices.empty()) {
        // Starting from a real vertex, not from zero, keeps the origin out of the bounds of a mesh
        // that lies elsewhere.
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (const render::Vertex& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.position);
            m.boundsMax = glm::max(m.boundsMax, v.position);
        }
    }
    return m;
}

// Returns stations about `step` apart, or none when fewer than two distinct points remain. Bank
// angles are in degrees, one per point, and points beyond the end of `bank` count as level.
std::vector<RoadSample> sampleRoad(const std::vector<glm::vec3>& pts, const std::vector<float>& bank, float step) {
    std::vector<RoadSample> out;
    // Repeated points would give a path without a direction; they are passed over.
    std::vector<glm::vec3> p;
    std::vector<float> b;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Only the last kept point is compared, so a road that ends where it began keeps its final
        // point. A skipped point's bank goes with it, which keeps `p` and `b` in step.
        if (!p.empty() && glm::distance(p.back(), pts[i]) < 1e-3f) continue;
        p.push_back(pts[i]);
        b.push_back(i < bank.size() ? bank[i] : 0.0f);
    }
    if (p.size() < 2) return out;
    // However long the road, its stations stay countable: at most a quarter of a million.
    float total = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        total += glm::distance(p[i], p[i + 1]);
    // The longer the road, the coarser the smallest step: 50 km allows no less than 0.2 m. The
    // 0.05 floor also covers a step of zero or less.
    step = std::max({step, 0.05f, total / 250000.0f});
    const size_t n = p.size();
    // Past either end the neighbour is mirrored through the end point, so the curve leaves the
    // first point straight toward the second.
    auto at = [&](long i) -> glm::vec3 {
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= long(n)) return 2.0f * p[n - 1] - p[n - 2];
        return p[size_t(i)];
    };
    std::vector<glm::vec3> centres;
    std::vector<float> banks;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float length = glm::distance(p[i], p[i + 1]);
        // Rounded up so no part exceeds the step on the straight line between the points: 25 m at
        // a step of 10 gives three parts. On a bend the stations can lie further apart.
        const int parts = std::max(1, int(std::ceil(length / step)));
        // Stops short of t = 1, because that point is the next segment's first station; the road's
        // very last point is added after the loops.
        for (int k = 0; k < parts; ++k) {
            const float t = float(k) / float(parts);
            centres.push_back(catmullRom(at(long(i) - 1), p[i], p[i + 1], at(long(i) + 2), t));
            banks.push_back(b[i] + (b[i + 1] - b[i]) * smooth(t));
        }
    }
    centres.push_back(p[n - 1]);
    banks.push_back(b[n - 1]);

    out.resize(centres.size());
    float along = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
        // Direction comes from the stations on both sides; at the ends the clamped index leaves
        // just the one neighbour.
        const glm::vec3 ahead = centres[std::min(i + 1, centres.size() - 1)];
        const glm::vec3 behind = centres[i == 0 ? 0 : i - 1];
        glm::vec3 f = ahead - behind;
        // Neighbours that coincide give no direction, and normalizing a zero vector would spread
        // NaN into the whole frame.
        if (glm::dot(f, f) < 1e-12f) f = {0, 0, 1};
        f = glm::normalize(f);
        // World up × forward gives right: a road along +z has +x on its right. A vertical road
        // leaves no such vector, so +x stands in.
        glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), f);
        r = glm::dot(r, r) < 1e-8f ? glm::vec3(1, 0, 0) : glm::normalize(r);
        glm::vec3 u = glm::cross(f, r);
        const float a = banks[i] * kDegrees;
        // A positive bank lowers the right side: at 10 degrees, a point 5 m to the right drops
        // about 0.87 m.
        const glm::vec3 rb = r * std::cos(a) - u * std::sin(a);
        const glm::vec3 ub = u * std::cos(a) + r * std::sin(a);
        if (i > 0) along += glm::distance(centres[i], centres[i - 1]);
        out[i] = {centres[i], f, rb, ub, along, banks[i]};
    }
    return out;
}

// Walks the path greedily, stretching each piece as far as it fits, and always keeps the first and
// last stations. `reach` is how far to each side of the centre the surface is compared.
// Neighbouring stations are joined without a test, so a gap already longer than `longest` stays as
// it is.
std::vector<RoadSample> simplifyRoad(const std::vector<RoadSample>& path, float reach, float tolerance,
                                     float longest) {
    if (path.size() < 3) return path;
    std::vector<RoadSample> out{path.front()};
    size_t from = 0;
    // Whether the stations between a and b lie on the straight quads from a to b.
    auto fits = [&](size_t a, size_t b) {
        const RoadSample& s0 = path[a];
        const RoadSample& s1 = path[b];
        const float span = s1.along - s0.along;
        if (span > longest) return false;
        for (size_t i = a + 1; i < b; ++i) {
            const float u = span > 0 ? (path[i].along - s0.along) / span : 0;
            // Both edges are compared as well as the centre, since a change of bank moves the
            // edges while the centre line stays straight.
            for (float side : {-reach, 0.0f, reach}) {
                const glm::vec3 want = path[i].centre + path[i].right * side;
                const glm::vec3 got = glm::mix(s0.centre + s0.right * side, s1.centre + s1.right * side, u);
                if (glm::distance(want, got) > tolerance) return false;
            }
        }
        return true;
    };
    while (from + 1 < path.size()) {
        size_t to = from + 1;
        // Each longer stretch is checked again from its start, so the work grows quickly with its
        // length; `longest` bounds it.
        while (to + 1 < path.size() && fits(from, to + 1))
            ++to;
        out.push_back(path[to]);
        from = to;
    }
    return out;
}

// Half the road's full width with kerb and barrier: a width of 8, a kerb of 0.5 and a barrier
// offset of 0.5 give 5.3. The 0.3 is the barrier's thickness and must match the one in
// buildRoad().
float roadOuterHalfWidth(const RoadStyle& s) {
    float h = s.width * 0.5f + s.kerbWidth;
    if (s.barrierHeight > 0) h += s.barrierOffset + 0.3f;
    return h;
}

// With `solidOnly` the markings and pattern cuts are left out, which gives fewer quads over the
// same surface. `groundBelow` is asked only for a bridge's pillars. Fewer than two stations add
// nothing.
void buildRoad(ShapeBuilder& out, const std::vector<RoadSample>& path, const RoadStyle& s,
               const std::function<float(glm::vec3)>& groundBelow, bool solidOnly) {
    if (path.size() < 2) return;
    enum Paint { Asphalt, Line, Dash, Kerb, Side, Under, Barrier };
    struct Edge {
        glm::vec2 a, b; // (across, up) in the sample's frame
        Paint paint;
    };
    const float hw = s.width * 0.5f;
    // Without a kerb its height is dropped too, or the side walls would rise above the asphalt's
    // edge.
    const float kw = s.kerbWidth, kh = kw > 0 ? s.kerbHeight : 0;
    const float outer = hw + kw;
    const float bottom = s.bridge ? -s.deckThickness : -s.skirt;
    // A bridge's deck widens to carry its barriers; the ledge this leaves outside the kerb gets
    // faces of its own below.
    const float deckEdge = s.bridge && s.barrierHeight > 0 ? outer + s.barrierOffset + 0.3f : outer;

    // The cross-section, walked clockwise as seen looking along the road: up the left side,
    // across the top, down the right side (and back along the underside for a bridge). Each
    // edge swept from one sample to the next faces outward.
    std::vector<Edge> section;
    auto edge = [&](glm::vec2 a, glm::vec2 b, Paint p) { section.push_back({a, b, p}); };
    edge({-deckEdge, bottom}, {-deckEdge, deckEdge > outer ? 0 : kh}, Side);
    if (deckEdge > outer) edge({-deckEdge, 0}, {-outer, kh}, Under);
    if (kw > 0) edge({-outer, kh}, {-hw, 0}, Kerb);
    if (s.markings && !solidOnly) {
        // Eight positions from left to right bound the seven strips in `paints`. On a road 8 m
        // wide the left line runs from -3.8 to -3.65.
        const float lines[] = {-hw, -hw + 0.2f, -hw + 0.35f, -0.075f, 0.075f, hw - 0.35f, hw - 0.2f, hw};
        const Paint paints[] = {Asphalt, Line, Asphalt, Dash, Asphalt, Line, Asphalt};
        for (int i = 0; i < 7; ++i)
            edge({lines[i], 0}, {lines[i + 1], 0}, paints[i]);
    } else {
        edge({-hw, 0}, {hw, 0}, Asphalt);
    }
    if (kw > 0) edge({hw, 0}, {outer, kh}, Kerb);
    if (deckEdge > outer) edge({outer, kh}, {deckEdge, 0}, Under);
    edge({deckEdge, deckEdge > outer ? 0 : kh}, {deckEdge, bottom}, Side);
    if (s.bridge) edge({deckEdge, bottom}, {-deckEdge, bottom}, Under);

    auto place = [](const RoadSample& r, glm::vec2 q) { return r.centre + r.right * q.x + r.up * q.y; };
    // Room for every face: the section's, the patterns cut into it (a few per segment) and the barriers'.
    out.reserve((path.size() - 1) * (section.size() + (solidOnly ? 0 : 8) + (s.barrierHeight > 0 ? 6 : 0)));
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        const RoadSample& r0 = path[k];
        const RoadSample& r1 = path[k + 1];
        // A segment that is not cut takes its colour from its middle: 7 m along, a dash has 7 / 3
        // rounded down to 2, an even number, so it is painted.
        const float mid = 0.5f * (r0.along + r1.along);
        for (const Edge& e : section) {
            glm::vec4 c = s.asphalt;
            switch (e.paint) {
            case Asphalt: c = s.asphalt; break;
            case Line: c = s.marking; break;
            case Dash: c = int(std::floor(mid / 3.0f)) % 2 == 0 ? s.marking : s.asphalt; break;
            case Kerb: c = int(std::floor(mid / 2.0f)) % 2 == 0 ? s.kerbA : s.kerbB; break;
            case Side: c = s.bridge ? s.concrete : s.side; break;
            case Under: c = s.concrete; break;
            case Barrier: c = s.barrier; break;
            }
            // Painted patterns change every few metres, however long the segment: the strip is
            // cut where the pattern changes, on the same surface.
            const float period = solidOnly ? 0 : e.paint == Dash ? 3.0f : e.paint == Kerb ? 2.0f : 0;
            // Segments of up to half a period keep one colour, which avoids extra quads on a
            // finely sampled road.
            if (period > 0 && r1.along - r0.along > period * 0.5f) {
                const float span = r1.along - r0.along;
                float at = r0.along;
                while (at < r1.along - 1e-3f) {
                    // The next multiple of the period or the segment's end, whichever comes first.
                    // A dash strip from 4 to 10 m is cut at 6 and 9: asphalt, marking, asphalt.
                    // The small margin in the loop's condition avoids a sliver at the end.
                    const float next = std::min((std::floor(at / period) + 1) * period, r1.along);
                    const float u0 = (at - r0.along) / span, u1 = (next - r0.along) / span;
                    const float m = 0.5f * (at + next);
                    const bool first = int(std::floor(m / period)) % 2 == 0;
                    const glm::vec4 pc = e.paint == Dash ? (first ? s.marking : s.asphalt) : (first ? s.kerbA : s.kerbB);
                    const glm::vec3 a0 = place(r0, e.a), a1 = place(r1, e.a), b0 = place(r0, e.b), b1 = place(r1, e.b);
                    out.quad(glm::mix(a0, a1, u0), glm::mix(a0, a1, u1), glm::mix(b0, b1, u1), glm::mix(b0, b1, u0), pc);
                    at = next;
                }
                continue;
            }
            out.quad(place(r0, e.a), place(r1, e.a), place(r1, e.b), place(r0, e.b), c);
        }
        // Barriers: a low wall on each side, its foot sunk a little into what it stands on.
        if (s.barrierHeight > 0)
            for (float side : {-1.0f, 1.0f}) {
                const float in = outer + s.barrierOffset, outEdge = in + 0.3f;
                const float base = s.bridge ? 0.0f : kh;
                // Sorting the corners by x, not by inner and outer, lets the same three quads face
                // outward on both sides of the road.
                const glm::vec2 l = {std::min(side * in, side * outEdge), base - 0.3f};
                const glm::vec2 h = {std::max(side * in, side * outEdge), base + s.barrierHeight};
                const glm::vec4 face = s.barrier * glm::vec4(0.9f, 0.9f, 0.9f, 1);
                out.quad(place(r0, {l.x, l.y}), place(r1, {l.x, l.y}), place(r1, {l.x, h.y}), place(r0, {l.x, h.y}), face);
                out.quad(place(r0, {l.x, h.y}), place(r1, {l.x, h.y}), place(r1, {h.x, h.y}), place(r0, {h.x, h.y}), s.barrier);
                out.quad(place(r0, {h.x, h.y}), place(r1, {h.x, h.y}), place(r1, {h.x, l.y}), place(r0, {h.x, l.y}), face);
            }
    }

    // A bridge stands on pillars down to the ground below it.
    if (s.bridge && s.pillarSpacing > 0) {
        const float length = path.back().along;
        // A spacing of 30 m on a 100 m bridge gives three pillars, at about 16.7, 50 and 83.3 m.
        // Even a bridge shorter than the spacing gets one.
        const int count = std::clamp(int(length / s.pillarSpacing), 1, 1000);
        // Kept from one pillar to the next: their distances only grow, so the path is walked once.
        size_t k = 0;
        for (int i = 0; i < count; ++i) {
            const float at = length * (float(i) + 0.5f) / float(count);
            while (k + 1 < path.size() && path[k + 1].along < at)
                ++k;
            const RoadSample& r = path[k];
            const glm::vec3 top = r.centre - r.up * s.deckThickness;
            const float foot = groundBelow(top);
            // Skips a pillar where the ground is at or above the deck's underside or less than 0.2
            // m below it. Written as a negation so that a NaN height is skipped too.
            if (!(foot < top.y - 0.2f)) continue;
            // The added half metre sinks the pillar into both deck and ground: an underside at 10
            // and ground at 4 give a box from 10.5 down to 3.5.
            const float h = (top.y - foot) * 0.5f + 0.5f;
            glm::vec3 f = r.forward;
            // Flattened so that pillars stand upright under a sloping deck, turned only to follow
            // the road's heading.
            f.y = 0;
            f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
            const glm::vec3 x = glm::cross(glm::vec3(0, 1, 0), f);
            out.box({top.x, top.y - h + 0.5f, top.z}, x, {0, 1, 0}, f, {hw * 0.6f, h, 0.6f}, s.concrete);
        }
    }
}

} // namespace engine::track
