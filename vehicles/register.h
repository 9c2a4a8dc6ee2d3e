// The vehicles and machines of the game: the car drive controller, the on-screen steering wheel
// and its bridge, the excavator's joint actuators and the outrigger legs.
#pragma once

#include "host/registry.h"

void registerVehicles(host::Registry& r);
