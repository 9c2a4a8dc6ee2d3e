// How a player wins level 25, the loading pad, as the test driver plays it: backed into the east
// bay, one scoop from the bunker below the pad swung left into the lorry; then out, round on the
// pad and backed into the west bay, where the lorry is on the right.
#pragma once

#include <string>

#include "progression/pilot.h"

namespace progression::testing {

namespace level25 {

// The machine's heads-up buttons held one after another, with the frames they took.
struct Arm {
    Game& g;
    int frames = 0;
    void hold(const std::string& button, int n) {
        g.e().pressUiElement("Hud/" + button, n);
        play(n + 2);
    }
    void play(int n) {
        g.frames(n);
        frames += n;
    }
    bool won() { return g.canvasOn("FinishPanel"); }
    // Boom up, stick out (pulled back by `stickBack`), bucket curled and opened toward the
    // machine; down over the parapet to the bunker's floor, pulled in against the bunker's front
    // wall, curled and lifted; swung to the lorry with `toLorry`, tipped out, and swung back.
    void scoop(int stickBack, const char* toLorry, const char* back) {
        hold("BoomSag", 300);
        hold("StickSag", 300);
        if (stickBack) hold("StickSol", stickBack);
        hold("BucketSol", 400);
        hold("BucketSag", 175);
        hold("BoomSol", 400);
        hold("StickSol", 120);
        hold("BucketSol", 160);
        hold("BoomSag", 220);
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

} // namespace level25

inline int winLevel25(Game& g) {
    Pilot pilot(g, "Excavator");
    pilot.start();
    level25::Arm arm{g, 125};
    const int stickBack[] = {0, 40, 80, 20, 60, 100};
    int f = level25::reverseInto(pilot, 0, 6);
    if (f < 0) return -1;
    arm.play(f);
    pilot.coast(100);
    arm.frames += 100;
    // The east bunker holds five: never enough on its own.
    for (int r = 0; r < 3 && g.stored("toplammsayi") < 3; ++r) arm.scoop(stickBack[r], "SwingSol", "SwingSag");
    // Arm up out of the way, forward and across the pad, straightened up, and back.
    arm.hold("BoomSag", 300);
    arm.hold("StickSag", 300);
    f = pilot.drive({{{0, 0, 4}, 2.5f, 1.5f}, {{-3.5f, 0, 10}, 2.5f, 1.5f}, {{-5.6f, 0, 15}, 2, 1.5f},
                     {{-5.6f, 0, 19}, 2, 1.5f}},
                    4000);
    if (f < 0) return -1;
    arm.frames += f;
    f = level25::reverseInto(pilot, -5.6f, 6);
    if (f < 0) return -1;
    arm.frames += f;
    pilot.coast(100);
    arm.frames += 100;
    for (int r = 0; r < 6 && !arm.won(); ++r) arm.scoop(stickBack[r], "SwingSag", "SwingSol");
    arm.play(10);
    return arm.won() ? arm.frames : -1;
}

} // namespace progression::testing
