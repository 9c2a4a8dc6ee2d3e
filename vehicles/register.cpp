/*
 * Enters the game's vehicle components in the host registry passed in, which gives components a
 * name and named fields. Groups with a register function of their own are called in turn, while
 * the two stick components are entered here field by field.
 */
#include "vehicles/register.h"

#include "vehicles/actuators.h"
#include "vehicles/araba_script.h"
#include "vehicles/joint_stick.h"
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
    r.component<vehicles::JointStick>("JointStick")
        .field("base", &vehicles::JointStick::base)
        .field("knob", &vehicles::JointStick::knob)
        .field("sideways", &vehicles::JointStick::sideways)
        .field("upDown", &vehicles::JointStick::upDown)
        .field("radius", &vehicles::JointStick::radius)
        .field("deadZone", &vehicles::JointStick::deadZone);
    // The optional mark follows the withSticks field, so a field added to this list belongs before
    // withSticks, where it cannot come between the two.
    r.component<vehicles::ExcavatorControlsChoice>("ExcavatorControlsChoice")
        .field("buttons", &vehicles::ExcavatorControlsChoice::buttons)
        .field("sticks", &vehicles::ExcavatorControlsChoice::sticks)
        .field("withSticks", &vehicles::ExcavatorControlsChoice::withSticks)
        .optional(); // a HUD whose help says nothing of the sticks
    vehicles::registerHydraulics(r);
    vehicles::registerVehicleEffects(r);
    vehicles::registerRecovery(r);
    vehicles::registerVehicleSounds(r);
}
