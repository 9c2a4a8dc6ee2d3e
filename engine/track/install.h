// The track pieces (engine/track/track.h) and the host::track queries.
#pragma once

#include "engine/core/engine.h"

namespace engine {
void installTrack(Engine& engine);
}
