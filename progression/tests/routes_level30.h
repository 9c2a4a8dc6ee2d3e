// How a player wins level 30, as the test driver plays it: the front loader lowered, each ball
// pushed from behind, in line with the goal it is nearest, until it is in, then the machine
// backed away from the cliff before the next. Starts in the level with the engine off; returns
// the frames the win took, or -1 when it was not won in time.
#pragma once

#include <cmath>

#include "progression/pilot.h"
#include "progression/score.h"

namespace progression::testing {

inline int winLevel30(Game& g) {
    const int64_t begin = g.e().frameCount();
    Pilot pilot(g, "Excavator");
    lowerLoaderAndStart(g, pilot);
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    // Each shot: backed away from the last goal to a point on the next ball's line to its goal,
    // well behind the ball (the way back crossing no ball still out), in along the line, and on
    // with the ball until it is in. The straight ones first, then those aside.
    struct Shot {
        std::vector<Leg> back;
        host::Vec3 ball, goal;
    };
    const std::vector<Shot> shots = {
        {{}, {0, 0, 22}, {0, 0, 46}},
        {{{{-14, 0, -6}, -3, 2}}, {-14, 0, 16}, {-14, 0, 46}},
        {{{{-14, 0, 30}, -3, 2}, {{11, 0, -4}, -3, 2}}, {-6, 0, 30}, {-14, 0, 46}},
        {{{{14, 0, -6}, -3, 2}}, {14, 0, 16}, {14, 0, 46}},
        {{{{14, 0, 30}, -3, 2}, {{-11, 0, -4}, -3, 2}}, {6, 0, 30}, {14, 0, 46}},
    };
    for (const Shot& s : shots) {
        pilot.drive(s.back, 3000);
        const float dx = s.ball.x - s.goal.x, dz = s.ball.z - s.goal.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        const host::Vec3 close{s.ball.x + dx / len * 7, 0, s.ball.z + dz / len * 7};
        const host::Vec3 mouth{s.goal.x + dx / len * 4, 0, s.goal.z + dz / len * 4};
        pilot.drive({{close, 2.5f, 1.5f}}, 3000);
        const int before = SumScore::Score();
        pilot.drive({{mouth, 2, 1}}, 2500, [&] { return SumScore::Score() != before; });
        pilot.coast(60);
        if (won()) return static_cast<int>(g.e().frameCount() - begin);
    }
    return -1;
}

} // namespace progression::testing
