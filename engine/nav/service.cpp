// The navigation service: the scene's still geometry into a Recast mesh, Detour's queries on it,
// and the agents' walk along the paths it finds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "host/nav.h"
#include "engine/nav/install.h"
#include "engine/physics/components.h"
#include "engine/scene/registry.h"

namespace engine::nav {

namespace {

// Grid of the mesh: fine enough for a character among boxes, coarse enough that a ground of a
// few hundred metres builds in a moment.
constexpr float kCellSize = 0.25f;
constexpr float kCellHeight = 0.2f;
constexpr float kMaxSlope = 45;   // degrees
constexpr float kMaxClimb = 0.4f; // m: a kerb, not a crate
constexpr int kMaxPolys = 256;    // along one path
// How far from the mesh a point may lie and still be taken to its nearest point on it.
constexpr float kSearchExtents[3] = {4, 8, 4};

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    void add(host::Vec3 p) {
        verts.push_back(p.x);
        verts.push_back(p.y);
        verts.push_back(p.z);
    }
    int count() const { return int(verts.size() / 3); }
};

void addBox(Geometry& g, const std::function<host::Vec3(host::Vec3)>& place, host::Vec3 half) {
    const int base = g.count();
    for (int i = 0; i < 8; ++i)
        g.add(place({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z}));
    // Faces wound so that Recast sees their fronts from outside (counter-clockwise from above in
    // its right-handed reading, which is what marks the top face walkable).
    static constexpr int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                          {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : kFaces)
        for (int k : f)
            g.tris.push_back(base + k);
}

// Whether a collider on this object moves with a simulated body: the nearest rigid body up the
// tree decides, and a kinematic one stands still until code moves it.
bool moves(const World& w, host::Id object) {
    for (host::Id up = object; !up.unset();) {
        for (host::Component* o : w.componentsOf(up))
            if (auto* rb = dynamic_cast<physics::RigidBodyComponent*>(o)) return !rb->kinematic;
        const ObjectRecord* r = w.record(up);
        up = r && r->parent != ObjectRecord::kNoParent ? w.idOfSlot(r->parent) : host::Id{};
    }
    return false;
}

} // namespace

class NavMesh {
  public:
    ~NavMesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
};

void NavAgentComponent::onCreated() {
    if (NavService* s = engine::currentService<NavService>()) s->track(*this);
}

NavService::NavService(Engine& engine) : engine_(engine) {
    engine_.world().addSystem(this);
}
NavService::~NavService() {
    engine_.world().removeSystem(this);
}


void NavService::track(NavAgentComponent& agent) {
    agents_.add(&agent);
}

NavMesh* NavService::mesh() {
    if (!built_) build();
    return mesh_.get();
}

int NavService::polygonCount() const {
    return mesh_ ? mesh_->polygons : 0;
}

namespace {

// A still collider's shape into walkable geometry: solids as their bounding boxes, meshes and
// heightfields as their triangles.
void addCollider(Geometry& g, const physics::ColliderDesc& d, host::Vec3 pos, host::Quat rot,
                 host::Vec3 centre) {
    auto place = [&](host::Vec3 local) { return pos + rot * (centre + local); };
    switch (d.shape) {
    case physics::ShapeKind::Box:
        addBox(g, place, d.size * 0.5f);
        break;
    case physics::ShapeKind::Sphere:
        addBox(g, place, host::Vec3{d.radius, d.radius, d.radius});
        break;
    case physics::ShapeKind::Capsule:
    case physics::ShapeKind::Cylinder: {
        host::Vec3 half{d.radius, d.radius, d.radius};
        (d.axis == 0 ? half.x : d.axis == 2 ? half.z : half.y) = d.height * 0.5f;
        addBox(g, place, half);
        break;
    }
    case physics::ShapeKind::ConvexHull: {
        if (d.points.empty()) break;
        host::Vec3 lo = d.points[0], hi = d.points[0];
        for (host::Vec3 p : d.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const host::Vec3 mid = (lo + hi) * 0.5f;
        addBox(
            g, [&](host::Vec3 l) { return place(mid + l); }, (hi - lo) * 0.5f);
        break;
    }
    case physics::ShapeKind::TriangleMesh: {
        const int base = g.count();
        for (host::Vec3 p : d.points)
            g.add(place(p));
        for (size_t i = 0; i + 2 < d.triangles.size(); i += 3) {
            if (d.triangles[i] >= d.points.size() || d.triangles[i + 1] >= d.points.size() ||
                d.triangles[i + 2] >= d.points.size())
                continue;
            // Whichever way a mesh is wound, its faces are taken as facing up, so a
            // floor counts as floor; the slope alone decides what is walkable.
            const int a = base + int(d.triangles[i]), b = base + int(d.triangles[i + 1]),
                      c3 = base + int(d.triangles[i + 2]);
            const float* va = &g.verts[size_t(a) * 3];
            const float* vb = &g.verts[size_t(b) * 3];
            const float* vc = &g.verts[size_t(c3) * 3];
            const float ny = (vb[2] - va[2]) * (vc[0] - va[0]) - (vb[0] - va[0]) * (vc[2] - va[2]);
            g.tris.insert(g.tris.end(), {a, ny >= 0 ? b : c3, ny >= 0 ? c3 : b});
        }
        break;
    }
    case physics::ShapeKind::Heightfield: {
        if (d.samplesX < 2 || d.samplesZ < 2 || int(d.heights.size()) < d.samplesX * d.samplesZ) break;
        const int base = g.count();
        for (int z = 0; z < d.samplesZ; ++z)
            for (int x = 0; x < d.samplesX; ++x)
                g.add(pos + rot * (centre + host::Vec3{x * d.spacingX, d.heights[z * d.samplesX + x],
                                                       z * d.spacingZ}));
        for (int z = 0; z + 1 < d.samplesZ; ++z)
            for (int x = 0; x + 1 < d.samplesX; ++x) {
                const int a = base + z * d.samplesX + x, b = a + 1, c2 = a + d.samplesX, e = c2 + 1;
                g.tris.insert(g.tris.end(), {a, c2, b, b, c2, e});
            }
        break;
    }
    }
}

// Every enabled, solid collider in the active scene that no simulated body moves.
Geometry stillGeometry(World& w) {
    Geometry g;
    std::vector<host::Id> stack = w.roots();
    while (!stack.empty()) {
        host::Id object = stack.back();
        stack.pop_back();
        const ObjectRecord* rec = w.record(object);
        if (!rec || !rec->activeInHierarchy) continue;
        for (uint32_t child : rec->children)
            stack.push_back(w.idOfSlot(child));
        for (host::Component* c : w.componentsOf(object)) {
            auto* col = dynamic_cast<physics::ColliderComponent*>(c);
            if (!col || col->trigger || !col->enabled()) continue;
            if (moves(w, object)) continue;
            const host::Vec3 scale = w.worldScale(object);
            const host::Vec3 centre{col->center.x * scale.x, col->center.y * scale.y,
                                    col->center.z * scale.z};
            addCollider(g, col->shape(scale), w.worldPosition(object), w.worldRotation(object), centre);
        }
    }
    return g;
}

rcConfig meshConfig(const Geometry& g, float radius, float height) {
    rcConfig cfg{};
    cfg.cs = kCellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = kMaxSlope;
    cfg.walkableHeight = int(std::ceil(height / cfg.ch));
    cfg.walkableClimb = int(std::floor(kMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(radius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.verts.data(), g.count(), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Recast's steps from triangles to walkable polygons and their detail meshes.
bool buildPolygons(rcContext& ctx, const rcConfig& cfg, const Geometry& g, rcHeightfield& solid,
                   rcCompactHeightfield& chf, rcContourSet& cset, rcPolyMesh& pmesh,
                   rcPolyMeshDetail& dmesh) {
    const int ntris = int(g.tris.size() / 3);
    std::vector<unsigned char> areas(size_t(ntris), 0);
    if (!rcCreateHeightfield(&ctx, solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.count(), g.tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.count(), g.tris.data(), areas.data(), ntris, solid,
                              cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
    return rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, chf) &&
           rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf) && rcBuildDistanceField(&ctx, chf) &&
           rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
           rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, cset) &&
           rcBuildPolyMesh(&ctx, cset, cfg.maxVertsPerPoly, pmesh) &&
           rcBuildPolyMeshDetail(&ctx, pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, dmesh);
}

// Detour's mesh data from Recast's polygons; every walkable polygon gets flag 1.
bool detourData(rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const rcConfig& cfg, float radius,
                float height, unsigned char*& data, int& dataSize) {
    for (int i = 0; i < pmesh.npolys; ++i)
        pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh.verts;
    p.vertCount = pmesh.nverts;
    p.polys = pmesh.polys;
    p.polyAreas = pmesh.areas;
    p.polyFlags = pmesh.flags;
    p.polyCount = pmesh.npolys;
    p.nvp = pmesh.nvp;
    p.detailMeshes = dmesh.meshes;
    p.detailVerts = dmesh.verts;
    p.detailVertsCount = dmesh.nverts;
    p.detailTris = dmesh.tris;
    p.detailTriCount = dmesh.ntris;
    p.walkableHeight = height;
    p.walkableRadius = radius;
    p.walkableClimb = kMaxClimb;
    rcVcopy(p.bmin, pmesh.bmin);
    rcVcopy(p.bmax, pmesh.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    return dtCreateNavMeshData(&p, &data, &dataSize);
}

} // namespace

void NavService::build() {
    built_ = true;
    mesh_.reset();

    // The agents say how much room the mesh keeps: the widest and tallest of them.
    float radius = 0, height = 0;
    for (NavAgentComponent* a : agents_) {
        radius = std::max(radius, a->radius);
        height = std::max(height, a->height);
    }
    if (height <= 0) height = 2;

    const Geometry g = stillGeometry(engine_.world());
    if (g.tris.empty()) {
        engine_.log().warning("navigation: the scene has no still colliders to walk on; agents stay put");
        return;
    }

    const rcConfig cfg = meshConfig(g, radius, height);
    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    bool ok = solid && chf && cset && pmesh && dmesh &&
              buildPolygons(ctx, cfg, g, *solid, *chf, *cset, *pmesh, *dmesh);
    unsigned char* data = nullptr;
    int dataSize = 0;
    ok = ok && pmesh->npolys > 0 && detourData(*pmesh, *dmesh, cfg, radius, height, data, dataSize);
    const int polys = ok ? pmesh->npolys : 0;
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!ok) {
        engine_.log().warning(
            "navigation: the scene's still colliders give no ground to walk on; agents stay put");
        return;
    }
    auto m = std::make_unique<NavMesh>();
    m->mesh = dtAllocNavMesh();
    m->query = dtAllocNavMeshQuery();
    if (!m->mesh || dtStatusFailed(m->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return;
    }
    if (!m->query || dtStatusFailed(m->query->init(m->mesh, 2048))) return;
    m->filter.setIncludeFlags(1);
    m->filter.setExcludeFlags(0);
    m->polygons = polys;
    mesh_ = std::move(m);
}

bool NavService::setDestination(NavAgentComponent& agent, host::Vec3 target) {
    track(agent);
    NavMesh* m = mesh();
    if (!m) return false;
    World& w = engine_.world();
    const host::Vec3 from = w.worldPosition(w.ownerOf(&agent));
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    const float fromP[3] = {from.x, from.y, from.z}, toP[3] = {target.x, target.y, target.z};
    if (dtStatusFailed(m->query->findNearestPoly(fromP, kSearchExtents, &m->filter, &startRef, start)) ||
        !startRef)
        return false;
    if (dtStatusFailed(m->query->findNearestPoly(toP, kSearchExtents, &m->filter, &endRef, end)) || !endRef)
        return false;
    std::array<dtPolyRef, kMaxPolys> path{};
    int npath = 0;
    if (dtStatusFailed(
            m->query->findPath(startRef, endRef, start, end, &m->filter, path.data(), &npath, kMaxPolys)) ||
        npath == 0)
        return false;
    // A target on a part of the mesh it cannot reach: the nearest point of the last polygon the
    // search got to.
    if (path[size_t(npath - 1)] != endRef)
        m->query->closestPointOnPoly(path[size_t(npath - 1)], toP, end, nullptr);
    std::array<float, kMaxPolys * 3> straight{};
    int nstraight = 0;
    if (dtStatusFailed(m->query->findStraightPath(start, end, path.data(), npath, straight.data(), nullptr,
                                                  nullptr, &nstraight, kMaxPolys, 0)) ||
        nstraight == 0)
        return false;
    agent.corners.clear();
    // Recast's mesh lies up to a cell or so above the ground it was built from. An agent standing
    // on the ground keeps its own height over the mesh along the whole path, so it neither floats
    // nor sinks; one placed well above or below (a scene's mistake) walks on the mesh itself.
    float lift = from.y - start[1];
    if (std::fabs(lift) > 2 * kCellHeight) lift = 0;
    // The first point is where the agent stands: the walk starts from its own position instead.
    for (int i = nstraight > 1 ? 1 : 0; i < nstraight; ++i)
        agent.corners.push_back(
            {straight[size_t(i * 3)], straight[size_t(i * 3 + 1)] + lift, straight[size_t(i * 3 + 2)]});
    agent.destination = agent.corners.back();
    agent.hasDestination = true;
    return true;
}

float NavService::remainingDistance(const NavAgentComponent& agent) const {
    if (!agent.hasDestination || agent.corners.empty()) return 0;
    const World& w = engine_.world();
    host::Vec3 at = w.worldPosition(w.ownerOf(&agent));
    float d = 0;
    for (host::Vec3 c : agent.corners) {
        d += host::distance(at, c);
        at = c;
    }
    return d;
}

void NavService::fixedStep(float dt) {
    World& w = engine_.world();
    if (!built_ && !agents_.empty()) build();
    for (NavAgentComponent* a : agents_) {
        if (!a->hasDestination || !w.activeAndEnabled(a)) continue;
        const host::Id object = w.ownerOf(a);
        host::Vec3 at = w.worldPosition(object);
        float budget = std::max(a->speed, 0.0f) * dt;
        host::Vec3 heading;
        // The speed is measured along the ground; height follows the path's points between them.
        auto flat = [](host::Vec3 v) { return host::Vec3{v.x, 0, v.z}; };
        while (!a->corners.empty()) {
            const host::Vec3 next = a->corners.front();
            const host::Vec3 to = next - at;
            const float left = flat(to).length();
            const bool last = a->corners.size() == 1;
            const float stopAt = last ? std::max(a->stoppingDistance, 0.0f) : 0.0f;
            if (left - stopAt <= budget) {
                if (left > 1e-6f) heading = to;
                at = last && stopAt > 0 && left > 0 ? at + to * ((left - stopAt) / left) : next;
                budget -= std::max(left - stopAt, 0.0f);
                a->corners.erase(a->corners.begin());
                continue;
            }
            heading = to;
            at = at + to * (budget / left);
            break;
        }
        if (a->corners.empty()) a->hasDestination = false;
        w.setWorldPosition(object, at);
        heading.y = 0;
        if (heading.lengthSquared() > 1e-10f) {
            const host::Quat want = host::lookRotation(heading.normalized(), host::Vec3::up());
            const host::Quat now = w.worldRotation(object);
            const float angle = host::angleBetween(now, want);
            const float step = std::max(a->angularSpeed, 0.0f) * dt;
            w.setWorldRotation(object, angle <= step ? want : host::slerp(now, want, step / angle));
        }
    }
}

void NavService::endFrame(float) {
    if (!built_ && !agents_.empty()) build();
}

void NavService::componentDestroyed(host::Component* c) {
    if (!agents_.remove(c) && !dynamic_cast<NavAgentComponent*>(c)) return;
    if (agents_.empty()) {
        // The scene that needed the mesh is going; the next one builds its own.
        mesh_.reset();
        built_ = false;
    }
}

void linkHostHandles();

} // namespace engine::nav

namespace engine {

void installNav(Engine& engine) {
    using namespace nav;
    linkHostHandles();
    engine.addService<NavService>(engine);
    ComponentRegistry& r = engine.registry();
    r.component<NavAgentComponent>("NavAgent")
        .field("speed", &NavAgentComponent::speed)
        .field("angularSpeed", &NavAgentComponent::angularSpeed)
        .field("stoppingDistance", &NavAgentComponent::stoppingDistance)
        .field("radius", &NavAgentComponent::radius)
        .field("height", &NavAgentComponent::height);
    r.handleKind<NavAgentComponent>(host::NavAgent::kKind);
}

} // namespace engine
