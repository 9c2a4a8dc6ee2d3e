// The terrain utilities: keeping objects on the ground, forcing a terrain's grass distance,
// terrain detail by quality level, the tree blast, and the quality settings panel.
#pragma once

#include "host/registry.h"

void registerTerrain(host::Registry& r);
