// On-screen touch controls: a move stick, a rotate stick and a fire button, each on a UI image
// of a screen-space canvas, and the sample CubeControl that reads them.
//
// A stick's outputs H and V are the knob's offset from its resting place in screen pixels (right
// and up positive), never longer than the radius _r; a consumer divides by _r for a fraction.
// Each class has a slot in the run's state (host::run) through which consumers reach it without a
// scene reference; a destroyed stick's slot tests empty, so the next scene's stick claims it.
#pragma once

#include "host/host.h"

namespace controls {

class JoystickMove : public host::Component {
  public:
    // The first move stick created; a second one works but is not reachable here.
    static host::Ref<JoystickMove>& instance();

    float R = 90; // radius in pixels of a screen 960 pixels wide

    float H() const { return _h; }
    float V() const { return _v; }

    void onCreated() override;
    void onFirstFrame() override;

    // The knob follows the finger, 20 pixels left of and below it so the thumb does not hide it.
    void drag(host::Vec2 pointer);
    void endDrag();

    float _r = 0;           // radius on the actual screen, fixed at the first frame
    host::Vec2 centerPos{}; // the knob's resting place on the screen, fixed at the first frame
    float _h = 0;
    float _v = 0;

  protected:
    // A radius of 0 or below leaves nothing to drag within: said once, at creation.
    void checkRadius() const;

  private:
    void SetHAndF(host::Vec2 p);
};

// A second stick of the same kind, reachable through a slot of its own so a consumer can tell the
// two apart. Only its creation differs: a second rotate stick removes itself.
class JoystickRotate : public JoystickMove {
  public:
    static host::Ref<JoystickRotate>& instance();

    void onCreated() override;
};

// A press-and-hold button: Fire is true while the pointer that pressed it is down.
class JoystickFire : public host::Component {
  public:
    static host::Ref<JoystickFire>& instance();

    bool Fire() const { return _fire; }

    void onCreated() override;

    bool _fire = false;
};

// Turns its object toward the rotate stick's direction and says "fire" in every frame the fire
// button is held.
class CubeControl : public host::Component {
  public:
    void onFrame() override;

  private:
    bool reportedMissing_ = false;
};

// Describes the sticks, the fire button and the cube they drive for scene files.
void registerJoysticks(host::Registry& r);

} // namespace controls
