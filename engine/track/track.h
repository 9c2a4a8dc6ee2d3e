// The track pieces a scene file places: roads, water and drops, ramps, gates, parking bays,
// finish gates, and props scattered along a path. Each piece builds its shape when its object is
// created, in the object's own axes: one mesh drawn by a MeshRenderer it adds, and the same
// triangles as its collider (what a vehicle touches is what is drawn), plus the trigger volume
// the piece needs. Pieces that rest on the ground press the active terrain to fit them, so a
// scene lists its terrain first, then its hazards, then its roads.
//
// Road        a path of control points (straights, curves, hills, banking) with a width, kerbs,
//             barriers and lane markings, on the ground or standing as a bridge
// Hazard      water (a basin with banks and a surface) or a drop (a pit with a rim); tagged
//             "kaza", with a trigger volume that a crash reaction meets
// Ramp        a wedge to jump from
// Gate        two posts with a bar, a narrow way through
// ParkingBay  a bay painted on the ground, optionally a trigger for a level's check
// FinishGate  a chequered arch over the way, with the trigger volume a level's finish meets
//             (its object's tag names the level it finishes)
// PropScatter copies of a template (cones, trees, barriers, rocks) along a path or a road
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/engine.h"
#include "engine/track/geometry.h"
#include "engine/world/world.h"
#include "host/component.h"
#include "host/handle.h"
#include "host/registry.h"
#include "host/track.h"
#include "host/types.h"

namespace engine::track {

class RoadComponent : public host::Component {
  public:
    // Control points in the road's own axes. On the ground over a terrain, a point's y is its
    // height above the land there; otherwise (a bridge, or no terrain) it is used as it stands.
    std::vector<host::Vec3> points;
    std::vector<float> banking; // degrees per point, positive lowers the right edge; missing: 0
    float width = 8;            // the driven surface, edge to edge, metres
    bool kerbs = true;
    float kerbWidth = 0.6f;
    bool barriers = false;
    float barrierHeight = 0.8f;
    bool markings = false; // a dashed centre line and solid edge lines
    bool bridge = false;   // stands on pillars, and leaves the land alone
    float pillarSpacing = 16;
    float shoulder = 6; // metres beside the road over which pressed land eases back to its own height
    float step = 1;     // metres between the stations the shape is swept through
    host::Rgba color{0.23f, 0.23f, 0.25f, 1};
    host::Rgba markingColor{0.93f, 0.93f, 0.88f, 1};

    void onCreated() override;

    bool built() const { return !path_.empty(); }
    // The path in world axes, as built.
    const std::vector<RoadSample>& path() const { return path_; }
    float halfWidth() const { return width * 0.5f; }
    RoadStyle style() const;

  private:
    void joinEnds();
    std::vector<RoadSample> path_;
};
std::vector<host::FieldProblem> checkRoad(const RoadComponent& r);

class HazardComponent : public host::Component {
  public:
    std::string kind = "water"; // water or drop
    bool onGround = true;       // over a terrain, the rim lies at the land's height under the centre
    host::Vec2 size{12, 8};     // x and z, metres, centred on the object
    float depth = 3;            // from the rim down to the water's bed or the pit's floor
    float waterLevel = 0.6f;    // metres below the rim
    host::Rgba waterColor{0.18f, 0.42f, 0.62f, 0.78f};
    host::Rgba bankColor{0.45f, 0.37f, 0.26f, 1};

    void onCreated() override;
};
std::vector<host::FieldProblem> checkHazard(const HazardComponent& h);

class RampComponent : public host::Component {
  public:
    bool onGround = true; // stands on whatever lies below it when built (a road, the land)
    float width = 4;
    float length = 8;  // along +z, rising toward +z
    float height = 1.5f;
    host::Rgba color{0.8f, 0.62f, 0.2f, 1};
    void onCreated() override;
};
std::vector<host::FieldProblem> checkRamp(const RampComponent& r);

class GateComponent : public host::Component {
  public:
    bool onGround = true; // stands on whatever lies below it when built (a road, the land)
    float width = 3.2f; // clear way between the posts, across x
    float height = 2.6f;
    bool trigger = false; // a trigger volume in the way through, for a level's check
    host::Rgba color{0.95f, 0.55f, 0.1f, 1};
    void onCreated() override;
};
std::vector<host::FieldProblem> checkGate(const GateComponent& g);

class ParkingBayComponent : public host::Component {
  public:
    bool onGround = true; // stands on whatever lies below it when built (a road, the land)
    host::Vec2 size{3, 5.5f}; // across (x) and deep (z); the open side faces −z
    bool trigger = true;      // a trigger volume over the bay, for a level's check
    host::Rgba lineColor{0.95f, 0.95f, 0.92f, 1};
    host::Rgba fillColor{0.3f, 0.45f, 0.75f, 1};
    void onCreated() override;
};
std::vector<host::FieldProblem> checkBay(const ParkingBayComponent& b);

class FinishGateComponent : public host::Component {
  public:
    bool onGround = true; // stands on whatever lies below it when built (a road, the land)
    float width = 10; // across x
    float height = 4.5f;
    void onCreated() override;
};
std::vector<host::FieldProblem> checkFinish(const FinishGateComponent& f);

class PropScatterComponent : public host::Component {
  public:
    host::Template prop;             // what to copy (templates/traffic_cone.yaml …)
    host::Object road;               // a road to line; else `points`
    std::vector<host::Vec3> points;  // a path in the scatter's own axes
    float spacing = 10;              // metres between copies along the path
    float offset = 0;                // metres to the side; with `bothSides`, on the left and the right
    bool bothSides = false;
    float jitter = 0;                // metres of random shift along and across
    int32_t seed = 1;
    float turnJitter = 0;            // degrees of random turn about the vertical
    int32_t limit = 500;             // at most this many copies
    float lift = 0;                  // metres above the ground for each copy's origin

    void onCreated() override;
    const std::vector<host::Object>& copies() const { return copies_; }

  private:
    std::vector<host::Object> copies_;
};
std::vector<host::FieldProblem> checkScatter(const PropScatterComponent& p);

// Knows the scene's roads and answers host::track.
class TrackService : public Service, public System {
  public:
    explicit TrackService(Engine& engine);
    ~TrackService() override;

    void add(RoadComponent* r) { roads_.push_back(r); }
    const std::vector<RoadComponent*>& roads() const { return roads_; }
    bool nearest(host::Vec3 world, host::track::RoadPoint& out) const;

    void componentDestroyed(host::Component* c) override;

  private:
    Engine& engine_;
    std::vector<RoadComponent*> roads_;
};

// The nearest point on a sampled path, seen from above; false for an empty path.
bool nearestOnPath(const std::vector<RoadSample>& path, float halfWidth, glm::vec3 world,
                   host::track::RoadPoint& out);

} // namespace engine::track
