// How a player wins level 32, the freight depot, as the test driver plays it: each dock in turn,
// pulling forward across the yard to line the rig up with it and backing the trailer in until
// its buffer scores. Starts in the level with the engine off; returns the frames the win took,
// or -1 when it was not won in time.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "progression/pilot.h"
#include "progression/score.h"

namespace progression::testing {

// Backs the truck and its trailer along the line x = `lineX` toward -z at `speed` (negative)
// metres a second, the way a driver does it with an eye on the trailer: the truck is steered so
// the trailer's angle to it brings the trailer's axle onto the line and straight along it. Stops
// when `done` answers true (returns the frames) or once the trailer's tail is past `stopZ`
// (returns the frames if `done` is empty, else -1); -1 also when `limit` runs out.
inline int backTrailerAlong(Game& g, float lineX, float stopZ, float speed, int limit,
                            const std::function<bool()>& done = {}) {
    constexpr float kTruckWheelbase = 3.8f;  // front axle to rear axle
    constexpr float kTrailerReach = 5.4f;    // kingpin to the trailer's axles
    constexpr float kMaxSteer = 0.4887f;     // the truck's 28 degrees of lock
    auto hold = [&](const char* axis, float v) { g.e().input().push(engine::InputEvent::axisHold(axis, v)); };
    auto wrap = [](float a) { return std::atan2(std::sin(a), std::cos(a)); };
    int result = -1;
    for (int frame = 0; frame < limit; ++frame) {
        if (done && done()) {
            result = frame;
            break;
        }
        const host::Transform truck = g.at("Truck").transform();
        const host::Transform trailer = g.at("Trailer").transform();
        const host::Vec3 ft = truck.forward(), fr = trailer.forward();
        const host::Vec3 tail = trailer.position() - fr * 5.2f;
        if (tail.z < stopZ) {
            if (!done) result = frame;
            break;
        }
        const float truckYaw = std::atan2(ft.x, ft.z), trailerYaw = std::atan2(fr.x, fr.z);
        const float hitch = wrap(truckYaw - trailerYaw);
        const host::Vec3 axle = trailer.position() - fr * 3.45f;
        // The trailer's heading that closes on the line, then the hitch angle that turns the
        // trailer to that heading, then the lock that opens or closes the hitch to it.
        const float wantedYaw = std::clamp(std::atan((axle.x - lineX) / 8.0f), -0.35f, 0.35f);
        const float wantedHitch =
            std::asin(std::clamp(kTrailerReach * wrap(trailerYaw - wantedYaw) / 6.0f, -0.3f, 0.3f));
        const float tanLock =
            kTruckWheelbase * (std::sin(hitch) / kTrailerReach + (hitch - wantedHitch) / 1.5f);
        hold("Horizontal", std::clamp(std::atan(tanLock) / kMaxSteer, -1.0f, 1.0f));
        const host::Vec3 v = g.body("Truck").velocity();
        const float along = v.x * ft.x + v.y * ft.y + v.z * ft.z;
        hold("Vertical", along > speed ? -1.0f : (along < speed * 1.25f - 1 ? 1.0f : 0.0f));
        g.frames(1);
    }
    hold("Horizontal", 0);
    hold("Vertical", 0);
    return result;
}

inline int winLevel32(Game& g) {
    Pilot pilot(g, "Truck");
    pilot.start();
    int frames = 125;
    auto won = [&] { return g.canvasOn("FinishPanel"); };
    const float docks[] = {-12, 0, 12};
    float from = -24;
    for (float x : docks) {
        // Across the yard and round onto the dock's line, then straight on so the trailer
        // trails straight behind.
        const int out = pilot.drive({{{from, 0, 8}, 5, 2},
                                     {{(from + x) / 2, 0, 18}, 5, 2},
                                     {{x, 0, 26}, 4, 2},
                                     {{x, 0, 32}, 3, 2}},
                                    3000);
        if (out < 0) return -1;
        frames += out;
        const int scored = SumScore::Score() + 1;
        const int in = backTrailerAlong(g, x, -32.5f, -2, 4000, [&] { return SumScore::Score() >= scored; });
        if (in < 0) return -1;
        frames += in;
        if (won()) return frames;
        from = x;
    }
    for (int i = 0; i < 100 && !won(); ++i, ++frames)
        g.frames(1);
    return won() ? frames : -1;
}

} // namespace progression::testing
