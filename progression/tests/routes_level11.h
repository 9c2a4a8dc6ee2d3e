// How a player wins level 11, as the test driver plays it: each ball pushed down its lane into
// the goal at a walking pace, backing out between them, the left lane's two and then the right
// lane's. It starts in the level with the engine off and returns the frames from the engine's
// start until the win, or -1 when not won; `scored`, when given, is told after each ball's push
// (1 to 4), as the level test looks at the score there.
#pragma once

#include <functional>

#include "progression/pilot.h"

namespace progression::testing {

// One ball's line: line up at the lane's near end, push the ball down it into the goal at a
// walking pace, back off (unless that ball won the level). The frames of the push, or -1.
inline int level11Lane(Game& g, Pilot& p, float x) {
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    const int f = p.drive({{{x, 0, 12}, 4, 1.5f}, {{x, 0, 70}, 3, 1.5f}}, 2000, won);
    if (!won()) p.drive({{{x, 0, 14}, -6, 2}}, 1500);
    return f;
}

inline int winLevel11(Game& g, const std::function<void(int ball)>& scored = {}) {
    Pilot p(g, "Car");
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    p.start();
    const int64_t started = g.e().frameCount();
    auto lane = [&](float x) { level11Lane(g, p, x); };
    auto told = [&](int ball) {
        if (scored) scored(ball);
    };
    lane(-10.5f);
    told(1);
    // Back out and along to the far ball of the lane.
    p.drive({{{-10.5f, 0, -2}, -5, 2}}, 800);
    lane(-7.5f);
    told(2);
    // Back out of the lane and round into the other one.
    p.drive({{{-7.5f, 0, -4}, -5, 2}}, 800);
    p.drive({{{3, 0, 4}, 4, 2}}, 800);
    lane(7.5f);
    told(3);
    p.drive({{{7.5f, 0, -2}, -5, 2}}, 800);
    lane(10.5f);
    told(4);
    return won() ? static_cast<int>(g.e().frameCount() - started) : -1;
}

} // namespace progression::testing
