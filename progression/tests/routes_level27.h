// How a player wins level 27, the terrace, as the test driver plays it: the three bays of the
// pad worked in turn from east to west, each bunker's scoops swung into the nearer lorry, with
// the same drive out, across and back between the bays as in level 25.
#pragma once

#include "progression/tests/routes_level25.h"

namespace progression::testing {

namespace level27 {

// Arm up out of the way, out of the bay at x, across to the next bay 5.6 m west, and back in.
inline int nextBay(level25::Arm& arm, Pilot& pilot, float x) {
    arm.hold("BoomSag", 300);
    arm.hold("StickSag", 300);
    const float to = x - 5.6f;
    int f = pilot.drive({{{x, 0, 4}, 2.5f, 1.5f}, {{x - 3.5f, 0, 10}, 2.5f, 1.5f}, {{to, 0, 15}, 2, 1.5f},
                         {{to, 0, 19}, 2, 1.5f}},
                        4000);
    if (f < 0) return -1;
    arm.played(f);
    f = level25::reverseInto(pilot, to, 6);
    if (f < 0) return -1;
    arm.played(f);
    pilot.coast(100);
    arm.played(100);
    return 0;
}

} // namespace level27

inline int winLevel27(Game& g) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    level25::Arm arm(g, 125);
    const int stickBack[] = {0, 40, 80, 20, 60, 100};
    auto count = [&] { return g.stored("toplammsayi"); };
    int f = level25::reverseInto(pilot, 0, 6);
    if (f < 0) return -1;
    arm.played(f);
    pilot.coast(100);
    arm.played(100);
    // The east bay: its lorry is on the left.
    for (int r = 0; r < 3 && count() < 3; ++r) arm.scoop(stickBack[r], "SwingSol", "SwingSag");
    if (level27::nextBay(arm, pilot, 0) < 0) return -1;
    // The middle bay, between the lorries: the east one, on the right.
    for (int r = 0; r < 3 && count() < 6; ++r) arm.scoop(stickBack[r], "SwingSag", "SwingSol");
    if (level27::nextBay(arm, pilot, -5.6f) < 0) return -1;
    // The west bay, by the drop: the west lorry, on the right.
    for (int r = 0; r < 6 && !arm.won(); ++r) arm.scoop(stickBack[r], "SwingSag", "SwingSol");
    arm.play(10);
    return arm.won() ? arm.frames() : -1;
}

} // namespace progression::testing
