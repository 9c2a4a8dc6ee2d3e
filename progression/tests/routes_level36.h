// How a player wins level 36, as the test driver plays it (the level test and the scripted run
// through the menu share it): starts in the level with the engine off and returns the frames the
// win took, or -1 when it was not won in time.
#pragma once

#include <string>
#include <vector>

#include "progression/tests/backhoe_hands.h"

namespace progression::testing {

// Level 36's arm heights: boom right up and stick right out, then the boom lowered for this long
// sets the bucket level with the low, the middle or the high ball.
constexpr int kLevel36Low = 200, kLevel36Mid = 150, kLevel36High = 100;

// Level 36: in each bay the arm set to the right-hand ball's height and swung out through it,
// back to the middle, set to the left-hand ball's height and swung out the other way, and back.
inline int winLevel36(Game& g) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    BackhoeHands hands(g);
    hands.played(125);
    struct Bay {
        float z;
        int right, left;
    };
    const Bay bays[] = {{30, kLevel36Low, kLevel36High}, {62, kLevel36High, kLevel36Mid}, {94, kLevel36Mid, kLevel36Low}};
    for (const Bay& bay : bays) {
        const int in = pilot.drive({{{0, 0, bay.z - 8}, 3, 1}, {{0, 0, bay.z - 0.4f}, 1.5f, 0.3f}}, 3000);
        if (in < 0) return -1;
        hands.played(in);
        pilot.coast(60);
        hands.played(60);
        hands.sweep(bay.right, "SwingSag", "SwingSol");
        hands.sweep(bay.left, "SwingSol", "SwingSag");
        if (hands.won()) return hands.frames();
    }
    g.frames(60);
    return hands.won() ? hands.frames() + 60 : -1;
}

} // namespace progression::testing
