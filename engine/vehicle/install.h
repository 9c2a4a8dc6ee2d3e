// The vehicle layer: the platform's controls for a driven vehicle. It installs the touch pedals,
// the speed read-out and the vehicle camera as component types, and serves host/vehicle.h.
#pragma once

namespace engine {
class Engine;
void installVehicle(Engine& engine);
} // namespace engine
