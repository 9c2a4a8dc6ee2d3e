/*
 * Loads a fixture scene at chosen quality levels and compares the active terrain's settings with
 * the expected preset row. The cases cover the six rows, levels outside them, a level changed in
 * mid-scene, and edit mode, where the terrain must keep the values it was authored with.
 */
#include "terrain/quality_presets.h"

#include "app/game_test.h"
#include "host/terrain.h"

namespace {

using namespace app::testing;

struct Settings {
    float tree, billboard, fade;
    int fullDetail;
    float detail, pixelError;
    int maxLod;
    float baseMap;
};

// The values are returned by position, so their order must match the fields of Settings.
Settings read(host::Terrain t) {
    return {t.treeDistance(),   t.billboardDistance(),   t.treeCrossFadeLength(), t.treeMaximumFullDetail(),
            t.detailDistance(), t.heightmapPixelError(), t.heightmapMaximumLod(), t.baseMapDistance()};
}

// The label names the level or mode in each failure, since one test runs this check for several
// levels.
void expectSettings(const Settings& a, const Settings& e, const std::string& what) {
    EXPECT_FLOAT_EQ(a.tree, e.tree) << what;
    EXPECT_FLOAT_EQ(a.billboard, e.billboard) << what;
    EXPECT_FLOAT_EQ(a.fade, e.fade) << what;
    EXPECT_EQ(a.fullDetail, e.fullDetail) << what;
    EXPECT_FLOAT_EQ(a.detail, e.detail) << what;
    EXPECT_FLOAT_EQ(a.pixelError, e.pixelError) << what;
    EXPECT_EQ(a.maxLod, e.maxLod) << what;
    EXPECT_FLOAT_EQ(a.baseMap, e.baseMap) << what;
}

// What the fixture's terrain holds before any preset touches it.
const Settings kAuthored{1234, 77, 7, 7, 77, 7, 2, 777};

struct QualityPresets : GameTest {
    // The level goes into the options before start(), so it is in force when the first frame
    // applies the preset.
    Settings afterStart(int level) {
        options().quality = level;
        start();
        load("assets/scenes/tests/terrain/quality.yaml");
        frame();
        return read(host::terrain::active());
    }
};

TEST_F(QualityPresets, EachLevelGetsItsRow) {
    // Written out again instead of read from kTerrainQualityPresets, so an accidental edit to the
    // table fails here.
    const Settings rows[6] = {
        {250, 30, 5, 5, 30, 20, 1, 100},      {500, 50, 10, 10, 40, 10, 1, 250},
        {650, 75, 25, 20, 60, 8, 0, 500},     {800, 100, 40, 30, 75, 5, 0, 800},
        {1000, 150, 50, 50, 100, 5, 0, 1000}, {2000, 250, 50, 100, 200, 5, 0, 1000},
    };
    for (int level = 0; level < 6; ++level) {
        expectSettings(afterStart(level), rows[level], "level " + std::to_string(level));
        // Expecting a single message at every level relies on start() beginning with a fresh log.
        EXPECT_EQ(lines(engine::LogLevel::Info), std::vector<std::string>{"updating terrain quality"});
    }
}

TEST_F(QualityPresets, ALevelBeyondTheSixthOnlyLogs) {
    // These are the nearest levels on either side of the valid range 0 to 5.
    for (int level : {6, -1}) {
        expectSettings(afterStart(level), kAuthored, "level " + std::to_string(level));
        EXPECT_EQ(lines(engine::LogLevel::Info), std::vector<std::string>{"updating terrain quality"});
        EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
    }
}

TEST_F(QualityPresets, ALevelChangedDuringTheSceneWaitsForTheNextLoad) {
    afterStart(5);
    e().setQualityLevel(0);
    for (int i = 0; i < 10; ++i)
        frame();
    // Still row 5's distance after ten frames at level 0; only the reload below brings row 0's
    // 250.
    EXPECT_FLOAT_EQ(host::terrain::active().treeDistance(), 2000);
    load("assets/scenes/tests/terrain/quality.yaml");
    frame();
    EXPECT_FLOAT_EQ(host::terrain::active().treeDistance(), 250);
}

TEST_F(QualityPresets, DoNothingWhileTheSceneIsEdited) {
    options().quality = 0;
    options().editMode = true;
    start();
    load("assets/scenes/tests/terrain/quality.yaml");
    frame();
    expectSettings(read(host::terrain::active()), kAuthored, "edit mode");
    // No message means the component's first-frame method never ran, not merely that it rejected
    // the level.
    EXPECT_TRUE(lines(engine::LogLevel::Info).empty());
}

} // namespace
