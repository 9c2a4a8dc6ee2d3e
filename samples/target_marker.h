// The marker of the robot arm sample: it stands at the arm's target point, so the player sees
// where the tool point should be. It sits in the arm's frame (a child of the arm's root).
#pragma once

#include "host/host.h"
#include "samples/calc_ik.h"

namespace samples {

class IkTargetMarker : public host::Component {
  public:
    host::Ref<CalcIKsldr> arm;

    // Late, so that it follows the target the arm has just read from its sliders.
    void onLateFrame() override;
};

// Describes the robot arm's target marker for scene files.
void registerTargetMarker(host::Registry& r);

} // namespace samples
