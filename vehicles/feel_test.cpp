// How each vehicle of the game drives on its template values: on flat ground and on a 10 % slope,
// with the engine running and the player's keys (Up for gas, Down for the brake) or none at all.
// A running vehicle that nobody drives must slow down and stand, so that a level never plays by
// itself; gas drives it, the brake stops it hard and then reverses, and the engine can be switched
// off once it stands. Every case prints what it measured.

#include <cmath>
#include <cstdio>

#include "vehicles/araba_script.h"
#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

constexpr float kKmh = 1 / 3.6f;
// A 10 % grade: 10 m of height over 100 m of road.
const float kSlopeDegrees = std::atan(0.1f) * host::kRadToDeg;

struct Vehicle {
    const char* what;
    const char* templ;
    const char* name;
    float height; // of the template's root over the ground when it stands on its wheels
    bool trailer; // towing the trailer on the truck's hitch
};
const Vehicle kVehicles[] = {
    {"car", "templates/car.yaml", "Car", 0.7f, false},
    {"truck", "templates/truck.yaml", "Truck", 0.95f, false},
    {"truck and trailer", "templates/truck.yaml", "Truck", 0.95f, true},
    {"backhoe loader", "templates/excavator.yaml", "Excavator", 0.9f, false},
};

enum class Ground { Flat, FacingUphill, FacingDownhill };
const char* groundName(Ground g) {
    return g == Ground::Flat           ? "flat"
           : g == Ground::FacingUphill ? "10% slope, facing up"
                                       : "10% slope, facing down";
}

// One vehicle on a wide slab, flat or tilted to a 10 % grade, as a scene file in a temporary folder.
struct Drive : GameTest {
    ArabaScript* v = nullptr;
    host::Transform tr;

    void place(const Vehicle& vehicle, Ground ground) {
        // The slab rises towards +z; the vehicle stands on it tilted the same way, turned round
        // to face downhill when asked.
        const float tilt = ground == Ground::Flat ? 0 : -kSlopeDegrees;
        const float a = tilt * host::kDegToRad;
        const float yaw = ground == Ground::FacingDownhill ? 180 : 0;
        // A point (0, y, z) of the slab's own frame in the world: a turn by `tilt` about x takes
        // it to (0, y cos - z sin, y sin + z cos), and the negative tilt lifts the +z end.
        auto rotated = [&](float y, float z) {
            return host::Vec3(0, y * std::cos(a) - z * std::sin(a), y * std::sin(a) + z * std::cos(a));
        };
        std::string text = "objects:\n"
                           "  - name: Ground\n"
                           "    rotation: [" +
                           std::to_string(tilt) +
                           ", 0, 0]\n"
                           "    components:\n"
                           "      - type: CollisionBox\n"
                           "        size: [200, 1, 1000]\n";
        const float hitch = ground == Ground::FacingDownhill ? 4.45f : -4.45f;
        auto at = [&](float y, float z) {
            const host::Vec3 p = rotated(y, z);
            return "[0, " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
        };
        // Turned round, the vehicle's own x axis points the other way, and so does its tilt.
        const float pitch = ground == Ground::FacingDownhill ? -tilt : tilt;
        const std::string rotation = "[" + std::to_string(pitch) + ", " + std::to_string(yaw) + ", 0]";
        text += std::string("  - template: ") + vehicle.templ + "\n    name: " + vehicle.name +
                "\n    position: " + at(0.5f + vehicle.height, 0) + "\n    rotation: " + rotation + "\n";
        if (vehicle.trailer)
            text += "  - template: templates/trailer.yaml\n    name: Trailer\n    position: " +
                    at(0.5f + vehicle.height, hitch) + "\n    rotation: " + rotation +
                    "\n    set:\n      TrailerHitch.towHitch: " + vehicle.name + "/Hitch\n";
        ASSERT_TRUE(e().loadSceneNow(sceneFile(text, "feel").string()));
        ASSERT_EQ(errors(), std::vector<std::string>{});
        v = host::scene::find(vehicle.name).get<ArabaScript>();
        ASSERT_NE(v, nullptr);
        tr = v->transform();
        if (ground == Ground::FacingUphill) {
            ASSERT_GT(tr.forward().y, 0.09f);
        } else if (ground == Ground::FacingDownhill) {
            ASSERT_LT(tr.forward().y, -0.09f);
        }
    }
    void startEngine() {
        v->start(v->ArabayiCalistir());
        frames(125);
        ASSERT_TRUE(v->ArabaCalisiyorMu());
    }
    float speed() const { return v->r.velocity().length(); }
    float along() const { return host::dot(v->r.velocity(), tr.forward()); }

    // Runs `test` for every vehicle on flat ground and on the slope facing either way, each time
    // in a fresh scene; it is told where the vehicle was put.
    template <class Test> void onEveryGround(Test test) {
        for (const Vehicle& vehicle : kVehicles) {
            for (Ground ground : {Ground::Flat, Ground::FacingUphill, Ground::FacingDownhill}) {
                SCOPED_TRACE(std::string(vehicle.what) + ", " + groundName(ground));
                place(vehicle, ground);
                if (HasFatalFailure()) return;
                test(vehicle, ground, tr.position());
            }
        }
    }
};

TEST_F(Drive, ARunningVehicleNobodyDrivesStandsOnFlatGroundAndOnASlopeAndCanBeSwitchedOff) {
    onEveryGround([&](const Vehicle& vehicle, Ground ground, host::Vec3 placed) {
        startEngine();
        // Its handbrake holds it through the two seconds of the start; the running engine's
        // light brake takes over.
        const float caught = until([&] { return speed() < 0.05f; }, 5);
        EXPECT_LT(caught, 5);
        const host::Vec3 rest = tr.position();
        frames(600); // ten seconds with no input
        const float drift = host::distance(tr.position(), rest);
        std::printf(
            "%-18s %-23s stands %.2f s after the start, %.2f m from where it was put, then drifts "
            "%.4f m in 10 s\n",
            vehicle.what, groundName(ground), caught, host::distance(rest, placed), drift);
        EXPECT_LT(drift, 0.05f);
        EXPECT_LT(speed(), 0.05f);
        EXPECT_NEAR(tr.up().y, ground == Ground::Flat ? 1 : std::cos(kSlopeDegrees * host::kDegToRad),
                    0.02f);
        v->ArabayiDurdur();
        EXPECT_FALSE(v->ArabaCalisiyorMu()) << "the stop is accepted at rest";
    });
}

// Before its engine first runs, a vehicle stands on its handbrake: on flat ground and on the
// slope, and the truck too with its trailer on the hitch, for a minute.
TEST_F(Drive, AParkedVehicleStandsOnItsHandbrakeBeforeItsEngineRuns) {
    onEveryGround([&](const Vehicle& vehicle, Ground ground, host::Vec3 placed) {
        frames(60); // down on its springs
        const host::Vec3 settled = tr.position();
        frames(3600);
        const float drift = host::distance(tr.position(), settled);
        std::printf("%-18s %-23s parked: %.3f m onto its springs, then drifts %.4f m in 60 s\n", vehicle.what,
                    groundName(ground), host::distance(settled, placed), drift);
        EXPECT_LT(host::distance(settled, placed), 0.2f);
        EXPECT_LT(drift, 0.05f);
        EXPECT_FALSE(v->ArabaCalisiyorMu());
    });
}

TEST_F(Drive, GasDrivesTheBrakeStopsHardThenReversesAndNoInputSlowsToAStand) {
    for (const Vehicle& vehicle : kVehicles) {
        SCOPED_TRACE(vehicle.what);
        place(vehicle, Ground::Flat);
        if (HasFatalFailure()) return;
        startEngine();
        const float top = v->maksimumHiz;
        const float target = std::min(50 * kKmh, 0.99f * top);

        // Gas from a standstill up to 50 km/h (or the top speed when that is lower), then on to
        // the top speed.
        keyDown(host::Key::Up);
        const host::Vec3 z0 = tr.position();
        const float toTarget = until([&] { return speed() >= target; }, 30);
        const float toTop = toTarget + until([&] { return speed() >= 0.99f * top; }, 60);
        EXPECT_LT(toTop, 60) << "reaches its top speed";
        EXPECT_LT(std::fabs(tr.position().x - z0.x), 1.0f) << "runs straight";

        // Let go at the top speed: it slows by itself and stands.
        keyUp(host::Key::Up);
        host::Vec3 from = tr.position();
        const float coast = until([&] { return speed() < 0.05f; }, 60);
        const float coastDistance = host::distance(tr.position(), from);
        EXPECT_LT(coast, 60) << "stands with no input";
        frames(60);
        EXPECT_LT(speed(), 0.05f) << "and stays standing";

        // Up to the top speed again, then the brake: a hard stop with every wheel on the ground
        // (no nose-over), then it reverses.
        keyDown(host::Key::Up);
        until([&] { return speed() >= 0.99f * top; }, 60);
        v->ArabayiDurdur();
        EXPECT_TRUE(v->ArabaCalisiyorMu()) << "a stop at speed is refused";
        keyUp(host::Key::Up);
        keyDown(host::Key::Down);
        from = tr.position();
        bool allDown = true;
        float lowestUp = 1;
        const float braked = until(
            [&] {
                for (const host::Wheel& w : v->tekerColliderlar)
                    allDown = allDown && w.grounded();
                lowestUp = std::min(lowestUp, tr.up().y);
                return along() <= 0.1f;
            },
            30);
        const float brakeDistance = host::distance(tr.position(), from);
        EXPECT_LT(braked, 30) << "the brake stops it";
        EXPECT_TRUE(allDown) << "no wheel leaves the ground under the brake";
        EXPECT_GT(lowestUp, 0.97f) << "it does not pitch over";
        frames(120);
        EXPECT_LT(along(), -0.5f) << "still on the brake at a standstill, it reverses";
        EXPECT_TRUE(v->arkaIsiklar.activeSelf());

        // Off the brake: it stands again, and the engine can be switched off.
        keyUp(host::Key::Down);
        const float stood = until([&] { return speed() < 0.05f; }, 20);
        EXPECT_LT(stood, 20);
        v->ArabayiDurdur();
        EXPECT_FALSE(v->ArabaCalisiyorMu()) << "the stop is accepted at rest";

        std::printf("%-18s 0-%.0f km/h %.2f s, top %.0f km/h in %.2f s; from the top: brake %.2f s %.1f m, "
                    "no input %.2f s %.1f m; pitch under the brake %.1f deg\n",
                    vehicle.what, target / kKmh, toTarget, top / kKmh, toTop, braked, brakeDistance, coast,
                    coastDistance, std::acos(std::min(1.0f, lowestUp)) * host::kRadToDeg);
    }
}

// Full lock at the top speed, then the brake in the turn: every vehicle stays on its wheels.
TEST_F(Drive, FullLockAtTopSpeedAndBrakingInTheTurnKeepEveryVehicleOnItsWheels) {
    for (const Vehicle& vehicle : kVehicles) {
        SCOPED_TRACE(vehicle.what);
        place(vehicle, Ground::Flat);
        if (HasFatalFailure()) return;
        startEngine();
        keyDown(host::Key::Up);
        until([&] { return speed() >= 0.99f * v->maksimumHiz; }, 60);
        keyDown(host::Key::Left);
        float lowestUp = 1, turned = 0, last = std::atan2(tr.forward().x, tr.forward().z);
        auto watch = [&] {
            lowestUp = std::min(lowestUp, tr.up().y);
            const float h = std::atan2(tr.forward().x, tr.forward().z);
            turned += std::remainder(h - last, 6.2831853f);
            last = h;
            return false;
        };
        until(watch, 8);
        const float turnedAtSpeed = std::fabs(turned) * host::kRadToDeg;
        keyUp(host::Key::Up);
        keyDown(host::Key::Down);
        until(watch, 4);
        keyUp(host::Key::Down);
        keyUp(host::Key::Left);
        std::printf("%-18s full lock at %.0f km/h turns %.0f deg in 8 s; lowest up %.3f\n", vehicle.what,
                    v->maksimumHiz / kKmh, turnedAtSpeed, lowestUp);
        EXPECT_GT(turnedAtSpeed, 30) << "it turns";
        EXPECT_GT(lowestUp, 0.9f) << "it stays on its wheels";
    }
}

} // namespace
} // namespace vehicles
