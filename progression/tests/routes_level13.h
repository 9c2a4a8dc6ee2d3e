// How a player wins level 13, as the test driver plays it: rocks scooped from the bunker, lifted
// well clear of the lorry's high sides, swung over its body on the left and tipped, each round
// reaching a little nearer the machine, until five are in. As in level 5, a go that has stopped
// gaining (three rounds in a row with nothing more in the lorry) is started again from the pause
// panel's Retry after a different look at the yard. It starts in the level and returns the frames
// it took, or -1 when not won.
#pragma once

#include "progression/tests/backhoe_hands.h"

namespace progression::testing {

inline int winLevel13(Game& g) {
    BackhoeHands hands(g);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    for (int look : {0, 60, 30, 90, 15, 45}) {
        if (look) {
            g.tap("Hud/Pause");
            g.tap("PausePanel/Retry");
            hands.play(2);
        }
        hands.play(look);
        // Each round reaches a little nearer the machine, where the last one dragged the rest.
        const int stickBack[] = {0, 60, 120, 30, 90, 150, 0, 60};
        int last = hands.delivered(), idle = 0;
        for (int round = 0; round < 8 && !won() && idle < 3; ++round) {
            hands.ready(stickBack[round]);
            hands.scoop(round < 3 ? 320 : 380, 220);
            hands.dump("SwingSol", "SwingSag", 260);
            idle = hands.delivered() > last ? 0 : idle + 1;
            last = hands.delivered();
        }
        hands.play(10);
        if (won()) return hands.frames();
    }
    return -1;
}

} // namespace progression::testing
