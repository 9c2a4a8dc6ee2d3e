// How a player wins level 5, as the test driver plays it: the lesson's four controls worked one
// way and back as the prompts ask, then rocks scooped from the heap and tipped into the hopper
// on the left, each round reaching a little nearer the machine, until three are in. The heap
// falls a little differently from one go to the next, and every scoop drags the machine toward
// it, so a go that has not made three after four rounds is started again from the pause panel's
// Retry, as a player would, after a different look at the yard. It starts in the level and
// returns the frames it took, or -1 when not won.
#pragma once

#include "progression/tests/backhoe_hands.h"

namespace progression::testing {

// The lesson as a player follows it: each control worked for two seconds, one way and back.
inline void level5FollowLesson(BackhoeHands& hands) {
    for (const char* control : {"Swing", "Boom", "Stick", "Bucket"}) {
        hands.hold(std::string(control) + "Sol", 100);
        hands.hold(std::string(control) + "Sag", 100);
    }
}

inline int winLevel5(Game& g) {
    BackhoeHands hands(g);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    for (int look : {0, 60, 30}) {
        if (look) {
            g.tap("Hud/Pause");
            g.tap("PausePanel/Retry");
            hands.play(2);
        }
        hands.play(look);
        level5FollowLesson(hands);
        // Each round reaches a little nearer the machine, where the last one dragged the rest.
        for (int stickBack : {0, 40, 80, 20}) {
            if (won()) break;
            hands.ready(stickBack);
            hands.scoop(320, 120);
            hands.dump("SwingSol", "SwingSag", 230);
        }
        hands.play(10);
        if (won()) return hands.frames();
    }
    return -1;
}

} // namespace progression::testing
