// Terrain detail by quality level: at the start of a scene, the active terrain's drawing
// distances and level-of-detail settings are set from the preset of the current quality level.
#pragma once

#include "host/host.h"

class TerrainQualitySettings : public host::Component {
  public:
    void onFirstFrame() override;

  private:
    // Only the first frame calls it: a later change of level shows at the next scene load.
    void UpdateQuality();
};

// One row of the preset table.
struct TerrainQualityPreset {
    float treeDistance;
    float billboardDistance;
    float crossFadeLength;
    int fullDetailTreeLimit;
    float detailDistance;
    float pixelError;
    int maximumLod;
    float baseMapDistance;
};

// The presets of levels 0 to 5, fastest first.
extern const TerrainQualityPreset kTerrainQualityPresets[6];

// Describes the terrain quality settings for scene files.
void registerQualityPresets(host::Registry& r);
