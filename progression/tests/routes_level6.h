// How a player wins level 6, as the test driver plays it: the start block pushed over the line,
// then through each row's gap before the gate's bar comes down. It starts in the level with the
// engine off and returns the frames from the Start tap, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

// Out of the chute, pushing the block over the start line.
inline const std::vector<Leg> kLevel6StartOff = {{{0, 0, 13}, 7, 2}};
// Through each row's gap and across the lane's middle between rows, then the gate and the finish.
inline const std::vector<Leg> kLevel6Slalom = {
    {{3.8f, 0, 17}, 6, 1.5f},  {{4.2f, 0, 22}, 6, 1.5f},  {{3, 0, 26}, 6, 1.5f},   {{0, 0, 30}, 6, 1.5f},
    {{-3, 0, 34}, 6, 1.5f},    {{-4.2f, 0, 38}, 6, 1.5f}, {{-3, 0, 42}, 6, 1.5f},  {{0, 0, 46}, 6, 1.5f},
    {{3, 0, 50}, 6, 1.5f},     {{4.2f, 0, 54}, 6, 1.5f},  {{3, 0, 58}, 6, 1.5f},   {{0, 0, 62}, 6, 1.5f},
    {{-3, 0, 66}, 6, 1.5f},    {{-4.2f, 0, 70}, 6, 1.5f}, {{-3, 0, 74}, 6, 1.5f},  {{0, 0, 79}, 6, 1.5f},
    {{0, 0, 104}, 8, 2},
};

inline int winLevel6(Game& g) {
    std::vector<Leg> course = kLevel6StartOff;
    course.insert(course.end(), kLevel6Slalom.begin(), kLevel6Slalom.end());
    return driveToFinish(g, "Car", course, 4000);
}

} // namespace progression::testing
