/*
 * Turns the track pieces' settings into geometry, colliders, triggers and pressed land, places
 * rows of props, and answers which road lies nearest a point. Each onCreated runs its piece's
 * check first and builds nothing when a problem comes back. The shaped pieces then work in world
 * axes: they find their height, take their world matrix, press the terrain where they need to,
 * collect faces in a ShapeBuilder, and hand them back in their own axes to attachShape. A finished
 * road registers with TrackService, which later roads read to join their ends, so creation order
 * matters between roads. A scatter copies a template along a road's path, building that road first
 * if necessary.
 */
#include "engine/track/track.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/audio/install.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/scene/registry.h"
#include "engine/terrain/terrain.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/services.h"
#include "host/text.h"

namespace engine::track {

namespace {

using host::text::decimal; // the numbers in the pieces' problem messages

// The g and h helpers convert between the host's plain structs and glm's types, so that the maths
// below can stay in glm.
glm::vec3 g(host::Vec3 v) {
    return {v.x, v.y, v.z};
}
host::Vec3 h(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec4 g(host::Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

// The piece's world matrix (position, rotation and scale) and its inverse.
glm::mat4 worldOf(const host::Component& c) {
    // Composed as translate * rotate * scale: a point is scaled first, then turned, then moved.
    // Callers rely on this layout, reading the position from column 3 and the axes from columns 0
    // to 2. The quaternion's constructor takes w first.
    host::Transform t = c.transform();
    return glm::translate(glm::mat4(1), g(t.position())) *
           glm::mat4_cast(glm::quat(t.rotation().w, t.rotation().x, t.rotation().y, t.rotation().z)) *
           glm::scale(glm::mat4(1), g(t.lossyScale()));
}

// The terrain under a world point, if there is one there.
terrain::TerrainComponent* terrainUnder(glm::vec3 p) {
    terrain::TerrainComponent* t = terrain::activeTerrain();
    // A terrain whose map is still empty counts as no terrain, so callers need just the one null
    // test.
    if (!t || t->map().empty()) return nullptr;
    const host::Vec3 c = t->corner();
    const float x = p.x - c.x, z = p.z - c.z;
    // Only x and z decide, with both borders counted as inside: a corner at x = -50 and a size of
    // 100 accept -50 to 50. The height of p plays no part.
    if (x < 0 || z < 0 || x > t->size.x || z > t->size.z) return nullptr;
    return t;
}

// The terrain works relative to its corner, so x and z go in less the corner and the corner's y is
// added to the answer. The incoming p.y is ignored, which lets callers pass 0 for it.
float landHeight(terrain::TerrainComponent& t, glm::vec3 p) {
    const host::Vec3 c = t.corner();
    return c.y + t.localHeight(p.x - c.x, p.z - c.z);
}

// Hands a finished shape to the object: drawn by a MeshRenderer of its own, and its first
// `solidIndices` indices (the solid part) as a still triangle-mesh collider.
// `solid`, when given, is the collider's own copy of the same surfaces (without the paint).
void attachShape(host::Component& piece, render::MeshData mesh, size_t solidIndices, bool castShadows = true,
                 const render::MeshData* solid = nullptr, const char* surface = "plain") {
    // Without a running engine or without vertices nothing is attached, neither the collider nor
    // the renderer.
    Engine* e = Engine::current();
    if (!e || mesh.vertices.empty()) return;
    World& w = e->world();
    const render::MeshData& touched = solid ? *solid : mesh;
    // When a separate collider mesh is given the whole of it is solid, and the count passed in is
    // replaced. Without one, the count marks a leading run of `mesh`, so a caller must add its
    // solid faces before its paint.
    if (solid) solidIndices = solid->indices.size();
    // A count of 0 means a piece that is drawn but not touched, as the parking bay is.
    if (solidIndices > 0) {
        auto* col = new physics::CollisionMesh();
        // All the vertices are copied even when only the first triangles are solid, so that the
        // indices keep their meaning without renumbering.
        col->points.reserve(touched.vertices.size());
        for (const render::Vertex& v : touched.vertices)
            col->points.push_back(h(v.position));
        col->triangles.assign(touched.indices.begin(),
                              touched.indices.begin() + long(std::min(solidIndices, touched.indices.size())));
        w.attach(piece.object().id(), col, host::hooksOf<physics::CollisionMesh>(), false, true);
    }
    auto* mr = new render::MeshRendererComponent();
    mr->castShadows = castShadows;
    mr->surface = surface;
    // The mesh is moved away here, and `touched` may refer to that same mesh. The collider
    // therefore has to be filled before this line, or it would read an emptied mesh.
    mr->setGenerated(std::make_shared<const render::MeshData>(std::move(mesh)));
    w.attach(piece.object().id(), mr, host::hooksOf<render::MeshRendererComponent>(), false, true);
}

// A trigger volume on the piece's object, in its own axes.
void attachTrigger(host::Component& piece, host::Vec3 centre, host::Vec3 size) {
    Engine* e = Engine::current();
    if (!e) return;
    auto* box = new physics::CollisionBox();
    box->trigger = true;
    box->center = centre;
    box->size = size;
    e->world().attach(piece.object().id(), box, host::hooksOf<physics::CollisionBox>(), false, true);
}

// A child object drawing one built-in mesh (the water's surface), in the piece's own axes.
void attachChildMesh(host::Component& piece, const std::string& name, const std::string& mesh, host::Vec3 at,
                     host::Vec3 scale, host::Rgba colour, const std::string& surface = "plain") {
    Engine* e = Engine::current();
    if (!e) return;
    host::Object child = host::scene::create(name);
    child.setLayer(piece.object().layer());
    // Parent first, then the local position and scale, so that both are measured in the piece's
    // axes.
    child.transform().setParent(piece.transform(), false);
    child.transform().setLocalPosition(at);
    child.transform().setLocalScale(scale);
    auto* mr = new render::MeshRendererComponent();
    mr->mesh = mesh;
    mr->color = colour;
    mr->surface = surface;
    mr->castShadows = false;
    // The name outranks the `surface` argument: a child called "Surface" is drawn as water
    // whatever was passed, so renaming it can change its look.
    if (name == "Surface") mr->surface = "water";
    e->world().attach(child.id(), mr, host::hooksOf<render::MeshRendererComponent>(), false, true);
}

// A child object at `at` that loops a clip from the assets folder, heard near it (the water's
// lapping). Nothing when the build has no sound or the file is missing (a located warning).
void attachLoop(host::Component& piece, const std::string& name, const std::string& file, host::Vec3 at, float volume) {
    Engine* e = Engine::current();
    const ResourceLoader* load = e ? e->registry().resourceLoader(host::AudioClip::kKind) : nullptr;
    if (!load) return;
    std::string error;
    const host::Id clip = (*load)(e->assets() / file, error);
    if (clip.unset()) {
        host::log::warning(piece.object().name() + ": " + error);
        return;
    }
    // The child is made after the clip has loaded, so a failed load leaves no silent, empty object
    // in the scene.
    host::Object child = host::scene::create(name);
    child.transform().setParent(piece.transform(), false);
    child.transform().setLocalPosition(at);
    auto* src = new audio::AudioSourceComponent();
    src->clip = host::AudioClip{clip};
    src->loop = true;
    src->playOnCreate = true;
    src->volume = volume;
    src->spatial = true;
    e->world().attach(child.id(), src, host::hooksOf<audio::AudioSourceComponent>(), false, true);
}

// Presses the land toward `target` heights: for every terrain sample within the box `lo`..`hi`
// (world x and z), `want` answers the height it should have, how much (0..1) of it to take, and
// whether the piece covers the sample (no grass or tree grows there then).
template <class Want> void pressLand(terrain::TerrainComponent& t, glm::vec2 lo, glm::vec2 hi, Want want) {
    // The work is done on a copy of the map, and the terrain gets it in one go at the end. `want`
    // sees the land as it was before this press, since each sample is visited once.
    terrain::Heightmap m = t.map();
    std::vector<float> covered(m.heights.size(), 0.0f);
    const int n = m.resolution;
    const host::Vec3 c = t.corner();
    // n samples span n - 1 gaps: 101 samples over 100 m are 1 m apart.
    const float sx = t.size.x / float(n - 1), sz = t.size.z / float(n - 1);
    // The low side rounds down and the high side up, so a box that ends between samples still
    // takes in the samples around it: with 1 m gaps, 3.4 to 7.2 visits 3 to 8. The clamp keeps the
    // indices in the map; a box wholly outside shrinks to the border samples, and `want` must turn
    // those down.
    const int x0 = std::clamp(int(std::floor((lo.x - c.x) / sx)), 0, n - 1);
    const int x1 = std::clamp(int(std::ceil((hi.x - c.x) / sx)), 0, n - 1);
    const int z0 = std::clamp(int(std::floor((lo.y - c.z) / sz)), 0, n - 1);
    const int z1 = std::clamp(int(std::ceil((hi.y - c.z) / sz)), 0, n - 1);
    bool changed = false;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            // Heights are stored row by row along z, as a 0..1 share of the terrain's size.y above
            // its corner. The reference lets the new height be written back in place.
            float& v = m.heights[size_t(z) * size_t(n) + size_t(x)];
            const glm::vec3 p(c.x + float(x) * sx, c.y + v * t.size.y, c.z + float(z) * sz);
            float height = 0, weight = 0;
            bool cover = false;
            // A weight of 0 skips the sample altogether, its cover flag included.
            if (!want(p, height, weight, cover) || weight <= 0) continue;
            // Blends from the present height toward the wanted one: land at 2 m, wanted 6 m,
            // weight 0.25 gives 3 m. Weights above 1 count as 1, so the target is not overshot.
            const float mixed = p.y + (height - p.y) * std::min(weight, 1.0f);
            // Back to the stored 0..1 share: 10 m above the corner on a 40 m high terrain is 0.25.
            // The clamp means land cannot be pressed below the corner's y or raised above the
            // terrain's full height; the lower bound on the divisor guards a flat terrain of size
            // 0.
            v = std::clamp((mixed - c.y) / std::max(t.size.y, 1e-3f), 0.0f, 1.0f);
            if (cover) covered[size_t(z) * size_t(n) + size_t(x)] = 1;
            changed = true;
        }
    // With no sample touched the terrain is left alone, which spares it the work of taking in an
    // unchanged map.
    if (changed) t.press(std::move(m), covered);
}

// Puts a piece down on whatever lies below it: a road, the land, the ground.
void settle(host::Component& piece, bool onGround) {
    // Call this before taking the piece's matrix, which would otherwise hold the old height, and
    // before attaching its collider, which the ray could otherwise hit.
    if (!onGround) return;
    host::Transform t = piece.transform();
    const host::Vec3 p = t.position();
    host::RayHit hit;
    // The ray starts 30 m above the piece and runs 60 m, so it finds a surface up to 30 m above or
    // below. Only y changes, and with no hit the piece stays where it was put.
    if (host::physics::raycast(p + host::Vec3(0, 30, 0), {0, -1, 0}, hit, 60)) t.setPosition({p.x, hit.point.y, p.z});
}

// Smoothstep: 0 and 1 map to themselves with no slope at either end, so blends start and stop
// without a crease. ease(0.25) is about 0.16 and ease(0.5) is 0.5. Input outside 0..1 is clamped
// first.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

// --- Road ------------------------------------------------------------------------------------

std::vector<host::FieldProblem> checkRoad(const RoadComponent& r) {
    std::vector<host::FieldProblem> out;
    // A point counts when it lies at least 1 mm from the one before it, so A, A, B gives 2. Points
    // are compared with their predecessor alone: A, B, A gives 3, and a road may return to where
    // it began.
    size_t distinct = 0;
    for (size_t i = 0; i < r.points.size(); ++i)
        if (i == 0 || (r.points[i] - r.points[i - 1]).length() >= 1e-3f) ++distinct;
    if (distinct < 2)
        out.push_back({"points", "the road has " + std::to_string(distinct) +
                                     " distinct point(s); give it at least two, or nothing is built"});
    // Written as !(x > 0) rather than x <= 0 so that a NaN is reported too; the other checks here
    // use the same form.
    if (!(r.width > 0))
        out.push_back({"width", "width is " + decimal(r.width) + "; a road needs a width above 0, or nothing is built"});
    else if (r.width > 100)
        out.push_back({"width", "width is " + decimal(r.width) + "; a road is at most 100 m wide, or nothing is built"});
    if (!(r.step > 0)) out.push_back({"step", "step is " + decimal(r.step) + "; expected metres above 0"});
    return out;
}

// Turns the component's settings into what buildRoad reads. Switched-off kerbs and barriers become
// size 0, which RoadStyle takes as "none". Kerb width is held to 0..5 m and barrier height to
// 0..10 m; width needs no clamp because checkRoad refuses values outside 0..100. Fields not set
// here keep RoadStyle's defaults.
RoadStyle RoadComponent::style() const {
    RoadStyle s;
    s.width = width;
    s.kerbWidth = kerbs ? std::clamp(kerbWidth, 0.0f, 5.0f) : 0;
    s.barrierHeight = barriers ? std::clamp(barrierHeight, 0.0f, 10.0f) : 0;
    s.bridge = bridge;
    s.pillarSpacing = pillarSpacing;
    s.markings = markings;
    s.asphalt = g(color);
    s.marking = g(markingColor);
    return s;
}

// Builds in a fixed order: points to world axes, lifted over the land, ends joined to earlier
// roads, stations thinned out, land pressed, meshes made, road registered. Each step reads path_
// as the one before left it. Land is pressed after the joining so that it is cut to the final
// heights.
void RoadComponent::onCreated() {
    // A scatter may already have built this road through the same method; the built() test keeps a
    // later call from building it twice.
    if (built() || !checkRoad(*this).empty()) return;
    const glm::mat4 world = worldOf(*this);
    std::vector<glm::vec3> pts;
    for (host::Vec3 p : points)
        pts.push_back(glm::vec3(world * glm::vec4(g(p), 1)));

    // On the ground over a terrain a point's y is its height above the land: the road follows
    // the hills, smoothed along its length so that it climbs them as a road would.
    terrain::TerrainComponent* land = bridge ? nullptr : terrainUnder(pts.front());
    // The road's first point alone decides whether it follows the land. A bridge is given no land
    // and keeps the heights of its own points.
    path_ = sampleRoad(pts, banking, step);
    if (land) {
        // The stations already contain the piece's own y, so that is taken off the land's height
        // before the two are added. For an unscaled piece at y = 5 with a point 0.5 above it and
        // land at 12: 5.5 + (12 - 5) = 12.5, half a metre above the land.
        std::vector<float> ground(path_.size());
        for (size_t i = 0; i < path_.size(); ++i)
            ground[i] = landHeight(*land, path_[i].centre) - world[3][1];
        // Stations to average on each side, about 12 m worth: a step of 0.5 gives 24, so up to 49
        // heights are averaged. Steps longer than 12 m still use one neighbour each way.
        const int window = std::max(1, int(12.0f / step));
        std::vector<glm::vec3> lifted;
        for (size_t i = 0; i < path_.size(); ++i) {
            float sum = 0;
            int count = 0;
            // k is signed so that it can run below 0 near the start. At the ends the window is cut
            // short and divided by the number actually summed, which is at least 1 because the
            // station itself is in range.
            for (long k = long(i) - window; k <= long(i) + window; ++k)
                if (k >= 0 && k < long(path_.size())) sum += ground[size_t(k)], ++count;
            glm::vec3 c = path_[i].centre;
            c.y += sum / float(count);
            lifted.push_back(c);
        }
        // Re-sample through the lifted stations so the frames follow the climb.
        std::vector<float> banks;
        // One banking angle per lifted station, in the same order, since sampleRoad pairs the two
        // lists by index.
        for (const RoadSample& r : path_)
            banks.push_back(r.bank);
        path_ = sampleRoad(lifted, banks, step * 4);
    }
    // A path too short to have a segment is emptied, and the return comes before anything is
    // attached or registered.
    if (path_.size() < 2) {
        path_.clear();
        return;
    }

    // Must run before the path is thinned out and the land is pressed: the easing needs the dense
    // stations, and the land has to meet the joined heights.
    joinEnds();

    const RoadStyle s = style();
    // Half the full width with kerbs and barriers, so the thinning keeps the outermost edges in
    // place in a banked bend, not just the centre line.
    const float outer = roadOuterHalfWidth(s);
    // Sampled finely, built from the fewest stations that keep its shape within five centimetres.
    path_ = simplifyRoad(path_, outer, 0.05f, 20.0f);
    if (land) {
        // Cut and fill the land to the road: flat under it (a little below its surface, which
        // the road's skirt covers), easing back to the land's own height over the shoulder.
        terrain::TerrainComponent& t = *land;
        const host::Vec3 c = t.corner();
        const int n = t.map().resolution;
        const float sx = t.size.x / float(n - 1), sz = t.size.z / float(n - 1);
        const float shoulderUsed = std::clamp(shoulder, 0.5f, 50.0f);
        const float reach = outer + shoulderUsed;
        // For each terrain sample, `best` holds the level distance to the nearest stretch of road
        // found so far, infinity meaning none within reach, and `target` the height that stretch
        // asks for.
        std::vector<float> best(size_t(n) * size_t(n), std::numeric_limits<float>::infinity());
        std::vector<float> target(best.size(), 0);
        for (size_t k = 0; k + 1 < path_.size(); ++k) {
            const RoadSample& a = path_[k];
            const RoadSample& b = path_[k + 1];
            const glm::vec2 a2(a.centre.x, a.centre.z), d2 = glm::vec2(b.centre.x, b.centre.z) - a2;
            // The lower bound keeps the division below defined when two stations share the same x
            // and z.
            const float dd = std::max(glm::dot(d2, d2), 1e-6f);
            // Each segment visits just the samples in its own box, widened by `reach`, instead of
            // the whole map.
            const int x0 = std::clamp(int(std::floor((std::min(a.centre.x, b.centre.x) - reach - c.x) / sx)), 0, n - 1);
            const int x1 = std::clamp(int(std::ceil((std::max(a.centre.x, b.centre.x) + reach - c.x) / sx)), 0, n - 1);
            const int z0 = std::clamp(int(std::floor((std::min(a.centre.z, b.centre.z) - reach - c.z) / sz)), 0, n - 1);
            const int z1 = std::clamp(int(std::ceil((std::max(a.centre.z, b.centre.z) + reach - c.z) / sz)), 0, n - 1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 p(c.x + float(x) * sx, c.z + float(z) * sz);
                    // The share of the way along the segment at which it comes closest to the
                    // sample, held to 0..1 so that samples past an end measure to that end.
                    const float u = std::clamp(glm::dot(p - a2, d2) / dd, 0.0f, 1.0f);
                    const glm::vec2 q = a2 + d2 * u;
                    const float dist = glm::length(p - q);
                    const size_t i = size_t(z) * size_t(n) + size_t(x);
                    // The nearest segment sets the height, so where a road bends back near itself
                    // each sample follows the closer stretch. On equal distances the earlier
                    // segment stays.
                    if (dist >= best[i] || dist > reach) continue;
                    best[i] = dist;
                    const glm::vec3 right = glm::mix(a.right, b.right, u);
                    // The road's sideways direction seen from above. The tiny offset keeps
                    // normalize away from a zero vector.
                    const glm::vec2 across = glm::normalize(glm::vec2(right.x, right.z) + glm::vec2(1e-6f, 0));
                    // Held to the road's own half width, so the banking's tilt stops at the outer
                    // edge instead of going on rising or falling across the shoulder.
                    const float lateral = std::clamp(glm::dot(p - q, across), -outer, outer);
                    const float centreY = a.centre.y + (b.centre.y - a.centre.y) * u;
                    // The surface's height at this offset, less 25 cm so that the land stays under
                    // the asphalt. With the centre at 10 m, right.y = -0.1 and 4 m to the right:
                    // 10 - 0.4 - 0.25 = 9.35.
                    target[i] = centreY + right.y * lateral - 0.25f;
                }
        }
        // Only the land within reach of the road is visited.
        glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
        for (const RoadSample& r : path_) {
            lo = glm::min(lo, glm::vec2(r.centre.x, r.centre.z) - glm::vec2(reach));
            hi = glm::max(hi, glm::vec2(r.centre.x, r.centre.z) + glm::vec2(reach));
        }
        pressLand(t, lo, hi, [&](glm::vec3 p, float& height, float& weight, bool& cover) {
            // pressLand passes a sample's position, not its index. Rounding to the nearest
            // recovers the index; cutting off the fraction could slip to the neighbour through
            // float error.
            const int x = int(std::lround((p.x - c.x) / sx)), z = int(std::lround((p.z - c.z) / sz));
            const size_t i = size_t(z) * size_t(n) + size_t(x);
            if (!(best[i] <= reach)) return false;
            height = target[i];
            cover = best[i] <= outer + 0.5f;
            // Full weight up to half a metre past the outer edge, then eased to 0 at `reach`. With
            // outer = 5 and a 4 m shoulder, land 7.25 m away gets 1 - ease(1.75 / 3.5) = 0.5. The
            // 0.1 floor covers the shortest shoulder, 0.5 m, where the divisor would be 0.
            weight = best[i] <= outer + 0.5f ? 1.0f : 1.0f - ease((best[i] - outer - 0.5f) / std::max(shoulderUsed - 0.5f, 0.1f));
            return true;
        });
    }

    // The terrain is looked up afresh for each point, as a bridge may reach past the land's
    // border. Where there is no terrain the ground is taken to lie 10 m below the point asked
    // about.
    auto ground = [&](glm::vec3 p) {
        if (terrain::TerrainComponent* t = terrainUnder(p)) return landHeight(*t, p);
        return p.y - 10.0f;
    };
    // Drawn with its paint; touched as the same surfaces without the cuts the paint needs.
    ShapeBuilder shape, solid;
    buildRoad(shape, path_, s, ground);
    buildRoad(solid, path_, s, ground, true);
    const glm::mat4 toLocal = glm::inverse(world);
    const render::MeshData touched = solid.finish(toLocal);
    // attachShape ignores this count here, because the separate collider mesh is passed along with
    // it.
    const size_t indices = shape.indexCount();
    // Asphalt: grained by the renderer; the road's own paint is in its mesh.
    attachShape(*this, shape.finish(toLocal), indices, true, &touched, "asphalt");
    // Registered last, so that nearest() and the joining of later roads meet a road whose path is
    // final.
    if (TrackService* ts = engine::currentService<TrackService>()) ts->add(this);
}

// Changes heights only: a level gap between two ends, up to kMeet, stays as it is. The other road
// is not altered, so the one built later does the adapting.
void RoadComponent::joinEnds() {
    // An end that meets the end of a road built before this one takes its height, eased in over
    // the first metres, so a bridge and the roads on either bank join without a step.
    TrackService* ts = engine::currentService<TrackService>();
    if (!ts || path_.size() < 2) return;
    constexpr float kMeet = 1.5f, kEase = 15.0f;
    const float length = path_.back().along;
    bool joined = false;
    auto meet = [&](bool atStart) {
        const RoadSample end = atStart ? path_.front() : path_.back();
        // The first matching end wins, taking the roads in the service's order and each road's
        // start before its end. The height difference is not limited; only the level distance is
        // tested.
        for (const RoadComponent* other : ts->roads()) {
            if (other == this || other->path().size() < 2) continue;
            for (const RoadSample* theirs : {&other->path().front(), &other->path().back()}) {
                const glm::vec2 d(theirs->centre.x - end.centre.x, theirs->centre.z - end.centre.z);
                if (glm::length(d) > kMeet) continue;
                const float rise = theirs->centre.y - end.centre.y;
                for (RoadSample& r : path_) {
                    const float from = atStart ? r.along : length - r.along;
                    // The end itself takes the whole rise and the shift fades to nothing over 15
                    // m: a rise of 2 m still adds 1 m at 7.5 m. On a shorter road the fade spans
                    // its full length, so the far end does not move.
                    r.centre.y += rise * (1.0f - ease(from / std::min(kEase, length)));
                }
                joined = true;
                return;
            }
        }
    };
    // Each call leaves the opposite end's height as it was, so joining the end afterwards does not
    // undo the join at the start.
    meet(true);
    meet(false);
    if (!joined) return;
    // The climb changed: the frames follow it.
    std::vector<glm::vec3> centres;
    std::vector<float> banks;
    for (const RoadSample& r : path_) {
        centres.push_back(r.centre);
        banks.push_back(r.bank);
    }
    // The path already has its stations, so the huge step asks for no further ones between them.
    // What is wanted anew is each station's direction, axes and distance along the climb.
    path_ = sampleRoad(centres, banks, 1e6f);
}

// --- Hazard ----------------------------------------------------------------------------------

std::vector<host::FieldProblem> checkHazard(const HazardComponent& hz) {
    std::vector<host::FieldProblem> out;
    // The comparison is exact, capitals included. Everything below treats a kind that is not
    // "water" as a drop, so this test is what keeps other words out.
    if (hz.kind != "water" && hz.kind != "drop")
        out.push_back({"kind", "kind is '" + hz.kind + "'; expected water or drop"});
    if (!(hz.size.x > 0 && hz.size.y > 0))
        out.push_back({"size", "size is [" + decimal(hz.size.x) + ", " + decimal(hz.size.y) + "]; expected both above 0"});
    if (!(hz.depth > 0)) out.push_back({"depth", "depth is " + decimal(hz.depth) + "; expected metres above 0"});
    return out;
}

void HazardComponent::onCreated() {
    if (!checkHazard(*this).empty()) return;
    // Set after the check, so a hazard with a reported problem does not carry the tag.
    object().setTag("kaza");
    if (onGround) {
        const host::Vec3 p = transform().position();
        // Reads the land's height directly rather than casting a ray as settle does, so a road or
        // another piece over the spot is not mistaken for the ground. Off the terrain the hazard
        // stays at its own height.
        if (terrain::TerrainComponent* t = terrainUnder(g(p))) transform().setPosition({p.x, landHeight(*t, g(p)), p.z});
    }
    const glm::mat4 world = worldOf(*this);
    auto at = [&](float x, float y, float z) { return glm::vec3(world * glm::vec4(x, y, z, 1)); };
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const bool water = kind == "water";
    // Water lies in a basin with sloping banks; a drop falls sheer.
    const float run = water ? std::min({depth, hx * 0.8f, hz * 0.8f}) : 0.0f;
    const float fx = hx - run, fz = hz - run;
    const glm::vec4 bank = g(bankColor);
    const glm::vec4 rock{0.42f, 0.4f, 0.38f, 1}, floor = water ? bank * glm::vec4(0.7f, 0.7f, 0.7f, 1) : glm::vec4(0.16f, 0.15f, 0.14f, 1);

    // The land presses down into the hole, and back up to the rim around it.
    if (terrain::TerrainComponent* t = terrainUnder(at(0, 0, 0))) {
        const glm::vec3 centre = at(0, 0, 0);
        const glm::mat4 inv = glm::inverse(world);
        const float rim = 4;
        // Half the diagonal plus the rim and a small margin, so the level box holds an unscaled
        // hole whichever way it is turned. The exact outline is tested per sample below.
        const float r = std::sqrt(hx * hx + hz * hz) + rim + 2;
        pressLand(*t, {centre.x - r, centre.z - r}, {centre.x + r, centre.z + r}, [&](glm::vec3 p, float& height, float& weight, bool& cover) {
            // Measured in the piece's own axes, so a turned hole is cut along its own sides and
            // not along the world's.
            const glm::vec3 l = glm::vec3(inv * glm::vec4(p, 1));
            const float ox = std::fabs(l.x) - hx, oz = std::fabs(l.z) - hz;
            // How far the sample lies beyond the sides: 0 or less is inside the hole, and up to
            // `rim` it is in the band that eases back to the land.
            const float outside = std::max(ox, oz);
            if (outside > rim) return false;
            cover = outside <= 1.5f;
            if (outside <= 0) {
                // A metre below the floor, so that the land does not show through it.
                height = centre.y - depth - 1.0f;
                weight = 1;
            } else {
                height = centre.y - 0.05f;
                // Full weight at the edge, half at 2 m, none at 4 m, where the land keeps its own
                // height.
                weight = 1.0f - ease(outside / rim);
            }
            return true;
        });
    }

    ShapeBuilder s;
    // Four sides, each from the rim down to the floor, facing into the hole.
    const glm::vec3 rimC[4] = {at(-hx, 0, -hz), at(hx, 0, -hz), at(hx, 0, hz), at(-hx, 0, hz)};
    // The floor's corners go round in the same order as the rim's, so index i is the same corner
    // in both. The winding of the sides and the outward direction of the band below both depend on
    // that order.
    const glm::vec3 flC[4] = {at(-fx, -depth, -fz), at(fx, -depth, -fz), at(fx, -depth, fz), at(-fx, -depth, fz)};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        s.quad(rimC[i], flC[i], flC[j], rimC[j], water ? bank : rock);
    }
    s.quad(flC[0], flC[3], flC[2], flC[1], floor);
    // The rim: a band of the bank's earth around water, hazard stripes along a drop's edge.
    const float band = water ? 1.2f : 0.5f;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const glm::vec3 a = rimC[i], b = rimC[j];
        const glm::vec3 along = b - a;
        const float len = glm::length(along);
        const glm::vec3 dir = along / std::max(len, 1e-4f);
        // Up crossed with the direction of travel points away from the hole for this order of
        // corners: along the -z side, going toward +x, it gives -z.
        const glm::vec3 out = glm::normalize(glm::cross(glm::vec3(world * glm::vec4(0, 1, 0, 0)), dir));
        // A drop's stripes are about a metre long and stretched to fill the side: 7.6 m gives 7
        // stripes of about 1.09 m. The bounds keep at least one stripe on a short side and at most
        // 500 on a long one.
        const int pieces = water ? 1 : std::clamp(int(len / 1.0f), 1, 500);
        for (int k = 0; k < pieces; ++k) {
            // Raised 2 cm so that the band does not share a plane with the ground beside it and
            // flicker.
            const glm::vec3 p0 = a + dir * (len * float(k) / float(pieces)) + glm::vec3(0, 0.02f, 0);
            const glm::vec3 p1 = a + dir * (len * float(k + 1) / float(pieces)) + glm::vec3(0, 0.02f, 0);
            const glm::vec4 c = water ? bank : (k % 2 == 0 ? glm::vec4(0.95f, 0.78f, 0.1f, 1) : glm::vec4(0.1f, 0.1f, 0.1f, 1));
            s.quad(p0, p1, p1 + out * band, p0 + out * band, c);
        }
    }
    const size_t solid = s.indexCount();
    attachShape(*this, s.finish(glm::inverse(world)), solid);

    // The hazard meets what falls in below the rim (below the surface, for water).
    const float top = water ? -waterLevel : -1.0f;
    // The box runs from the floor up to `top`. A drop 5 m deep gets centre -3 and height 4, so it
    // spans -5 to -1, and something resting at the rim does not touch it. A shallow hole still
    // gets a box 0.5 m high, centred on the same middle.
    attachTrigger(*this, {0, (top - depth) * 0.5f, 0}, {size.x, std::max(depth + top, 0.5f), size.y});
    if (water) {
        // Scaled by a tenth of the size, which fits a plane mesh ten units wide. It has the rim's
        // full size while the basin narrows downward, so its edges run into the banks and leave no
        // gap.
        attachChildMesh(*this, "Surface", "plane", {0, -waterLevel, 0}, {size.x / 10.0f, 1, size.y / 10.0f}, waterColor,
                        "water");
        attachLoop(*this, "Lapping", "sounds/water.wav", {0, -waterLevel, 0}, 0.45f);
    }
}

// --- Ramp, gate, bay, finish -------------------------------------------------------------------

std::vector<host::FieldProblem> checkRamp(const RampComponent& r) {
    std::vector<host::FieldProblem> out;
    if (!(r.width > 0)) out.push_back({"width", "width is " + decimal(r.width) + "; expected metres above 0"});
    if (!(r.length > 0)) out.push_back({"length", "length is " + decimal(r.length) + "; expected metres above 0"});
    if (!(r.height > 0)) out.push_back({"height", "height is " + decimal(r.height) + "; expected metres above 0"});
    return out;
}

void RampComponent::onCreated() {
    if (!checkRamp(*this).empty()) return;
    settle(*this, onGround);
    const glm::mat4 world = worldOf(*this);
    auto at = [&](float x, float y, float z) { return glm::vec3(world * glm::vec4(x, y, z, 1)); };
    // The piece's origin is the middle of the base: the slope starts at height 0 at -z and reaches
    // full height at +z.
    const float hw = width * 0.5f, hl = length * 0.5f;
    const glm::vec4 top = g(color), side = top * glm::vec4(0.6f, 0.6f, 0.6f, 1);
    ShapeBuilder s;
    // Stripes across the slope, so its rise reads from afar.
    const int bands = std::clamp(int(length / 1.0f), 2, 64);
    for (int i = 0; i < bands; ++i) {
        const float z0 = -hl + length * float(i) / float(bands), z1 = -hl + length * float(i + 1) / float(bands);
        const float y0 = height * float(i) / float(bands), y1 = height * float(i + 1) / float(bands);
        s.quad(at(-hw, y0, z0), at(-hw, y1, z1), at(hw, y1, z1), at(hw, y0, z0),
               i % 2 == 0 ? top : glm::vec4(0.95f, 0.95f, 0.92f, 1));
    }
    s.quad(at(hw, 0, hl), at(hw, height, hl), at(-hw, height, hl), at(-hw, 0, hl), side); // the drop-off face
    // The sides are triangles. quad wants four corners, so the first is given again as the last.
    s.quad(at(-hw, 0, -hl), at(-hw, 0, hl), at(-hw, height, hl), at(-hw, 0, -hl), side);
    s.quad(at(hw, 0, -hl), at(hw, height, hl), at(hw, 0, hl), at(hw, 0, -hl), side);
    const size_t solid = s.indexCount();
    attachShape(*this, s.finish(glm::inverse(world)), solid);
}

std::vector<host::FieldProblem> checkGate(const GateComponent& gt) {
    std::vector<host::FieldProblem> out;
    if (!(gt.width > 0)) out.push_back({"width", "width is " + decimal(gt.width) + "; expected metres above 0"});
    if (!(gt.height > 0.5f)) out.push_back({"height", "height is " + decimal(gt.height) + "; expected above 0.5 m"});
    return out;
}

namespace {
// A post of alternating bands, standing on `foot` (world), with the piece's axes.
void stripedPost(ShapeBuilder& s, const glm::mat4& world, float x, float z, float height, float thick,
                 glm::vec4 a, glm::vec4 b) {
    // The axes are made unit length, so `thick` and the band heights go into the box as they are,
    // whatever the piece's scale. The centres do pass through the full matrix.
    const glm::vec3 ax = glm::normalize(glm::vec3(world[0])), ay = glm::normalize(glm::vec3(world[1])),
                    az = glm::normalize(glm::vec3(world[2]));
    // Bands of about half a metre, stretched to fill the height: 3.2 m gives 6 bands of about 0.53
    // m. A post shorter than half a metre is one band.
    const int bands = std::clamp(int(height / 0.5f), 1, 64);
    for (int i = 0; i < bands; ++i) {
        const float y0 = height * float(i) / float(bands), y1 = height * float(i + 1) / float(bands);
        s.box(glm::vec3(world * glm::vec4(x, (y0 + y1) * 0.5f, z, 1)), ax, ay, az,
              {thick * 0.5f, (y1 - y0) * 0.5f, thick * 0.5f}, i % 2 == 0 ? a : b);
    }
}
} // namespace

void GateComponent::onCreated() {
    if (!checkGate(*this).empty()) return;
    settle(*this, onGround);
    const glm::mat4 world = worldOf(*this);
    const glm::vec4 c = g(color), white{0.96f, 0.96f, 0.94f, 1};
    // x is the middle of a post, set so that the inner faces stand exactly `width` apart: a 4 m
    // gate has posts from 2.0 to 2.3 m on either side.
    const float thick = 0.3f, x = width * 0.5f + thick * 0.5f;
    ShapeBuilder s;
    stripedPost(s, world, -x, 0, height, thick, c, white);
    stripedPost(s, world, x, 0, height, thick, c, white);
    const glm::vec3 ax = glm::normalize(glm::vec3(world[0])), ay = glm::normalize(glm::vec3(world[1])),
                    az = glm::normalize(glm::vec3(world[2]));
    // The beam rests on the posts, from `height` to 0.3 m above it, and reaches to their outer
    // faces, so the opening keeps its full height.
    s.box(glm::vec3(world * glm::vec4(0, height + 0.15f, 0, 1)), ax, ay, az, {x + thick * 0.5f, 0.15f, thick * 0.5f}, c);
    const size_t solid = s.indexCount();
    attachShape(*this, s.finish(glm::inverse(world)), solid);
    // Fills the opening between the posts and under the beam, so passing beside the gate does not
    // count.
    if (trigger) attachTrigger(*this, {0, height * 0.5f, 0}, {width, height, 0.6f});
}

std::vector<host::FieldProblem> checkBay(const ParkingBayComponent& b) {
    std::vector<host::FieldProblem> out;
    if (!(b.size.x > 0 && b.size.y > 0))
        out.push_back({"size", "size is [" + decimal(b.size.x) + ", " + decimal(b.size.y) + "]; expected both above 0"});
    return out;
}

void ParkingBayComponent::onCreated() {
    if (!checkBay(*this).empty()) return;
    settle(*this, onGround);
    const glm::mat4 world = worldOf(*this);
    // On the land the bay is a level pad: the ground under it is pressed flat, eased back over
    // a few metres around it.
    if (terrain::TerrainComponent* t = onGround ? terrainUnder(glm::vec3(world[3])) : nullptr) {
        // The height was fixed by settle before this, and the land is now brought to the bay. The
        // bay is not settled again afterwards.
        const glm::vec3 centre(world[3]);
        const glm::mat4 inv = glm::inverse(world);
        // The pad reaches half a metre past the bay on each side, and the easing back to the land
        // takes another 3 m.
        const float hx = size.x * 0.5f + 0.5f, hz = size.y * 0.5f + 0.5f, ease3 = 3;
        const float r = std::sqrt(hx * hx + hz * hz) + ease3 + 2;
        pressLand(*t, {centre.x - r, centre.z - r}, {centre.x + r, centre.z + r},
                  [&](glm::vec3 p, float& height, float& weight, bool& cover) {
                      const glm::vec3 l = glm::vec3(inv * glm::vec4(p, 1));
                      const float outside = std::max(std::fabs(l.x) - hx, std::fabs(l.z) - hz);
                      if (outside > ease3) return false;
                      // 3 cm under the bay's origin, so that the paint, little more than a
                      // centimetre above it, is not buried.
                      height = centre.y - 0.03f;
                      // A bay of 2.5 x 5 has a flat pad of 3.5 x 6; a sample 1.5 m outside the pad
                      // takes half of the change.
                      weight = outside <= 0 ? 1.0f : 1.0f - ease(outside / ease3);
                      cover = outside <= 0.5f;
                      return true;
                  });
    }
    // Mind the order of the arguments: x, z, then y, unlike the `at` helpers of the other pieces.
    auto at = [&](float x, float z, float y) { return glm::vec3(world * glm::vec4(x, y, z, 1)); };
    const float hx = size.x * 0.5f, hz = size.y * 0.5f, line = 0.14f;
    // The corners are ordered to face up as long as x0 < x1 and z0 < z1; swapping either pair
    // turns the face down.
    auto paint = [&](ShapeBuilder& s, float x0, float z0, float x1, float z1, float y, glm::vec4 c) {
        s.quad(at(x0, z0, y), at(x0, z1, y), at(x1, z1, y), at(x1, z0, y), c);
    };
    ShapeBuilder s;
    // Painted on the ground: the two sides and the head of the bay, a tinted floor and a
    // stop bar; nothing here is solid.
    paint(s, -hx + line, -hz, hx - line, hz - line, 0.012f, g(fillColor));
    const glm::vec4 lc = g(lineColor);
    paint(s, -hx, -hz, -hx + line, hz, 0.016f, lc);
    paint(s, hx - line, -hz, hx, hz, 0.016f, lc);
    paint(s, -hx, hz - line, hx, hz, 0.016f, lc);
    paint(s, -hx * 0.5f, hz - 1.0f, hx * 0.5f, hz - 0.8f, 0.016f, lc);
    // Zero solid indices mean no collider, so wheels roll on the ground below; flat paint casts no
    // shadow either.
    attachShape(*this, s.finish(glm::inverse(world)), 0, false);
    if (trigger) attachTrigger(*this, {0, 1, 0}, {size.x, 2, size.y});
}

std::vector<host::FieldProblem> checkFinish(const FinishGateComponent& f) {
    std::vector<host::FieldProblem> out;
    if (!(f.width > 0)) out.push_back({"width", "width is " + decimal(f.width) + "; expected metres above 0"});
    if (!(f.height > 1)) out.push_back({"height", "height is " + decimal(f.height) + "; expected above 1 m"});
    return out;
}

void FinishGateComponent::onCreated() {
    if (!checkFinish(*this).empty()) return;
    settle(*this, onGround);
    const glm::mat4 world = worldOf(*this);
    auto at = [&](float x, float y, float z) { return glm::vec3(world * glm::vec4(x, y, z, 1)); };
    const glm::vec4 black{0.08f, 0.08f, 0.08f, 1}, white{0.96f, 0.96f, 0.96f, 1};
    const float hw = width * 0.5f, post = 0.45f;
    ShapeBuilder s;
    // The posts rise 1 m above `height`, level with the top of the banner, whose two rows are half
    // a metre each. `width` is the clear space between them.
    stripedPost(s, world, -hw - post * 0.5f, 0, height + 1.0f, post, white, black);
    stripedPost(s, world, hw + post * 0.5f, 0, height + 1.0f, post, white, black);
    // The banner: chequered on both faces, two rows of squares.
    const int cols = std::clamp(int(width / 0.5f), 4, 128), rows = 2;
    const float sq = width / float(cols), y0 = height;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float x0 = -hw + sq * float(c), x1 = x0 + sq, ya = y0 + 0.5f * float(r), yb = ya + 0.5f;
            const glm::vec4 col = (r + c) % 2 == 0 ? black : white;
            s.quad(at(x0, ya, -0.1f), at(x0, yb, -0.1f), at(x1, yb, -0.1f), at(x1, ya, -0.1f), col);
            // The back face lists its corners from the other side, so that it faces +z while the
            // front faces -z.
            s.quad(at(x1, ya, 0.1f), at(x1, yb, 0.1f), at(x0, yb, 0.1f), at(x0, ya, 0.1f), col);
        }
    // The count is taken here because attachShape makes the leading indices solid. Any face added
    // after this line is drawn but has no collider, so new solid parts belong above it.
    const size_t solid = s.indexCount();
    // The line on the ground, chequered too: painted, not solid.
    const int lineCols = std::clamp(int(width / 0.6f), 4, 128);
    const float lsq = width / float(lineCols);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < lineCols; ++c) {
            // Two rows of 0.6 m, from z = -0.6 to 0.6, so the line is centred under the banner.
            const float x0 = -hw + lsq * float(c), z0 = -0.6f + 0.6f * float(r);
            s.quad(at(x0, 0.015f, z0), at(x0, 0.015f, z0 + 0.6f), at(x0 + lsq, 0.015f, z0 + 0.6f), at(x0 + lsq, 0.015f, z0),
                   (r + c) % 2 == 0 ? black : white);
        }
    attachShape(*this, s.finish(glm::inverse(world)), solid);
    // Unlike the gate's and the bay's, this trigger has no switch. It fills the opening under the
    // banner, 1.5 m deep.
    attachTrigger(*this, {0, height * 0.5f, 0}, {width, height, 1.5f});
}

// --- Props -----------------------------------------------------------------------------------

std::vector<host::FieldProblem> checkScatter(const PropScatterComponent& p) {
    std::vector<host::FieldProblem> out;
    if (p.prop.id.unset()) out.push_back({"prop", "no template to copy; name one (templates/traffic_cone.yaml)"});
    // Points are needed only when no road is named; a named road supplies the path by itself.
    if (p.road.id().unset() && p.points.size() < 2)
        out.push_back({"points", "the path has " + std::to_string(p.points.size()) +
                                     " point(s) and no road is named; give a road or at least two points"});
    if (!(p.spacing > 0)) out.push_back({"spacing", "spacing is " + decimal(p.spacing) + "; expected metres above 0"});
    return out;
}

void PropScatterComponent::onCreated() {
    if (!checkScatter(*this).empty()) return;
    std::vector<RoadSample> path;
    float roadHalf = 0;
    bool onBridge = false;
    if (auto* r = road ? road.get<RoadComponent>() : nullptr) {
        // The scatter may be created before its road. Building the road here gives it a path to
        // follow, and the road's own call later returns early.
        if (!r->built()) r->onCreated();
        path = r->path();
        roadHalf = r->halfWidth();
        onBridge = r->bridge;
    } else {
        const glm::mat4 world = worldOf(*this);
        std::vector<glm::vec3> pts;
        for (host::Vec3 p : points) {
            glm::vec3 w = glm::vec3(world * glm::vec4(g(p), 1));
            // As with a road, a point's y over a terrain means height above the land, so the
            // piece's own y is taken off again.
            if (terrain::TerrainComponent* t = terrainUnder(w)) w.y += landHeight(*t, w) - world[3][1];
            pts.push_back(w);
        }
        path = sampleRoad(pts, {}, 0.5f);
    }
    if (path.size() < 2) return;
    // Seeded from the field, so the same settings give the same layout each time with the same
    // standard library.
    std::mt19937 rng{uint32_t(seed)};
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float length = path.back().along;
    size_t k = 0;
    // However the scene sets them, a scatter makes at most 5,000 copies, at least 10 cm apart.
    const int most = std::clamp(limit, 0, 5000);
    const float every = std::max(spacing, 0.1f);
    int tries = 0;
    // The first copy stands half a spacing in: 10 m of path at a spacing of 4 gives 2, 6 and 10.
    // Copies that fail to instantiate are not counted toward `most`, so `tries` is what ends the
    // loop when they keep failing.
    for (float d = every * 0.5f; d <= length && int(copies_.size()) < most && tries < 2 * most; d += every, ++tries) {
        // d grows steadily, so k moves forward and need not restart for each copy. It stops at the
        // last segment, which keeps k + 1 in range.
        while (k + 2 < path.size() && path[k + 1].along < d)
            ++k;
        const RoadSample& a = path[k];
        const RoadSample& b = path[k + 1];
        const float u = std::clamp((d - a.along) / std::max(b.along - a.along, 1e-4f), 0.0f, 1.0f);
        const glm::vec3 centre = glm::mix(a.centre, b.centre, u);
        glm::vec3 f = glm::mix(a.forward, b.forward, u);
        glm::vec3 right = glm::mix(a.right, b.right, u);
        for (float side : bothSides ? std::vector<float>{-1, 1} : std::vector<float>{1}) {
            // Tested again for each side, since the first copy of a pair may have used up the
            // limit; the last place can then have a prop on one side.
            if (int(copies_.size()) >= most) break;
            // Each copy draws three numbers in a fixed order: across, ahead, turn. Adding,
            // dropping or swapping a draw moves the props that follow, even in scenes whose
            // settings did not change.
            const float across = side * offset + jitter * unit(rng);
            const float ahead = jitter * unit(rng);
            // The shift along the road is level, so it does not alter the height. The tiny z keeps
            // normalize from a zero vector.
            glm::vec3 p = centre + right * across + glm::normalize(glm::vec3(f.x, 0, f.z) + glm::vec3(0, 0, 1e-6f)) * ahead;
            // Beside a road on the ground the prop stands on the land, on it on the surface.
            if (!onBridge && std::fabs(across) > roadHalf)
                if (terrain::TerrainComponent* t = terrainUnder(p)) p.y = landHeight(*t, p);
            p.y += lift;
            // The heading in degrees about y: a road running toward +z gives 0, toward +x gives
            // 90.
            const float yaw = std::atan2(f.x, f.z) / 3.14159265f * 180.0f + turnJitter * unit(rng);
            host::Object copy = host::scene::instantiate(prop, h(p), host::Quat::fromEuler({0, yaw, 0}));
            if (copy) copies_.push_back(copy);
        }
    }
}

// --- The service and host::track -------------------------------------------------------------

TrackService::TrackService(Engine& engine) : engine_(engine) {
    // Joining the world as a system is how the service hears of destroyed components; the
    // destructor takes it out again, so the world holds no pointer to a service that is gone.
    engine_.world().addSystem(this);
}
TrackService::~TrackService() {
    engine_.world().removeSystem(this);
}
void TrackService::componentDestroyed(host::Component* c) {
    // The service does not own the roads it lists. Dropping a destroyed one here keeps nearest()
    // and joinEnds() from following a dead pointer; a component that is not in the list changes
    // nothing.
    std::erase(roads_, c);
}

namespace {
// How near a road point is to the asked point: the level distance, and beyond a couple of metres
// of height the climb too, so that where a bridge crosses a road the one at the asker's height wins.
float nearness(float level, float height) {
    // Up to 2 m of height difference is free, and each metre beyond costs as much as 2 m sideways.
    // A bridge 6 m overhead scores 0 + 2 * 4 = 8, so a road 3 m to the side at the asker's height
    // wins with 3.
    return level + 2.0f * std::max(std::fabs(height) - 2.0f, 0.0f);
}
} // namespace

bool nearestOnPath(const std::vector<RoadSample>& path, float halfWidth, glm::vec3 w, host::track::RoadPoint& out) {
    // Without a segment there is no answer and `out` is left untouched. Otherwise the method
    // succeeds however far away the path is; callers judge by `distance`.
    if (path.size() < 2) return false;
    float best = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        const glm::vec2 a(path[k].centre.x, path[k].centre.z), b(path[k + 1].centre.x, path[k + 1].centre.z);
        const glm::vec2 p(w.x, w.z), d = b - a;
        const float u = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-9f), 0.0f, 1.0f);
        const float dist = glm::length(p - (a + d * u));
        // Segments are ranked by the score, with the height measured at the closest point of each,
        // so a road that passes over itself answers with the right level.
        const float score = nearness(dist, w.y - glm::mix(path[k].centre.y, path[k + 1].centre.y, u));
        if (score >= best) continue;
        best = score;
        out.point = h(glm::mix(path[k].centre, path[k + 1].centre, u));
        // A blend of two unit vectors is shorter than 1, hence the normalize.
        out.forward = h(glm::normalize(glm::mix(path[k].forward, path[k + 1].forward, u)));
        out.up = h(glm::normalize(glm::mix(path[k].up, path[k + 1].up, u)));
        out.halfWidth = halfWidth;
        // The plain level distance is given out, not the score, so the penalty for height does not
        // reach the caller.
        out.distance = dist;
    }
    return true;
}

bool TrackService::nearest(host::Vec3 world, host::track::RoadPoint& out) const {
    bool found = false;
    host::track::RoadPoint best, each;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const RoadComponent* r : roads_) {
        // Roads on switched-off objects stay in the list but are passed over, so they count again
        // once switched on.
        if (!r->object().activeInHierarchy()) continue;
        if (!nearestOnPath(r->path(), r->halfWidth(), g(world), each)) continue;
        // The score is worked out again from the returned point with the same function, which
        // makes the roads comparable with each other and with the terrain's road below.
        const float score = nearness(each.distance, world.y - each.point.y);
        if (score < bestScore) {
            best = each;
            bestScore = score;
            found = true;
        }
    }
    // The road pressed into the active terrain counts as well.
    if (terrain::TerrainComponent* t = terrain::activeTerrain(); t && t->road.size() >= 2 && !t->map().empty()) {
        const host::Vec3 c = t->corner();
        // The terrain's road points are relative to its corner, and their y is the world's z
        // direction.
        for (size_t k = 0; k + 1 < t->road.size(); ++k) {
            const glm::vec2 a(t->road[k].x + c.x, t->road[k].y + c.z), b(t->road[k + 1].x + c.x, t->road[k + 1].y + c.z);
            const glm::vec2 p(world.x, world.z), d = b - a;
            // Two equal points have no direction; skipping them keeps the division and the
            // normalize below defined.
            if (glm::dot(d, d) < 1e-9f) continue;
            const float u = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
            const glm::vec2 q = a + d * u;
            const float dist = glm::length(p - q);
            // The score is at least the level distance, so a segment that already loses on
            // distance is dropped before the height lookup.
            if (dist >= bestScore) continue;
            const float y = landHeight(*t, {q.x, 0, q.y});
            const float score = nearness(dist, world.y - y);
            if (score >= bestScore) continue;
            bestScore = score;
            const glm::vec2 dir = glm::normalize(d);
            const float ahead = 2.0f;
            // The road's climb is read from the land 2 m further along the segment: a rise of 0.2
            // m there gives a forward that climbs 1 in 10.
            const float y2 = landHeight(*t, {q.x + dir.x * ahead, 0, q.y + dir.y * ahead});
            best.point = {q.x, y, q.y};
            best.forward = h(glm::normalize(glm::vec3(dir.x * ahead, y2 - y, dir.y * ahead)));
            best.up = t->localNormal(q.x - c.x, q.y - c.z);
            best.halfWidth = t->roadWidth * 0.5f;
            best.distance = dist;
            found = true;
        }
    }
    // `out` is written only on success, so a caller's earlier value survives a miss.
    if (found) out = best;
    return found;
}

} // namespace engine::track

// --- host/track.h ----------------------------------------------------------------------------

namespace host::track {
bool nearestRoadPoint(Vec3 world, RoadPoint& out) {
    engine::track::TrackService* s = engine::currentService<engine::track::TrackService>();
    // Without the service the answer is false, the same as when no road is found.
    return s && s->nearest(world, out);
}
} // namespace host::track

// --- install ---------------------------------------------------------------------------------

#include "engine/scene/registry.h"
#include "engine/track/install.h"

namespace engine {

void installTrack(Engine& engine) {
    using namespace track;
    // Added before the pieces are registered. Roads look the service up when they are built, and
    // without it they would neither join nor be found by nearest().
    engine.addService<TrackService>(engine);
    ComponentRegistry& r = engine.registry();
    // Each piece is registered with the same check its onCreated runs, so the problems reported
    // are the ones that stop it from being built.
    r.component<RoadComponent>("Road")
        .check(checkRoad, true)
        .field("points", &RoadComponent::points)
        .field("banking", &RoadComponent::banking)
        .field("width", &RoadComponent::width)
        .field("kerbs", &RoadComponent::kerbs)
        .field("kerbWidth", &RoadComponent::kerbWidth)
        .field("barriers", &RoadComponent::barriers)
        .field("barrierHeight", &RoadComponent::barrierHeight)
        .field("markings", &RoadComponent::markings)
        .field("bridge", &RoadComponent::bridge)
        .field("pillarSpacing", &RoadComponent::pillarSpacing)
        .field("shoulder", &RoadComponent::shoulder)
        .field("step", &RoadComponent::step)
        .field("color", &RoadComponent::color)
        .field("markingColor", &RoadComponent::markingColor);
    // The water and bank fields are registered for both kinds, but a drop reads none of them: its
    // colours and the top of its trigger are fixed in onCreated.
    r.component<HazardComponent>("Hazard")
        .check(checkHazard, true)
        .field("kind", &HazardComponent::kind)
        .field("onGround", &HazardComponent::onGround)
        .field("size", &HazardComponent::size)
        .field("depth", &HazardComponent::depth)
        .field("waterLevel", &HazardComponent::waterLevel)
        .field("waterColor", &HazardComponent::waterColor)
        .field("bankColor", &HazardComponent::bankColor);
    r.component<RampComponent>("Ramp")
        .check(checkRamp, true)
        .field("onGround", &RampComponent::onGround)
        .field("width", &RampComponent::width)
        .field("length", &RampComponent::length)
        .field("height", &RampComponent::height)
        .field("color", &RampComponent::color);
    r.component<GateComponent>("Gate")
        .check(checkGate, true)
        .field("onGround", &GateComponent::onGround)
        .field("width", &GateComponent::width)
        .field("height", &GateComponent::height)
        .field("trigger", &GateComponent::trigger)
        .field("color", &GateComponent::color);
    r.component<ParkingBayComponent>("ParkingBay")
        .check(checkBay, true)
        .field("onGround", &ParkingBayComponent::onGround)
        .field("size", &ParkingBayComponent::size)
        .field("trigger", &ParkingBayComponent::trigger)
        .field("lineColor", &ParkingBayComponent::lineColor)
        .field("fillColor", &ParkingBayComponent::fillColor);
    r.component<FinishGateComponent>("FinishGate")
        .check(checkFinish, true)
        .field("onGround", &FinishGateComponent::onGround)
        .field("width", &FinishGateComponent::width)
        .field("height", &FinishGateComponent::height);
    // The road is marked optional because a path of points can stand in for it; checkScatter then
    // asks that at least one of the two be given.
    r.component<PropScatterComponent>("PropScatter")
        .check(checkScatter, true)
        .field("prop", &PropScatterComponent::prop)
        .field("road", &PropScatterComponent::road)
        .optional()
        .field("points", &PropScatterComponent::points)
        .field("spacing", &PropScatterComponent::spacing)
        .field("offset", &PropScatterComponent::offset)
        .field("bothSides", &PropScatterComponent::bothSides)
        .field("jitter", &PropScatterComponent::jitter)
        .field("seed", &PropScatterComponent::seed)
        .field("turnJitter", &PropScatterComponent::turnJitter)
        .field("limit", &PropScatterComponent::limit)
        .field("lift", &PropScatterComponent::lift);
}

} // namespace engine
