// How a player wins level 25, the loading pad, as the test driver plays it: backed into the east
// bay, one scoop from the bunker below the pad swung left into the lorry; then out, round on the
// pad and backed into the west bay, where the lorry is on the right.
#pragma once

#include <string>

#include "progression/tests/backhoe_hands.h"

namespace progression::testing {

namespace level25 {

// The arm worked from the pad, with the frames of the attempt so far (`frames` before it).
class Arm : public BackhoeHands {
  public:
    explicit Arm(Game& g, int frames = 0) : BackhoeHands(g) { played(frames); }
    // Ready (the stick pulled back by `stickBack`), then down over the parapet to the bunker's
    // floor, pulled in against the bunker's front wall, curled and lifted; swung to the lorry
    // with `toLorry`, tipped out, and swung back unless that won.
    void scoop(int stickBack, const char* toLorry, const char* back) {
        ready(stickBack);
        BackhoeHands::scoop(400, 220);
        hold(toLorry, 260);
        hold("BucketSag", 200);
        play(50);
        if (!won()) hold(back, 260);
    }
};

// Reverses into the bay at x, arm first, easing up to the parapet.
inline int reverseInto(Pilot& pilot, float x, float from) {
    return pilot.drive({{{x, 0, from}, -2, 1}, {{x, 0, 1}, -1.5f, 1}, {{x, 0, -0.2f}, -1, 0.3f}}, 4000);
}

// The engine started, backed into the east bay and one scoop swung left into the lorry; false
// when the machine did not reach the bay.
inline bool firstScoop(Game& g, Pilot& pilot) {
    pilot.start();
    if (reverseInto(pilot, 0, 6) <= 0) return false;
    Arm(g).scoop(0, "SwingSol", "SwingSag");
    return true;
}

} // namespace level25

inline int winLevel25(Game& g) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    level25::Arm arm(g, 125);
    const int stickBack[] = {0, 40, 80, 20, 60, 100};
    int f = level25::reverseInto(pilot, 0, 6);
    if (f < 0) return -1;
    arm.play(f);
    pilot.coast(100);
    arm.played(100);
    // The east bunker holds five: never enough on its own.
    for (int r = 0; r < 3 && g.stored("toplammsayi") < 3; ++r) arm.scoop(stickBack[r], "SwingSol", "SwingSag");
    // Arm up out of the way, forward and across the pad, straightened up, and back.
    arm.hold("BoomSag", 300);
    arm.hold("StickSag", 300);
    f = pilot.drive({{{0, 0, 4}, 2.5f, 1.5f}, {{-3.5f, 0, 10}, 2.5f, 1.5f}, {{-5.6f, 0, 15}, 2, 1.5f},
                     {{-5.6f, 0, 19}, 2, 1.5f}},
                    4000);
    if (f < 0) return -1;
    arm.played(f);
    f = level25::reverseInto(pilot, -5.6f, 6);
    if (f < 0) return -1;
    arm.played(f);
    pilot.coast(100);
    arm.played(100);
    for (int r = 0; r < 6 && !arm.won(); ++r) arm.scoop(stickBack[r], "SwingSag", "SwingSol");
    arm.play(10);
    return arm.won() ? arm.frames() : -1;
}

} // namespace progression::testing
