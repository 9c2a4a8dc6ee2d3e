// What a vehicle sounds like beyond its idle (ArabaScript pitches the idle by the speed): a
// second engine layer under load that the throttle and the speed fade in and pitch up, the tyres'
// squeal while they slide, a knock when the body hits something, and a splash when a wheel goes
// into water. HydraulicSound is the excavator's pump whining while any arm button is held.
#pragma once

#include <vector>

#include "host/host.h"

namespace vehicles {

class ArabaScript;
class VehicleEffects;

class VehicleSounds : public host::Component {
  public:
    host::AudioSource load;  // a looping layer of the engine under load
    host::AudioSource tyres; // a looping squeal, heard while a tyre slides
    host::AudioSource rolling; // a looping road roar, louder and higher as the wheels roll faster
    host::AudioClip impact;  // played where the body is jolted
    host::AudioClip splash;  // played where a wheel goes into water
    float impactSpeed = 3;   // m/s lost or gained in one frame that counts as a knock

    void onFirstFrame() override;
    void onFrame() override;

    int knocks() const { return knocks_; }

  private:
    ArabaScript* car_ = nullptr;
    VehicleEffects* effects_ = nullptr;
    host::Vec3 lastVelocity_;
    bool haveVelocity_ = false;
    float sinceKnock_ = 1;
    int splashes_ = 0;
    int knocks_ = 0;
};

class HydraulicSound : public host::Component {
  public:
    host::AudioSource source;         // a looping whine
    std::vector<host::Object> joints; // the moving parts, each with its joint actuator
    float volume = 0.7f;

    void onFrame() override;
    bool working() const; // any arm button held
};

void registerVehicleSounds(host::Registry& r);

} // namespace vehicles
