// The terrain service: registers the Terrain component (and the handle kind "Terrain"), adds the
// service that tracks the scene's terrains and draws the active one, and sets the application's
// quality level at start from the player's kept choice or the device (see quality.h).
#pragma once

#include "engine/core/engine.h"

namespace engine {

void installTerrain(Engine& engine);

} // namespace engine
