// A six-joint robot arm whose tool point follows a target pose set with six sliders, solved in
// closed form every frame.
//
// The solve works in the arm's own frame, z along the base axis: joint 0 turns about its local
// z, joints 1, 2 and 4 bend about their local x, joints 3 and 5 twist about their local z. Each
// angle is relative to the joint before it, so the six joint objects are nested.
//
// The arithmetic is deliberately single precision with a few habits of the original sample that
// the arm's look depends on and that we keep: degrees become radians with 3.14 rather than pi,
// the angles are kept class-wide in double precision but computed and read back as floats, and
// the tool twist's first term subtracts where a textbook adds.
#pragma once

#include <array>

#include "host/host.h"

namespace samples {

class CalcIKsldr : public host::Component {
  public:
    std::array<host::Transform, 6> Joints; // base (0) to tool (5)
    host::Slider S_Slider;                 // px
    host::Slider L_Slider;                 // py
    host::Slider U_Slider;                 // pz
    host::Slider R_Slider;                 // rx
    host::Slider B_Slider;                 // ry
    host::Slider T_Slider;                 // rz

    // The joint angles of the last solve, radians; one array for every arm.
    static std::array<double, 6> theta;

    float px = 8, py = 0, pz = 8; // target point in the arm's frame
    float rx = 0, ry = 0, rz = 0; // target orientation, Euler degrees

    void onFirstFrame() override;
    void onFrame() override;

    // One solve of the target fields into theta, and the joints posed from it: what onFrame does
    // after reading the sliders.
    void solve();
    void pose() const;

    float L1 = 0, L2 = 0, L3 = 0, L4 = 0, L5 = 0, L6 = 0; // link lengths, set at the first frame
    float C3 = 0;                                         // cosine of the elbow angle of the last solve
};

// Describes the robot arm for scene files.
void registerCalcIk(host::Registry& r);

} // namespace samples
