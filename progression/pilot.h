// A test driver that plays a level the way a player does. Every frame it looks at where its
// vehicle stands and answers only with what a player's hands give: the "Horizontal" and
// "Vertical" axes (the wheel and pedals, or the keys) and presses on the heads-up buttons. It
// never moves an object itself, so a level it wins is a level a player can win.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "progression/test_game.h"

namespace progression::testing {

// One stretch of a drive: head for `to` (only x and z count) at `speed` metres a second,
// forwards, or backwards when the speed is negative; the leg is done within `reach` metres of
// `to`, or once the vehicle has gone past it along the leg (so a point it cannot turn onto
// tightly enough is not circled for ever).
struct Leg {
    host::Vec3 to;
    float speed = 8;
    float reach = 3;
};

class Pilot {
  public:
    Pilot(Game& game, std::string vehicle) : g_(game), vehicle_(std::move(vehicle)) {}

    // Taps the heads-up Start and waits out the ignition's two seconds.
    void start(const std::string& button = "Hud/Start") {
        g_.tap(button);
        g_.frames(125);
    }

    // Drives the legs in order. Stops early when `done` answers true after a frame. Returns the
    // frames it took, or -1 when `limit` frames ran out first.
    int drive(const std::vector<Leg>& legs, int limit, const std::function<bool()>& done = {}) {
        size_t leg = 0;
        host::Vec3 from = g_.at(vehicle_).transform().position();
        for (int frame = 0; frame < limit; ++frame) {
            if (done && done()) return frame;
            if (leg == legs.size()) {
                release();
                return done ? -1 : frame;
            }
            const host::Transform t = g_.at(vehicle_).transform();
            const host::Vec3 p = t.position();
            const host::Vec3 to = legs[leg].to;
            const float dx = to.x - p.x, dz = to.z - p.z;
            const float lx = to.x - from.x, lz = to.z - from.z;
            const bool past = lx * dx + lz * dz < 0; // beyond `to`, seen along the leg
            if (std::sqrt(dx * dx + dz * dz) < legs[leg].reach || past) {
                from = to;
                ++leg;
                continue;
            }
            steerToward(t, dx, dz, legs[leg].speed);
            g_.frames(1);
        }
        release();
        return -1;
    }

    // Lets go of both axes and lets `frames` frames pass.
    void coast(int frames) {
        release();
        g_.frames(frames);
    }

    // The speed along the vehicle's forward axis, metres a second (negative rolling backwards).
    float along() const {
        const host::Vec3 v = g_.body(vehicle_).velocity();
        const host::Vec3 f = g_.at(vehicle_).transform().forward();
        return v.x * f.x + v.y * f.y + v.z * f.z;
    }

  private:
    void steerToward(const host::Transform& t, float dx, float dz, float speed) {
        host::Vec3 f = t.forward();
        const bool backwards = speed < 0;
        if (backwards) f = -f;
        // The signed angle from where the vehicle points to where it should go; positive turns
        // right, as a positive yaw turns +z toward +x.
        const float cross = f.z * dx - f.x * dz;
        const float dot = f.x * dx + f.z * dz;
        float steer = std::clamp(std::atan2(cross, dot) / 0.45f, -1.0f, 1.0f);
        if (backwards) steer = -steer;
        hold("Horizontal", steer);

        const float v = along();
        float pedal = 0;
        if (!backwards)
            pedal = v < speed ? 1.0f : (v > speed * 1.25f + 1 ? -1.0f : 0.0f);
        else
            pedal = v > speed ? -1.0f : (v < speed * 1.25f - 1 ? 1.0f : 0.0f);
        hold("Vertical", pedal);
    }

    void release() {
        hold("Horizontal", 0);
        hold("Vertical", 0);
    }
    void hold(const std::string& axis, float value) { g_.hold(axis, value); }

    Game& g_;
    std::string vehicle_;
};

// A win by driving alone: the engine started, then the legs driven until the finish panel
// shows. Returns the frames from the Start tap, or -1 when `limit` frames of driving ran out.
inline int driveToFinish(Game& g, const std::string& vehicle, const std::vector<Leg>& legs, int limit) {
    Pilot pilot(g, vehicle);
    pilot.start();
    const int frames = pilot.drive(legs, limit, [&] { return g.canvasOn("FinishPanel"); });
    return frames < 0 ? -1 : 125 + frames;
}

// The front loader lowered to the ground with its bucket level, as the hint of a loader level
// asks, while the engine starts; returns the frames it took.
inline int lowerLoaderAndStart(Game& g, Pilot& pilot) {
    g.e().pressUiElement("Hud/LoaderSol", 300);
    g.e().pressUiElement("Hud/ScoopSag", 60);
    pilot.start();
    g.frames(200);
    return 325;
}

} // namespace progression::testing
