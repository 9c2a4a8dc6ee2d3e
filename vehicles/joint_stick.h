// An on-screen stick for the excavator that works two joints at once, as a real machine's
// lever does: pushed sideways it turns one joint, pushed up or down the other, each through the
// joint's own press-and-hold operations, so the joints keep their travel limits and speeds. A
// push beyond a third of the stick's reach counts; back inside it the joint stops.
#pragma once

#include "host/host.h"
#include "vehicles/actuators.h"

namespace vehicles {

class JointStick : public host::Component {
  public:
    host::Object base;      // the stick's picture; its pointer events move the stick
    host::Transform knob;   // drawn where the finger holds the stick
    host::Object sideways;  // the joint that a push left or right turns (its JointActuator)
    host::Object upDown;    // the joint that a push up or down turns
    float radius = 60;      // the stick's reach, in reference pixels of a 960 x 540 screen
    float deadZone = 0.33f; // the share of the reach that turns nothing

    void onFirstFrame() override;
    // The stick's position, each axis -1 .. 1 (right and up positive).
    host::Vec2 position() const { return position_; }
    void moveTo(host::Vec2 screenPoint);
    void letGo();

  private:
    void drive(JointActuator* joint, float value, int& state);
    float reachPixels() const;
    host::Vec2 centre_;
    host::Vec2 position_;
    int sidewaysState_ = 0, upDownState_ = 0; // -1 sol, +1 sag, 0 still
};

// Shows the excavator's joint buttons or its two sticks, as the player chose in the settings
// ("excavator_controls": "buttons" or "sticks"), when the HUD starts.
class ExcavatorControlsChoice : public host::Component {
  public:
    std::vector<host::Object> buttons; // shown with the buttons (the buttons, their help lines)
    host::Object sticks;
    std::vector<host::Object> withSticks; // shown only with the sticks (their help lines)

    void onFirstFrame() override;
};

} // namespace vehicles
