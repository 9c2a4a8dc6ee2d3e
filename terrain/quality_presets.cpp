/*
 * Copies one row of a fixed table, picked by the application's quality level, into the active
 * terrain at the component's first frame. A level without a row leaves the terrain's own settings
 * in place.
 */
#include "terrain/quality_presets.h"

#include "host/terrain.h"

// The row index is the quality level, and values are matched to fields by position, so reordering
// the struct means reordering every row.
const TerrainQualityPreset kTerrainQualityPresets[6] = {
    {250, 30, 5, 5, 30, 20, 1, 100},      {500, 50, 10, 10, 40, 10, 1, 250},
    {650, 75, 25, 20, 60, 8, 0, 500},     {800, 100, 40, 30, 75, 5, 0, 800},
    {1000, 150, 50, 50, 100, 5, 0, 1000}, {2000, 250, 50, 100, 200, 5, 0, 1000},
};

void TerrainQualitySettings::onFirstFrame() {
    UpdateQuality();
}

void TerrainQualitySettings::UpdateQuality() {
    host::log::info("updating terrain quality");
    const int level = host::app::qualityLevel();
    // These bounds must follow the table's size. The message above is already logged by now, even
    // for a level such as 6.
    if (level < 0 || level > 5) return;
    const TerrainQualityPreset& p = kTerrainQualityPresets[level];
    // The active terrain is asked for afresh before each setting.
    host::terrain::active().setTreeDistance(p.treeDistance);
    host::terrain::active().setBillboardDistance(p.billboardDistance);
    host::terrain::active().setTreeCrossFadeLength(p.crossFadeLength);
    host::terrain::active().setTreeMaximumFullDetail(p.fullDetailTreeLimit);
    host::terrain::active().setDetailDistance(p.detailDistance);
    host::terrain::active().setHeightmapPixelError(p.pixelError);
    host::terrain::active().setHeightmapMaximumLod(p.maximumLod);
    host::terrain::active().setBaseMapDistance(p.baseMapDistance);
}

// Describes the terrain quality settings for scene files.
void registerQualityPresets(host::Registry& r) {
    r.component<TerrainQualitySettings>("TerrainQualitySettings");
}
