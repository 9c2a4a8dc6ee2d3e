// How a player wins level 22, the quarry bench, as the test driver plays it (the level's tests
// and the run through the last levels share it): the moves on their own, for the tests that
// stop half-way, and the whole win. Each move returns the frames it took.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "progression/pilot.h"
#include "progression/tests/backhoe_hands.h"

namespace progression::testing::level22 {

// Holds the heads-up button Hud/<button> as a finger does for `n` frames, then lets go.
inline int hold(Game& g, const std::string& button, int n) {
    g.e().pressUiElement("Hud/" + button, n);
    g.frames(n + 2);
    return n + 2;
}

// Backwards up the ramp, arm first, easing into the bay at the top (the engine running). Returns
// -1 when the bay was not reached in time.
inline int reverseIntoBay(Pilot& pilot) {
    const int f = pilot.drive(
        {{{0, 0, 26}, -2.5f, 1}, {{0, 0, 12}, -2.5f, 1}, {{0, 0, 2}, -2, 1}, {{0, 0, -1}, -1, 0.3f}}, 3000);
    pilot.coast(100);
    return f < 0 ? -1 : 100 + f;
}

// From any pose: boom up, stick out (drawn back by `stickBack` frames), bucket curled in and then
// opened to face the machine.
inline int ready(Game& g, int stickBack) {
    BackhoeHands hands(g);
    hands.ready(stickBack);
    return hands.frames();
}

// Down behind the rocks, pulled in through them, curled, and lifted clear of the bunker.
inline int scoop(Game& g) {
    BackhoeHands hands(g);
    hands.scoop(320, 120);
    return hands.frames();
}

// Lifted again above the hopper's tall rim (unless `liftHigh` is false), swung right over it,
// tipped out, and back.
inline int dump(Game& g, bool liftHigh = true) {
    BackhoeHands hands(g);
    if (liftHigh) hands.hold("BoomSag", 120);
    hands.dump("SwingSag", "SwingSol", 230);
    return hands.frames();
}

} // namespace progression::testing::level22

namespace progression::testing {

// Level 22: into the bay, then up to five scoops, each with the stick drawn back a little
// differently, until four rocks are in the tall hopper. `inBay`, when given, is called once the
// machine has stopped in the bay.
inline int winLevel22(Game& g, const std::function<void()>& inBay = {}) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    const int up = level22::reverseIntoBay(pilot);
    if (up < 0) return -1;
    int frames = 125 + up;
    if (inBay) inBay();
    const int stickBack[] = {0, 40, 80, 20, 60};
    for (int round = 0; round < 5 && !g.canvasOn("FinishPanel"); ++round)
        frames += level22::ready(g, stickBack[round]) + level22::scoop(g) + level22::dump(g);
    g.frames(10);
    return g.canvasOn("FinishPanel") ? frames + 10 : -1;
}

} // namespace progression::testing
