// How a player wins level 4, as the test driver plays it: up the ridge road's centre line through
// the three hairpins to the summit gate, slowing where the road turns hard. It starts in the level
// with the engine off and returns the frames after the engine's start, or -1 when not won in time.
#pragma once

#include <algorithm>
#include <cmath>

#include "host/track.h"
#include "progression/pilot.h"

namespace progression::testing {

// The course a careful driver takes: the road's centre line every 4 m from `from` to `finish`,
// at 11 m/s on the straights and 5 m/s where the road turns hard within the next 12 m.
inline std::vector<Leg> level4CentreLine(host::Vec3 from, host::Vec3 finish) {
    std::vector<host::track::RoadPoint> line;
    host::track::RoadPoint p;
    if (!host::track::nearestRoadPoint(from, p)) return {};
    for (int i = 0; i < 200 && host::distance(p.point, finish) > 4; ++i) {
        line.push_back(p);
        host::track::RoadPoint next;
        if (!host::track::nearestRoadPoint(p.point + p.forward * 4.0f, next)) return {};
        p = next;
    }
    std::vector<Leg> legs;
    for (size_t i = 0; i < line.size(); ++i) {
        const host::Vec3 a = line[i].forward, b = line[std::min(i + 3, line.size() - 1)].forward;
        const float turn = std::acos(std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f)) * 57.3f;
        legs.push_back({line[i].point, turn > 25 ? 5.0f : 11.0f, 2.5f});
    }
    legs.push_back({finish, 8, 2});
    return legs;
}

inline int winLevel4(Game& g) {
    Pilot pilot(g, "Car");
    pilot.start();
    const host::Vec3 finish = g.at("Finish").transform().position();
    const std::vector<Leg> course = level4CentreLine(g.at("Car").transform().position(), finish);
    if (course.empty()) return -1;
    return pilot.drive(course, 6000, [&] { return g.canvasOn("FinishPanel"); });
}

} // namespace progression::testing
