// How a player wins level 18, as the test driver plays it (the level test and the scripted run
// through the menu share it): starts in the level with the engine off and returns the frames the
// win took, or -1 when it was not won in time.
#pragma once

#include <string>

#include "progression/tests/backhoe_hands.h"

namespace progression::testing {

// Level 18's arm heights: boom right up and stick right out, then the boom lowered for this long
// sets the bucket level with the low (right-hand) or the high (left-hand) ball.
constexpr int kLevel18Low = 200, kLevel18High = 100;

// Into the bay, stopped with the arm's reach over the two posts behind the machine.
inline int parkLevel18(Pilot& pilot) {
    pilot.start();
    const int in = pilot.drive({{{0, 0, 22}, 3, 1}, {{0, 0, 29.6f}, 1.5f, 0.3f}}, 3000);
    if (in < 0) return -1;
    pilot.coast(60);
    return 125 + in + 60;
}

// Boom right up, stick right out, the boom lowered for `lower` frames, swung out through the
// ball and back to the middle; returns the frames it took.
inline int swingLevel18(Game& g, int lower, const std::string& out, const std::string& back) {
    BackhoeHands hands(g);
    hands.sweep(lower, out, back);
    return hands.frames();
}

// Level 18: parked in the bay, the arm set to the right-hand ball's height and swung out to the
// right through it, back, set to the left-hand ball's height and swung out to the left.
inline int winLevel18(Game& g) {
    Pilot pilot(g, "Excavator");
    int frames = parkLevel18(pilot);
    if (frames < 0) return -1;
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    frames += swingLevel18(g, kLevel18Low, "SwingSag", "SwingSol");
    frames += swingLevel18(g, kLevel18High, "SwingSol", "SwingSag");
    for (int i = 0; i < 150 && !won(); ++i) {
        g.frames(2);
        frames += 2;
    }
    return won() ? frames : -1;
}

} // namespace progression::testing
