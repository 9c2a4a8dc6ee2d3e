// The cameras and views of a level: the orbit follow camera, the minimap camera, the cycling of
// alternative views and the markers of the vehicle camera's extra views.
#pragma once

#include "host/registry.h"

void registerCameras(host::Registry& r);
