// Small sample controllers that move the object carrying them, each from one kind of input.
#pragma once

#include "host/host.h"
#include "host/nav.h"
#include "host/physics2d.h"

namespace controls {

// A tank: "Vertical" drives along its own forward axis, "Horizontal" turns it about its own up
// axis. It steps along the heading it had at the start of the frame, then turns.
class Player : public host::Component {
  public:
    float moveSpeed = 20;     // metres per second at full "Vertical"
    float rotationSpeed = 30; // degrees per second at full "Horizontal"

    void onFrame() override;
};

// The same tank the other way round: it turns first, then steps along its new heading.
class Player1 : public host::Component {
  public:
    float movementSpeed = 10; // metres per second at full "Vertical"
    float turningSpeed = 60;  // degrees per second at full "Horizontal"

    void onFrame() override;
};

// Click-to-walk: a press of the primary button sends the navigation agent on the same object to
// the ground point under the pointer.
class HeroControl : public host::Component {
  public:
    void onFirstFrame() override;
    void onFrame() override;

    host::NavAgent agent;
};

// Rolls a 2D circle with "Horizontal" by a continuous torque: computed per frame, applied in
// every physics step.
class CircleMoverSample : public host::Component {
  public:
    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;

    float moveSpeed = 150; // torque scale
    float torque = 0;      // the torque computed in the last frame
    host::Body2D rb;
};

// Describes the sample movers for scene files.
void registerMovers(host::Registry& r);

} // namespace controls
