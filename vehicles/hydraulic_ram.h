// A hydraulic ram drawn between the two parts of the machine it moves: the barrel rides on one
// part (the object carrying this component, placed at the barrel's pivot) and the rod on the
// other (the `rod` object, placed at the rod's pivot). After the joints have moved each frame,
// the two turn to face each other, so the rod slides in and out of the barrel as the joint turns
// and the ram's length is always the distance between its two pivots. Nothing here pushes:
// the joint actuators move the parts, the ram only follows.
//
// The barrel's and the rod's meshes lie along their own +z from the pivot, 1 m long; their
// z scale is set to barrelLength and rodLength. They turn about `pivotAxis` (in the barrel's
// parent's axes: the joint's axis), so a ram stays in the plane its joint turns in.
#pragma once

#include "host/host.h"

namespace vehicles {

class HydraulicRam : public host::Component {
  public:
    host::Object rod;
    float barrelLength = 1;
    float rodLength = 1;
    host::Vec3 pivotAxis{0, 0, 1};

    void onLateFrame() override;
    // Places the barrel and the rod for the parts' current pose (onLateFrame does it each frame).
    void follow() const;
    // The distance between the two pivots.
    float length() const;
};

void registerHydraulics(host::Registry& r);

} // namespace vehicles
