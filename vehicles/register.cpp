#include "vehicles/register.h"

#include "vehicles/actuators.h"
#include "vehicles/araba_script.h"
#include "vehicles/hydraulic_ram.h"
#include "vehicles/legs.h"
#include "vehicles/recovery.h"
#include "vehicles/steering_wheel.h"
#include "vehicles/vehicle_effects.h"
#include "vehicles/vehicle_sounds.h"

void registerVehicles(host::Registry& r) {
    vehicles::registerCar(r);
    vehicles::registerSteering(r);
    vehicles::registerActuators(r);
    vehicles::registerLegs(r);
    vehicles::registerHydraulics(r);
    vehicles::registerVehicleEffects(r);
    vehicles::registerRecovery(r);
    vehicles::registerVehicleSounds(r);
}
