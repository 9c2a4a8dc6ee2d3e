// The terrain on a headless engine: heightmaps good and bad, the collider, tree records and
// their prototypes, and what the drawing picks for a camera under each setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>


#include <glm/gtc/matrix_transform.hpp>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/terrain/drawing.h"
#include "engine/terrain/quality.h"
#include "engine/terrain/service.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/tree_colliders.h"
#include "host/host.h"
#include "host/terrain.h"

namespace engine::terrain {
namespace {

const std::string kFixtures = "assets/scenes/tests/terrain/";

// Counts meshes instead of making them: the drawing's choices are checked without a GPU.
struct CountingMeshes : MeshStore {
    render::MeshId next = 100;
    int live = 0;
    render::MeshId add(const render::MeshData&) override {
        ++live;
        return next++;
    }
    void remove(render::MeshId) override { --live; }
};

struct TerrainTest : ::testing::Test {
    testing::TempFolder scenes{"gw_terrain"};
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        engine = std::make_unique<Engine>(testing::quietOptions());
        app::setUpEngine(*engine);
    }
    void TearDown() override { engine.reset(); }
    // Loads a scene with one terrain object whose component carries `fields` (YAML lines).
    TerrainComponent* terrainWith(const std::string& fields, const std::string& extra = "") {
        const auto file =
            scenes.write("scene.yaml", "objects:\n  - name: Land\n    components:\n      - type: Terrain\n" +
                                           fields + extra);
        EXPECT_TRUE(engine->loadSceneNow(file.string()));
        EXPECT_TRUE(engine->sceneErrors().empty()) << engine->sceneErrors().front();
        return host::scene::find("Land").get<TerrainComponent>();
    }
    std::vector<std::string> lines(LogLevel l) const { return engine->log().texts(l); }
};

TEST_F(TerrainTest, ASixteenBitSquareHeightmapGivesTheSurface) {
    TerrainComponent* t =
        terrainWith("        heightmap: scenes/tests/terrain/ramp16.png\n        size: [40, 10, 40]\n");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(lines(LogLevel::Error).empty());
    ASSERT_EQ(t->map().resolution, 5);
    // The bottom row of the picture lies along the terrain's corner (z = 0).
    EXPECT_NEAR(t->localHeight(0, 0), 2.5f, 1e-3f);
    EXPECT_NEAR(t->localHeight(40, 20), 5.0f, 1e-3f);
    EXPECT_NEAR(t->localHeight(20, 40), 2.5f, 1e-3f);
    host::Terrain land = host::terrain::active();
    EXPECT_NEAR(land.heightAt({30, 0, 30}), 3.75f, 1e-3f);
}

TEST_F(TerrainTest, ABadHeightmapNamesTheFileAndLeavesTheTerrainFlat) {
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"scenes/tests/terrain/missing.png", "heightmap 'scenes/tests/terrain/missing.png' was not found"},
        {"scenes/tests/terrain/ramp8.png",
         "heightmap 'scenes/tests/terrain/ramp8.png' is not a 16-bit greyscale PNG"},
        {"scenes/tests/terrain/wide16.png",
         "heightmap 'scenes/tests/terrain/wide16.png' is not square (6 × 4 pixels)"},
        {"../outside.png", "heightmap '../outside.png' must be a path inside the assets folder"},
    };
    for (const Case& c : cases) {
        engine->log().clear();
        TerrainComponent* t =
            terrainWith(std::string("        heightmap: ") + c.file + "\n        resolution: 9\n");
        ASSERT_NE(t, nullptr);
        const auto errors = lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.file;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("the terrain is flat"), std::string::npos) << errors[0];
        const auto& h = t->map().heights;
        EXPECT_TRUE(std::all_of(h.begin(), h.end(), [&](float v) { return v == h.front(); })) << c.file;
    }
}

TEST_F(TerrainTest, TheGroundIsSolidWhereItIsDrawn) {
    TerrainComponent* t =
        terrainWith("        size: [100, 30, 100]\n        resolution: 65\n        seed: 4\n",
                    "    position: [-50, -5, -50]\n");
    ASSERT_NE(t, nullptr);
    engine->frame(1.0f / 60);
    for (host::Vec3 p : {host::Vec3{0, 0, 0}, host::Vec3{20, 0, -31}, host::Vec3{-44, 0, 12}}) {
        host::RayHit hit;
        ASSERT_TRUE(host::physics::raycast({p.x, 100, p.z}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, host::terrain::active().heightAt(p), 0.05f) << p.x << "," << p.z;
        EXPECT_EQ(hit.object, host::scene::find("Land"));
    }
}

TEST_F(TerrainTest, TreesWithAMissingPrototypeWarnOncePerTerrainAndAreNotDrawn) {
    TerrainComponent* t = terrainWith("        treePrototypes: [pine]\n        treePositions: [[0.5, 0, "
                                      "0.5], [0.2, 0, 0.2], [0.7, 0, 0.3]]\n"
                                      "        treePrototypeIndices: [0, 3, 1]\n        resolution: 17\n");
    ASSERT_NE(t, nullptr);
    auto warnings = lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "Terrain on 'Land': tree record 1 has prototype index 3, but the terrain has 1 tree "
              "prototype; trees with a missing prototype are not drawn");
    std::vector<host::TreeRecord> more = host::terrain::active().treeRecords();
    EXPECT_EQ(more.size(), 3u);
    more.push_back(more[1]);
    host::terrain::active().setTreeRecords(more);
    EXPECT_EQ(lines(LogLevel::Warning).size(), 1u);

    CountingMeshes meshes;
    std::vector<render::DrawItem> items;
    TerrainView view;
    view.position = {t->size.x * 0.5f, 200, t->size.z * 0.5f};
    view.viewProjection =
        glm::perspective(1.2f, 1.0f, 0.3f, 5000.0f) *
        glm::lookAt(view.position, glm::vec3(view.position.x, 0, view.position.z + 1), {0, 0, 1});
    t->drawing().collect(view, meshes, items);
    EXPECT_EQ(t->drawing().counts().meshTrees + t->drawing().counts().billboardTrees, 1);
}

TEST_F(TerrainTest, ASecondTerrainInTheSceneIsNotTheActiveOne) {
    terrainWith("        resolution: 9\n",
                "  - name: Other\n    components:\n      - type: Terrain\n        resolution: 9\n");
    EXPECT_EQ(host::terrain::active().object(), host::scene::find("Land"));
    ASSERT_EQ(lines(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(lines(LogLevel::Warning)[0], "Terrain on 'Other': the scene already has an active terrain on "
                                           "'Land'; only that one is drawn and used");
    host::scene::find("Land").setActive(false);
    EXPECT_EQ(host::terrain::active().object(), host::scene::find("Other"));
}

// --- what the drawing picks -----------------------------------------------------------------------

struct Drawing : TerrainTest {
    TerrainComponent* t = nullptr;
    CountingMeshes meshes;
    std::vector<render::DrawItem> items;

    // A 1 km terrain on a low plain (no rim), trees in a row along x at z = 500 every 10 m.
    void SetUp() override {
        TerrainTest::SetUp();
        std::string positions = "        treePositions: [";
        for (int i = 0; i < 100; ++i)
            positions += (i ? ", [" : "[") + std::to_string(0.0045 + i * 0.01) + ", 0, 0.5]";
        positions += "]\n";
        t = terrainWith("        size: [1000, 40, 1000]\n        resolution: 257\n        edgeRise: 0\n"
                        "        grassDensity: 0.5\n        grassMaxSlope: 90\n        treeMaxSlope: 90\n" +
                        positions);
        ASSERT_NE(t, nullptr);
    }
    // Looking along +x from the row's start, 2 m above the ground.
    const TerrainDrawCounts& look(float x = 0, bool alsoBehind = false) {
        items.clear();
        TerrainView view;
        const float y = t->localHeight(x, 500) + 2;
        view.position = {x, y, 500};
        const glm::mat4 lens = glm::perspective(glm::radians(60.0f), 16.0f / 9, 0.3f, 5000.0f);
        view.viewProjection =
            lens * glm::lookAt(view.position, view.position + glm::vec3(1, 0, 0), {0, 1, 0});
        if (alsoBehind)
            view.alsoSeenBy.push_back(
                lens * glm::lookAt(view.position, view.position - glm::vec3(1, 0, 0), {0, 1, 0}));
        view.pixelsPerUnit = 720 / (2 * std::tan(glm::radians(30.0f)));
        t->drawing().collect(view, meshes, items);
        return t->drawing().counts();
    }
};

TEST_F(Drawing, TreeDistancesSplitMeshesFadesAndBillboards) {
    t->treeDistance = 505;          // the trees at 4.5 … 504.5 m: fifty-one of them
    t->treeBillboardDistance = 100; // 4.5 … 94.5: ten meshes
    t->treeCrossFadeLength = 30;    // 104.5, 114.5, 124.5: fading, both drawn
    t->treeMaximumFullDetail = 50;
    const TerrainDrawCounts& c = look();
    EXPECT_EQ(c.fadingTrees, 3);
    EXPECT_EQ(c.meshTrees, 10 + 3);
    EXPECT_EQ(c.billboardTrees, 3 + 51 - 13);
    int dissolving = 0;
    for (const render::DrawItem& i : items)
        dissolving += i.dissolve ? 1 : 0;
    EXPECT_EQ(dissolving, 6);
}

TEST_F(Drawing, OnlyTheNearestTreesUpToTheLimitAreMeshes) {
    t->treeDistance = 2000;
    t->treeBillboardDistance = 300;
    t->treeCrossFadeLength = 0;
    t->treeMaximumFullDetail = 5;
    const TerrainDrawCounts& c = look();
    EXPECT_EQ(c.meshTrees, 5);
    EXPECT_EQ(c.billboardTrees, 95);
    // and they are the five nearest
    std::vector<float> meshX;
    for (const render::DrawItem& i : items)
        if (i.castShadows) meshX.push_back(i.model[3].x);
    std::sort(meshX.begin(), meshX.end());
    ASSERT_EQ(meshX.size(), 5u);
    EXPECT_NEAR(meshX.back(), 44.5f, 0.01f);
}

TEST_F(Drawing, GrassStopsAtTheDetailDistance) {
    t->detailDistance = 30;
    const int near = look(500).grass;
    t->detailDistance = 60;
    const int far = look(500).grass;
    EXPECT_GT(near, 50);
    EXPECT_GT(far, near * 2);
    t->detailDistance = 0;
    EXPECT_EQ(look(500).grass, 0);
}

TEST_F(Drawing, FinerLevelsNearCoarserFarAndNeverFinerThanTheMaximumLod) {
    t->heightmapPixelError = 5;
    t->heightmapMaximumLod = 0;
    t->basemapDistance = 2000;
    const TerrainDrawCounts a = look(500);
    EXPECT_GT(a.chunksAtLod[0], 0);
    EXPECT_GT(a.chunksAtLod[size_t(t->drawing().lodCount() - 1)] +
                  a.chunksAtLod[size_t(t->drawing().lodCount() - 2)],
              0);
    EXPECT_EQ(a.baseMapChunks, 0);

    t->heightmapMaximumLod = 1;
    const TerrainDrawCounts b = look(500);
    EXPECT_EQ(b.chunksAtLod[0], 0);
    EXPECT_EQ(b.chunks, a.chunks);

    // Very coarse: everything but the four chunks whose corner the camera stands on.
    t->heightmapPixelError = 1000;
    const TerrainDrawCounts coarse = look(500);
    EXPECT_GE(coarse.chunksAtLod[size_t(t->drawing().lodCount() - 1)], coarse.chunks - 4);
}

TEST_F(Drawing, TheLevelFollowsTheHeightErrorOnScreen) {
    // A chunk whose coarsest error is e metres is drawn coarse once e · k / d fits the pixel error.
    t->heightmapPixelError = 8;
    t->heightmapMaximumLod = 0;
    look(500);
    TerrainDrawing& d = t->drawing();
    const int top = d.lodCount() - 1;
    int chunk = 0;
    for (int c = 0; c < d.chunkCount(); ++c)
        if (d.chunkError(c, top) > d.chunkError(chunk, top)) chunk = c;
    const float e = d.chunkError(chunk, top);
    ASSERT_GT(e, 0.01f);
    const float k = 600;
    EXPECT_EQ(d.chooseLod(chunk, e * k / 8 * 1.01f, k), top);
    EXPECT_LT(d.chooseLod(chunk, e * k / 8 * 0.99f, k), top);
    EXPECT_EQ(d.chooseLod(chunk, 0.01f, k), 0);
}

TEST_F(Drawing, ChunksBeyondTheBaseMapDistanceUseTheComposite) {
    t->basemapDistance = 200;
    const TerrainDrawCounts c = look(500);
    EXPECT_GT(c.baseMapChunks, 0);
    EXPECT_LT(c.baseMapChunks, c.chunks);
    t->basemapDistance = 5000;
    EXPECT_EQ(look(500).baseMapChunks, 0);
}

TEST_F(Drawing, WhatAnotherCameraOfTheFrameSeesIsKeptToo) {
    t->treeDistance = 2000;
    auto trees = [](const TerrainDrawCounts& c) { return c.meshTrees + c.billboardTrees - c.fadingTrees; };
    const TerrainDrawCounts ahead = look(500);
    // x = 504.5 … 994.5, and the two just behind whose crowns still reach into the view
    EXPECT_GE(trees(ahead), 50);
    EXPECT_LE(trees(ahead), 52);
    const int chunksAhead = ahead.chunks;
    const TerrainDrawCounts both = look(500, true);
    EXPECT_EQ(trees(both), 100);
    EXPECT_GT(both.chunks, chunksAhead);
}

TEST_F(Drawing, AllTreesAndGrassGoInAHandfulOfMeshes) {
    t->treeBillboardDistance = 100;
    t->treeCrossFadeLength = 20;
    look(0);
    std::set<render::MeshId> kinds;
    int chunkItems = 0;
    for (const render::DrawItem& i : items) {
        if (i.model == glm::translate(glm::mat4(1), glm::vec3(0)))
            ++chunkItems;
        else
            kinds.insert(i.mesh);
    }
    // pine and broadleaf meshes and billboards, and the grass tuft
    EXPECT_LE(kinds.size(), 5u);
    EXPECT_EQ(chunkItems, t->drawing().counts().chunks);
}

// Three pines on a flat terrain, one in the way of a block sliding along +x, one beside its path
// and one far off in a corner; the block floats (no gravity) so only a trunk can stop it.
struct Trunks : TerrainTest {
    TerrainComponent* t = nullptr;
    void SetUp() override {
        TerrainTest::SetUp();
        t = terrainWith("        size: [200, 0, 200]\n        resolution: 9\n        treePrototypes: [pine, bush]\n"
                        "        treePositions: [[0.30, 0, 0.5], [0.30, 0, 0.56], [0.95, 0, 0.95], [0.40, 0, 0.5]]\n"
                        "        treePrototypeIndices: [0, 0, 0, 1]\n",
                        "  - name: Block\n    position: [20, 1, 100]\n    components:\n      - type: RigidBody\n"
                        "        mass: 50\n        useGravity: false\n      - type: CollisionBox\n        size: [1, 1, 1]\n");
        ASSERT_NE(t, nullptr);
    }
    host::Body block() { return host::physics::bodyOf(host::scene::find("Block")); }
    const TreeColliders& trunks() { return *engine->service<TerrainService>()->trunks(); }
    // Pushes the block toward +x at 8 m/s for `frames` frames; returns where it got to.
    float slide(int frames) {
        block().setVelocity({8, 0, 0});
        for (int i = 0; i < frames; ++i)
            engine->frame(1.0f / 50);
        return host::scene::find("Block").transform().position().x;
    }
};

TEST_F(Trunks, AMovingBodyMeetsTheTrunkInItsWayAndPassesABush) {
    // The pine at x = 60 stands in the way; the bush at x = 80 beyond it does not matter.
    const float x = slide(400);
    EXPECT_LT(x, 60.0f) << "stopped at the trunk";
    EXPECT_GT(x, 55.0f) << "it slid up to the trunk";
    // The cell of the far corner's tree was never near anything.
    EXPECT_EQ(trunks().solidTrunks(), 2) << "only the two pines near the block stand";
}

TEST_F(TerrainTest, AWayThroughABushIsOpen) {
    terrainWith("        size: [200, 0, 200]\n        resolution: 9\n        treePrototypes: [bush]\n"
                "        treePositions: [[0.30, 0, 0.5]]\n",
                "  - name: Block\n    position: [20, 1, 100]\n    components:\n      - type: RigidBody\n"
                "        mass: 50\n        useGravity: false\n      - type: CollisionBox\n        size: [1, 1, 1]\n");
    host::Body b = host::physics::bodyOf(host::scene::find("Block"));
    b.setVelocity({8, 0, 0});
    for (int i = 0; i < 400; ++i)
        engine->frame(1.0f / 50);
    EXPECT_GT(host::scene::find("Block").transform().position().x, 70.0f);
}

TEST_F(Trunks, ARayFromTheCameraSideMeetsATrunkNearTheBody) {
    // Moving a body near the tree (the block 15 m before it), so the trunks there stand.
    host::scene::find("Block").transform().setPosition({45, 1, 100});
    block().setVelocity({0.5f, 0, 0});
    engine->frame(1.0f / 50);
    host::RayHit hit;
    ASSERT_TRUE(host::physics::raycast({50, 3, 100}, {1, 0, 0}, hit, 30));
    EXPECT_NEAR(hit.point.x, 60 - 0.3f, 0.05f);
    EXPECT_EQ(hit.object, host::scene::find("Land"));
}

TEST_F(Trunks, ATreeTakenFromTheListTakesItsTrunkAlongAndFarCellsAreLetGo) {
    std::vector<host::TreeRecord> trees = host::terrain::active().takeTreeRecords();
    trees.erase(trees.begin()); // the pine in the way
    host::terrain::active().setTreeRecords(trees);
    EXPECT_GT(slide(400), 70.0f) << "nothing stands in the way any more";
    // The block glides on toward the far side; once it is far from the first cells and a few
    // seconds have passed they are let go, so only cells near it hold bodies.
    block().setVelocity({0, 0, 0});
    host::scene::find("Block").transform().setPosition({185, 1, 185});
    block().setVelocity({0.2f, 0, 0});
    for (int i = 0; i < 250; ++i)
        engine->frame(1.0f / 50);
    EXPECT_EQ(trunks().solidTrunks(), 1) << "the corner's pine, none of the first cells";
}

} // namespace
} // namespace engine::terrain
