#include "terrain/register.h"

#include "terrain/explosion_effect.h"
#include "terrain/quality_presets.h"
#include "terrain/settings_panel.h"
#include "terrain/surface.h"
#include "terrain/tree_explosion.h"

void registerTerrain(host::Registry& r) {
    using host::Access;
    r.component<KeepOnSurface>("KeepOnSurface")
        .field("PivotOffset", &KeepOnSurface::PivotOffset)
        .field("RayOffset", &KeepOnSurface::RayOffset)
        .field("GroundLayer", &KeepOnSurface::GroundLayer);
    r.component<PlaceOnSurfaceAtStart>("PlaceOnSurfaceAtStart")
        .field("PivotOffset", &PlaceOnSurfaceAtStart::PivotOffset)
        .field("RayOffset", &PlaceOnSurfaceAtStart::RayOffset)
        .field("GroundLayer", &PlaceOnSurfaceAtStart::GroundLayer);
    r.component<ForceGrassDistanceInEditor>("ForceGrassDistanceInEditor")
        .field("distance", &ForceGrassDistanceInEditor::distance)
        .field("terrain", &ForceGrassDistanceInEditor::terrain, Access::Private)
        .optional();
    r.component<TerrainQualitySettings>("TerrainQualitySettings");
    r.component<TreeExplosion>("TreeExplosion")
        .field("BlastRange", &TreeExplosion::BlastRange)
        .field("BlastForce", &TreeExplosion::BlastForce)
        .field("DeadReplace", &TreeExplosion::DeadReplace)
        .field("Explosion", &TreeExplosion::Explosion);
    r.component<ExplosionEffect>("ExplosionEffect")
        .field("lifetime", &ExplosionEffect::lifetime)
        .field("growth", &ExplosionEffect::growth)
        .field("ball", &ExplosionEffect::ball)
        .optional();
    r.component<QualitySettingsPanel>("QualitySettingsPanel")
        .field("levelLabel", &QualitySettingsPanel::levelLabel)
        .optional()
        .field("backScene", &QualitySettingsPanel::backScene)
        .operation("previous", &QualitySettingsPanel::previous)
        .operation("next", &QualitySettingsPanel::next)
        .operation("choose", &QualitySettingsPanel::choose)
        .operation("back", &QualitySettingsPanel::back);
}
