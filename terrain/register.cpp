/*
 * Hands one registry to each terrain utility's own register function, so a single call makes their
 * components available to scene files.
 */
#include "terrain/register.h"

#include "terrain/explosion_effect.h"
#include "terrain/quality_presets.h"
#include "terrain/settings_panel.h"
#include "terrain/surface.h"
#include "terrain/tree_explosion.h"

void registerTerrain(host::Registry& r) {
    registerSurface(r);
    registerQualityPresets(r);
    registerTreeExplosion(r);
    registerExplosionEffect(r);
    registerSettingsPanel(r);
}
