// The steering wheel drawn on the heads-up display, and the bridge that steers a car's front
// physics wheels from it.
//
// steeringwhellon turns a wheel picture into a control: pressed and dragged around its centre it
// turns with the pointer, up to ± maximumSteeringAngle, and springs back to straight when let go.
// tekerdonus, the bridge, steers two physics wheels from the wheel's value of the frame before,
// or from the "Horizontal" axis while the wheel rests.
#pragma once

#include "host/host.h"

namespace vehicles {

class ArabaScript;

class steeringwhellon : public host::Component {
  public:
    host::Graphic UI_Element;
    host::Transform rectT;
    host::Vec2 centerPoint;
    float maximumSteeringAngle = 200;
    float wheelReleasedSpeed = 200;
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;

    void onFirstFrame() override;
    void onFrame() override;

    void InitEventsSystem();
    void PressEvent(const host::PointerEvent& eventData);
    void DragEvent(const host::PointerEvent& eventData);
    void ReleaseEvent(const host::PointerEvent& eventData);

    // The wheel as a fraction of its lock, −1 full left to +1 full right.
    float GetClampedValue() const;
    float GetAngle() const { return wheelAngle; }

    // The pointer's angle about centerPoint in degrees: 0 straight above the centre, 180 straight
    // below, the same on either side.
    float pointerAngle(host::Vec2 p) const;

  private:
    bool usable_ = true; // false once a lock of 0 has been reported
};

class tekerdonus : public host::Component {
  public:
    host::Wheel solOnTeker;
    host::Wheel sagOnTeker;
    float horizontal = 0;
    float vertical = 0; // kept for the scenes that store it; nothing reads it
    float maksimumTekerAcisi = 0;
    host::Ref<ArabaScript> araba; // kept for the scenes that set it; nothing reads it
    host::Ref<steeringwhellon> direksiyon;
    float DireksiyonInput = 0;

    void onFrame() override;

  private:
    bool reported_ = false;
};

// Joins the on-screen wheel to the "Horizontal" axis, beside the keyboard and a game controller,
// through the vehicle layer's touch source: the strongest of the three steers.
class SteeringAxisFeed : public host::Component {
  public:
    host::Ref<steeringwhellon> direksiyon;
    std::string axis = "Horizontal";

    // A wheel left turned when its canvas goes (a scene change) must not keep the next car
    // steering.
    ~SteeringAxisFeed() override;
    void onFrame() override;

  private:
    float held_ = 0;
};


// The player's steering choices from the settings screen: the wheel or two buttons, and the
// sensitivity (0.5 to 2, 1 by default), which scales the value either of them holds
// "Horizontal" at, up to a full lock.
namespace steering {
bool withButtons();       // the setting "steering" is "buttons"
float sensitivity();      // the setting "steering_sensitivity", clamped; 1 when unset or unreadable
float scaled(float value); // value x sensitivity, within -1 .. 1
} // namespace steering

// Shows the wheel or the steering buttons of a HUD, as the player chose, when the HUD starts.
class SteeringChoice : public host::Component {
  public:
    host::Object wheel;
    host::Object buttons;

    void onFirstFrame() override;
};

// One of the two steering buttons: while held it holds "Horizontal" at `value` (-1 left, +1
// right) times the sensitivity.
class SteerButton : public host::Component {
  public:
    float value = 1;
    std::string axis = "Horizontal";

    ~SteerButton() override;
    void press();
    void release();

  private:
    bool held_ = false;
};

// What is wrong with a wheel's authored values; empty when it can turn.
std::vector<host::FieldProblem> checkWheel(const steeringwhellon& w);

void registerSteering(host::Registry& r);

} // namespace vehicles
