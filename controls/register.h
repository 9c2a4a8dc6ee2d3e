// Touch controls and sample controllers: the virtual joysticks and fire button, the simple
// movers, and the user-interface binding samples.
#pragma once

#include "host/registry.h"

void registerControls(host::Registry& r);
