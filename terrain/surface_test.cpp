/*
 * Checks the snapping components and the forced grass distance against small fixture scenes. The
 * snapping cases compare positions after one frame, then move objects by hand to tell the
 * component that holds its object from the one that places it once. The grass cases change the
 * distance from outside, run on an object without terrain, and run in edit mode.
 */
#include "terrain/surface.h"

#include "app/game_test.h"
#include "host/terrain.h"

namespace {

using namespace app::testing;

// Must match the text logged by surface::warnIfOnGroundLayer exactly, because the log lines are
// compared whole.
const char* kSameLayer =
    "GameObject is in the same layer as raycasting layer, raycast might hit gameobject instead of ground";

struct SnapCase {
    const char* object;
    host::Vec3 expected; // after the first frame
};

using Snapping = GameTest;

TEST_F(Snapping, EachCaseEndsWhereItsGroundPutsIt) {
    load("assets/scenes/tests/terrain/snapping.yaml");
    const SnapCase cases[] = {
        {"Below", {0, 0.5f, 0}},           // t = 103, s = 2.5: down by 2.5
        {"Above", {50, 2, 0}},             // t = 98, s = -2: up by 2
        {"UnderHigh", {100, 0, 0}},        // ground 150 above is behind the ray's start
        {"BetweenGrounds", {150, -10, 0}}, // the lower ground is found instead
        {"Tilted", {201, 0, 1.5f}},        // straight down, not along its own axes
        {"Unmasked", {250, 3, 0}},         // empty ground layer: never moves
        {"Placed", {300, 1, 0}},           // once, pivot 1 above the ground
    };
    // Read before the first frame, so the check below shows that snapping moves the tilted object
    // without turning it.
    const host::Vec3 tiltedTurn = find("Tilted").transform().eulerAngles();
    frame();
    for (const SnapCase& c : cases)
        expectNear(find(c.object).transform().position(), c.expected, 1e-3f, c.object);
    expectNear(find("Tilted").transform().eulerAngles(), tiltedTurn, 1e-3f, "the tilted object's turn");
    // A warning here would mean that a fixture object shares a layer with its own ground mask.
    EXPECT_TRUE(lines(engine::LogLevel::Warning).empty());
}

TEST_F(Snapping, KeepOnSurfaceHoldsEveryFramePlaceOnSurfaceOnlyAtStart) {
    load("assets/scenes/tests/terrain/snapping.yaml");
    frame();
    // Both objects are already on the ground, so this lifts each of them 5 above its resting
    // place.
    for (const char* name : {"Below", "Placed"})
        find(name).transform().translate({0, 5, 0}, host::Space::World);
    frame();
    frame();
    EXPECT_NEAR(find("Below").transform().position().y, 0.5f, 1e-3f);
    // It was placed at height 1 and raised by 5; nothing pulls it down again, so it stays at 6.
    EXPECT_NEAR(find("Placed").transform().position().y, 6, 1e-3f);
}

TEST_F(Snapping, AnObjectOnAGroundLayerWarnsOnceAndStillSnaps) {
    load("assets/scenes/tests/terrain/same_layer.yaml");
    for (int i = 0; i < 5; ++i)
        frame();
    // One warning comes from Keeper and one from Placer. Five frames would give more if the check
    // ran every frame.
    EXPECT_EQ(lines(engine::LogLevel::Warning), (std::vector<std::string>{kSameLayer, kSameLayer}));
    EXPECT_NEAR(find("Keeper").transform().position().y, 0, 1e-3f);
    EXPECT_NEAR(find("Placer").transform().position().y, 0, 1e-3f);
}

using GrassDistance = GameTest;

TEST_F(GrassDistance, IsForcedEveryFrameOverAnyOtherChange) {
    load("assets/scenes/tests/terrain/grass_distance.yaml");
    host::Terrain land = host::terrain::terrainOf(find("Land"));
    ASSERT_FALSE(land.empty());
    // The distance before any frame has run; the component's 120 replaces it at the first one.
    EXPECT_FLOAT_EQ(land.detailDistance(), 80);
    frame();
    EXPECT_FLOAT_EQ(land.detailDistance(), 120);
    // Stands in for any other code changing the distance between frames.
    land.setDetailDistance(10);
    frame();
    EXPECT_FLOAT_EQ(land.detailDistance(), 120);
}

TEST_F(GrassDistance, OnAnObjectWithoutTerrainLogsOnceAndDisablesItself) {
    load("assets/scenes/tests/terrain/grass_distance.yaml");
    for (int i = 0; i < 4; ++i)
        frame();
    const auto& log = e().log().lines();
    int errors = 0;
    for (const engine::LogLine& l : log) {
        // Messages of other levels are skipped, so only errors count towards the total.
        if (l.level != engine::LogLevel::Error) continue;
        ++errors;
        EXPECT_EQ(l.text, "This gameobject is not terrain, disabling forced details distance");
        // The error carries the object it concerns, so the log entry must point at NotLand.
        EXPECT_EQ(l.about, find("NotLand").id());
    }
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(find("NotLand").get<ForceGrassDistanceInEditor>()->enabled());
    // Disabling is per component: the one on the real terrain in the same scene keeps running.
    EXPECT_TRUE(find("Land").get<ForceGrassDistanceInEditor>()->enabled());
}

TEST_F(GrassDistance, RunsWhileTheSceneIsEdited) {
    options().quality = 3;
    options().editMode = true;
    start();
    load("assets/scenes/tests/terrain/grass_distance.yaml");
    frame();
    EXPECT_FLOAT_EQ(host::terrain::terrainOf(find("Land")).detailDistance(), 120);
    // The single error is NotLand's, so the terrain check also runs in edit mode.
    EXPECT_EQ(lines(engine::LogLevel::Error).size(), 1u);
}

} // namespace
