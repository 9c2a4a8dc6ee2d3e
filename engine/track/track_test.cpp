// The track pieces on a headless engine with real physics: what a vehicle touches is what is
// drawn, bad pieces are located errors that build nothing, and a car steered only through its
// input axes follows a winding road.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/game_test.h"
#include "engine/audio/install.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/terrain/terrain.h"
#include "engine/track/track.h"
#include "vehicles/araba_script.h"

namespace engine::track {
namespace {

using app::testing::GameTest;

// Where a ray straight down meets the piece's drawn mesh (its MeshRenderer's generated shape,
// placed by its object), found on the CPU, triangle by triangle.
std::optional<float> drawnHeightBelow(host::Object o, glm::vec3 from) {
    auto* mr = o.get<render::MeshRendererComponent>();
    if (!mr || !mr->generated()) return std::nullopt;
    host::Transform t = o.transform();
    const host::Quat q = t.rotation();
    const glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(t.position().x, t.position().y, t.position().z)) *
                        glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
                        glm::scale(glm::mat4(1), glm::vec3(t.lossyScale().x, t.lossyScale().y, t.lossyScale().z));
    const render::MeshData& d = *mr->generated();
    std::optional<float> best;
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = glm::vec3(m * glm::vec4(d.vertices[d.indices[i + size_t(k)]].position, 1));
        // Barycentric test in x-z, then the height on the triangle's plane.
        const glm::vec2 a(p[0].x, p[0].z), b(p[1].x, p[1].z), c(p[2].x, p[2].z), x(from.x, from.z);
        const float den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::fabs(den) < 1e-9f) continue;
        const float w0 = ((b.y - c.y) * (x.x - c.x) + (c.x - b.x) * (x.y - c.y)) / den;
        const float w1 = ((c.y - a.y) * (x.x - c.x) + (a.x - c.x) * (x.y - c.y)) / den;
        const float w2 = 1 - w0 - w1;
        if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
        const float y = w0 * p[0].y + w1 * p[1].y + w2 * p[2].y;
        if (y <= from.y && (!best || y > *best)) best = y;
    }
    return best;
}

struct RoadScene : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        load("tests/track/road");
        frame();
    }
};

TEST_F(RoadScene, ARayDownMeetsTheRoadWhereItIsDrawnAtEveryControlPointAndBetween) {
    struct Case {
        const char* road;
        int point;     // control point, or -1 for a station between them
        float along;   // metres along the path, for a station
        float across;  // metres right of the centre line
    };
    // At the control points the road passes through them, banked as the scene says; between
    // them the curve's own stations are checked against the drawing.
    const Case cases[] = {
        {"Curve", 0, 0, 0},    {"Curve", 1, 0, 0},    {"Curve", 1, 0, 3},    {"Curve", 1, 0, -3},
        {"Curve", 2, 0, 0},    {"Curve", 2, 0, 3.5f}, {"Curve", 2, 0, -3.5f}, {"Curve", -1, 20, 1},
        {"Curve", -1, 55, -2}, {"Curve", -1, 90, 2.5f}, {"Turned", 1, 0, 0},  {"Turned", 2, 0, -3},
        {"Turned", -1, 60, 1.5f},
    };
    const float points[4][3] = {{0, 2, 0}, {0, 4, 40}, {30, 7, 70}, {70, 3, 80}};
    const float bank[4] = {0, 8, -10, 0};
    for (const Case& c : cases) {
        host::Object o = find(c.road);
        auto* road = o.get<RoadComponent>();
        ASSERT_TRUE(road && road->built()) << c.road;
        glm::vec3 expected;
        if (c.point >= 0) {
            // Independent of the build: the control point in world axes, tipped by its banking.
            const host::Vec3 w = o.transform().transformPoint({points[c.point][0], points[c.point][1], points[c.point][2]});
            const auto& path = road->path();
            const RoadSample* at = &path.front();
            for (const RoadSample& s : path)
                if (glm::distance(s.centre, glm::vec3(w.x, w.y, w.z)) < glm::distance(at->centre, glm::vec3(w.x, w.y, w.z))) at = &s;
            glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), at->forward));
            const float b = bank[c.point] * host::kDegToRad;
            expected = glm::vec3(w.x, w.y, w.z) + across * (c.across * std::cos(b)) - glm::vec3(0, c.across * std::sin(b), 0);
        } else {
            const RoadSample* at = nullptr;
            for (const RoadSample& s : road->path())
                if (!at || std::fabs(s.along - c.along) < std::fabs(at->along - c.along)) at = &s;
            expected = at->centre + at->right * c.across;
        }
        const std::string what = std::string(c.road) + " point " + std::to_string(c.point) + " along " +
                                 std::to_string(c.along) + " across " + std::to_string(c.across);
        host::RayHit hit;
        ASSERT_TRUE(host::physics::raycast({expected.x, expected.y + 5, expected.z}, {0, -1, 0}, hit, 20)) << what;
        EXPECT_EQ(hit.object, o) << what;
        EXPECT_NEAR(hit.point.y, expected.y, 0.06f) << what;
        const std::optional<float> drawn = drawnHeightBelow(o, expected + glm::vec3(0, 5, 0));
        ASSERT_TRUE(drawn) << what;
        EXPECT_NEAR(hit.point.y, *drawn, 0.01f) << what << ": the collider and the drawing part";
    }
}

TEST_F(RoadScene, BeyondTheBarriersARayFallsPastTheRoad) {
    auto* road = find("Curve").get<RoadComponent>();
    const RoadSample& mid = road->path()[road->path().size() / 2];
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 p = mid.centre + mid.right * (side * (roadOuterHalfWidth(road->style()) + 1.0f));
        host::RayHit hit;
        ASSERT_TRUE(host::physics::raycast({p.x, p.y + 5, p.z}, {0, -1, 0}, hit, 100));
        EXPECT_EQ(hit.object, find("Floor")) << "side " << side;
    }
    // The barriers stand where they are drawn: a level ray across the road stops at the far one.
    const glm::vec3 from = mid.centre + mid.up * 0.5f;
    host::RayHit hit;
    ASSERT_TRUE(host::physics::raycast({from.x, from.y, from.z}, {mid.right.x, mid.right.y, mid.right.z}, hit, 20));
    const float inner = road->width * 0.5f + road->kerbWidth + 0.5f;
    EXPECT_NEAR(hit.distance, inner, 0.1f);
}

TEST_F(RoadScene, TheNearestRoadPointFollowsTheRoadAndItsDirection) {
    auto* road = find("Curve").get<RoadComponent>();
    const RoadSample& s = road->path()[road->path().size() / 3];
    host::track::RoadPoint r;
    const glm::vec3 asked = s.centre + s.right * 2.0f + glm::vec3(0, 3, 0);
    ASSERT_TRUE(host::track::nearestRoadPoint({asked.x, asked.y, asked.z}, r));
    EXPECT_NEAR(r.distance, 2.0f, 0.1f);
    EXPECT_NEAR(r.point.y, s.centre.y, 0.1f);
    EXPECT_GT(host::dot(r.forward, {s.forward.x, s.forward.y, s.forward.z}), 0.99f);
    EXPECT_FLOAT_EQ(r.halfWidth, 4.0f);
}

// Pieces with values they cannot be built from: each is a located error, and builds nothing.
// (Kept out of assets/, where the validator would rightly report them.)
constexpr const char* kBadPieces = R"(objects:
  - name: OnePoint
    components:
      - type: Road
        points: [[0, 0, 0]]
  - name: NoWidth
    components:
      - type: Road
        points: [[0, 0, 0], [0, 0, 20]]
        width: 0
  - name: Puddle
    components:
      - type: Hazard
        kind: lava
  - name: Good
    components:
      - type: Road
        points: [[10, 0, 0], [10, 0, 20]]
  - name: Runway
    components:
      - type: Road
        points: [[40, 0, 0], [40, 0, 20]]
        width: 500
)";

TEST_F(RoadScene, WhereABridgeCrossesARoadEachIsTheNearestAtItsOwnHeight) {
    host::track::RoadPoint r;
    ASSERT_TRUE(host::track::nearestRoadPoint({300.5f, 7, 0.5f}, r));
    EXPECT_NEAR(r.point.y, 6, 0.01f) << "on the bridge";
    EXPECT_NEAR(std::fabs(r.forward.z), 1, 1e-3f);
    ASSERT_TRUE(host::track::nearestRoadPoint({300.5f, 1, 0.5f}, r));
    EXPECT_NEAR(r.point.y, 0, 0.01f) << "under it";
    EXPECT_NEAR(std::fabs(r.forward.x), 1, 1e-3f);
}

TEST_F(GameTest, WaterLapsAtItsSurfaceAndADropIsSilent) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gw-track-water-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "water.yaml";
    std::ofstream(file) << "objects:\n  - name: Pond\n    components:\n      - type: Hazard\n        kind: water\n"
                           "  - name: Pit\n    position: [30, 0, 0]\n    components:\n      - type: Hazard\n"
                           "        kind: drop\n";
    ASSERT_TRUE(e().loadSceneNow(file.string()));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(e().sceneErrors(), std::vector<std::string>{});
    const host::Object lapping = find("Pond").findChild("Lapping");
    ASSERT_FALSE(lapping.empty());
    auto* src = lapping.get<audio::AudioSourceComponent>();
    ASSERT_NE(src, nullptr);
    EXPECT_FALSE(src->clip.empty());
    EXPECT_TRUE(src->loop && src->spatial);
    EXPECT_TRUE(host::AudioSource{src->id()}.isPlaying());
    EXPECT_NEAR(lapping.transform().position().y, -0.6f, 1e-4f) << "at the water's surface";
    EXPECT_TRUE(find("Pit").findChild("Lapping").empty());
}

TEST_F(GameTest, ABadPieceIsALocatedErrorAndBuildsNothing) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gw-track-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "errors.yaml";
    std::ofstream(file) << kBadPieces;
    ASSERT_TRUE(e().loadSceneNow(file.string()));
    std::filesystem::remove_all(dir);
    const auto& errors = e().sceneErrors();
    auto has = [&](const std::string& part) {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("errors.yaml:4: object 'OnePoint', component 'Road', field 'points': the road has 1 distinct point"))
        << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("errors.yaml:8: object 'NoWidth', component 'Road', field 'width': width is 0"))
        << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("object 'Puddle', component 'Hazard', field 'kind'")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("object 'Runway', component 'Road', field 'width': width is 500; a road is at most 100 m wide"))
        << ::testing::PrintToString(errors);
    EXPECT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    for (const char* name : {"OnePoint", "NoWidth", "Puddle", "Runway"}) {
        host::Object o = find(name);
        EXPECT_EQ(o.get<render::MeshRendererComponent>(), nullptr) << name;
        EXPECT_EQ(o.get<physics::ColliderComponent>(), nullptr) << name;
    }
    EXPECT_NE(find("Good").get<physics::CollisionMesh>(), nullptr);
    host::track::RoadPoint r;
    ASSERT_TRUE(host::track::nearestRoadPoint({0, 0, 10}, r));
    EXPECT_NEAR(r.point.x, 10, 1e-3) << "only the good road counts";
}

TEST_F(GameTest, ARoadOnTheLandIsPressedIntoItAndTheLandFarFromItIsLeftAlone) {
    load("tests/vehicles/recovery"); // rolling land, a pond, a quarry and a road pressed in
    auto* land = terrain::activeTerrain();
    auto* road = find("Road").get<RoadComponent>();
    ASSERT_TRUE(land && road && road->built());
    // The land as it grew, before any piece pressed it.
    terrain::HillSettings h;
    h.resolution = land->resolution;
    h.seed = uint32_t(land->seed);
    h.hillSize = land->hillSize;
    h.octaves = land->octaves;
    h.roughness = land->roughness;
    h.baseHeight = land->baseHeight;
    h.edgeRise = land->edgeRise;
    const terrain::Heightmap grown = terrain::generateHills(h);
    const host::Vec3 corner = land->corner();
    auto grownAt = [&](glm::vec3 p) {
        return corner.y + grown.sample((p.x - corner.x) / land->size.x, (p.z - corner.z) / land->size.z) * land->size.y;
    };
    auto landAt = [&](glm::vec3 p) { return corner.y + land->localHeight(p.x - corner.x, p.z - corner.z); };
    const int n = land->map().resolution;
    for (size_t i = 0; i < road->path().size(); i += 3) {
        const RoadSample& s = road->path()[i];
        // On the road: a ray meets the road, the land lies just under its surface, and the
        // ground under it is covered (no grass, no tree).
        host::RayHit hit;
        // (From just above the surface, under the body of any vehicle standing there.)
        ASSERT_TRUE(host::physics::raycast({s.centre.x, s.centre.y + 0.2f, s.centre.z}, {0, -1, 0}, hit, 20));
        EXPECT_EQ(hit.object, find("Road")) << "station " << i;
        EXPECT_LT(landAt(s.centre), s.centre.y) << "station " << i;
        EXPECT_GT(landAt(s.centre), s.centre.y - 0.6f) << "station " << i;
        const int x = int(std::lround((s.centre.x - corner.x) / land->size.x * float(n - 1)));
        const int z = int(std::lround((s.centre.z - corner.z) / land->size.z * float(n - 1)));
        EXPECT_GT(land->roadMask()[size_t(z) * size_t(n) + size_t(x)], 0.5f) << "station " << i;
        // Twenty-five metres off, beyond the shoulder and away from the hazards, the land is as it grew.
        const glm::vec3 off = s.centre + glm::normalize(glm::vec3(s.right.x, 0, s.right.z)) * -25.0f;
        const bool nearHazard = glm::distance(glm::vec2(off.x, off.z), glm::vec2(22, -40)) < 30 ||
                                glm::distance(glm::vec2(off.x, off.z), glm::vec2(52, 74)) < 30;
        if (!nearHazard) {
            EXPECT_NEAR(landAt(off), grownAt(off), 1e-3f) << "station " << i;
        }
    }
}

// Records the tags of what its object's trigger contacts meet.
struct Touches : host::Component {
    std::vector<std::string> tags;
    void onTriggerEntered(host::Object other) override { tags.push_back(other.tag()); }
};

TEST_F(GameTest, WhatFallsIntoAPieceMeetsItsTriggerWithTheTagALevelReactsTo) {
    load("tests/track/pieces");
    struct Case {
        const char* car;
        const char* tag;
    } cases[] = {{"OverPond", "kaza"}, {"OverQuarry", "kaza"}, {"OverFinish", "level1"}, {"OverBay", "bay"}};
    std::vector<Touches*> probes;
    for (const Case& c : cases)
        probes.push_back(find(c.car).add<Touches>());
    frames(150);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(std::find(probes[i]->tags.begin(), probes[i]->tags.end(), cases[i].tag), probes[i]->tags.end())
            << cases[i].car << " met " << ::testing::PrintToString(probes[i]->tags);
    // The pond's car lies on the basin's floor, under the surface, not below it.
    const float y = find("OverPond").transform().position().y;
    EXPECT_LT(y, -1.0f);
    EXPECT_GT(y, -3.5f);
}

// A test autopilot: it reads the road ahead and the car's speed and feeds only the input axes,
// as a player's hands would.
struct Autopilot {
    host::Transform car;
    host::Body body;
    float cruise = 9; // m/s
    host::Vec2 inputs() const {
        const host::Vec3 p = car.position(), f = car.forward();
        host::track::RoadPoint ahead;
        host::track::nearestRoadPoint(p + f * 8.0f, ahead);
        const host::Vec3 to = car.inverseTransformDirection(ahead.point - p);
        const float steer = host::clamp(std::atan2(to.x, to.z) * 2.5f, -1, 1);
        const float speed = body.velocity().length();
        const float pedal = speed < cruise ? 1.0f : (speed > cruise + 1.5f ? -1.0f : 0.0f);
        return {steer, pedal};
    }
};

TEST_F(GameTest, ACarSteeredOnlyThroughItsAxesStaysOnAWindingRoad) {
    load("tests/track/drive");
    host::Object car = find("Car");
    auto* drive = car.get<vehicles::ArabaScript>();
    auto* road = find("Winding").get<RoadComponent>();
    drive->start(drive->ArabayiCalistir());
    frames(130);
    Autopilot pilot{car.transform(), host::physics::bodyOf(car)};
    float worst = 0, furthest = 0;
    int offRoad = 0;
    const int limit = 60 * 60;
    for (int i = 0; i < limit && furthest < road->path().back().along - 8; ++i) {
        const host::Vec2 in = pilot.inputs();
        hold("Horizontal", in.x);
        hold("Vertical", in.y);
        frame();
        host::track::RoadPoint r;
        ASSERT_TRUE(host::track::nearestRoadPoint(car.transform().position(), r));
        worst = std::max(worst, r.distance);
        if (r.distance > road->halfWidth() - 0.9f) ++offRoad; // a wheel over the edge
        // How far along the road the car has come.
        for (const RoadSample& s : road->path())
            if (glm::distance(glm::vec2(s.centre.x, s.centre.z), glm::vec2(r.point.x, r.point.z)) < 0.6f)
                furthest = std::max(furthest, s.along);
        ASSERT_LT(std::fabs(car.transform().position().y - r.point.y), 1.5f) << "the car left the surface";
    }
    std::printf("came %.0f of %.0f m; widest %.2f m from the centre line\n", furthest, road->path().back().along, worst);
    EXPECT_GT(furthest, road->path().back().along - 10);
    EXPECT_LT(worst, road->halfWidth() - 0.9f);
    EXPECT_EQ(offRoad, 0);
}

} // namespace
} // namespace engine::track
