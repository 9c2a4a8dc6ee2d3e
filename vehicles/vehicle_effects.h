// What a vehicle leaves behind as it moves: dust behind its wheels on bare ground, skid marks
// where a wheel slides, a splash where a wheel goes into water, and smoke from the exhaust while
// its engine runs. It reads the vehicle's body and physics wheels and asks the renderer's
// effects for particles and marks; nothing here touches the physics.
#pragma once

#include <vector>

#include "host/host.h"

namespace vehicles {

class ArabaScript;

class VehicleEffects : public host::Component {
  public:
    std::vector<host::Wheel> wheels;
    host::Object exhaust;        // optional: smoke comes out along its +z while the engine runs
    float slideSpeed = 2.5f;     // m/s of sliding at the tyre's contact that leaves a mark
    float dustSpeed = 1.5f;      // m/s over bare ground that raises dust
    float markWidth = 0.25f;     // metres

    void onFirstFrame() override;
    void onFrame() override;

    // The last frame's findings for one wheel, for tests and the sounds.
    struct WheelState {
        bool grounded = false;
        bool dusty = false;   // on bare ground (a terrain, or a renderer whose surface is ground)
        bool inWater = false; // below a water surface
        float slide = 0;      // m/s of sliding at the contact
        float speed = 0;      // m/s of the contact point over the ground
    };
    const std::vector<WheelState>& states() const { return states_; }
    int splashes() const { return splashes_; }

  private:
    ArabaScript* car_ = nullptr;
    std::vector<WheelState> states_;
    std::vector<float> dustDue_;
    float smokeDue_ = 0;
    int splashes_ = 0;
};

void registerVehicleEffects(host::Registry& r);

} // namespace vehicles
