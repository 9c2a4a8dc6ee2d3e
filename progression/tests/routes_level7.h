// How a player wins level 7, as the test driver plays it: the left line of drums pushed into its
// bay and the right one into its, five points, backing out between them. It starts in the level
// with the engine off and returns the frames from the Start tap, or -1 when not won in time.
#pragma once

#include "progression/pilot.h"

namespace progression::testing {

// Each line of drums pushed straight into its bay from the start, and backed out the same way.
inline const std::vector<Leg> kLevel7LeftLine = {{{-7.4f, 0, 30}, 4, 1.5f}, {{0, 0, -1}, -4, 1.5f}};
inline const std::vector<Leg> kLevel7MiddleLine = {{{0, 0, 30}, 4, 1.5f}, {{0, 0, -1}, -4, 1.5f}};
inline const std::vector<Leg> kLevel7RightLine = {{{7.4f, 0, 30}, 4, 1.5f}, {{0, 0, -1}, -4, 1.5f}};

inline int winLevel7(Game& g) {
    std::vector<Leg> course = kLevel7LeftLine;
    course.insert(course.end(), kLevel7RightLine.begin(), kLevel7RightLine.end());
    return driveToFinish(g, "Truck", course, 6000);
}

} // namespace progression::testing
