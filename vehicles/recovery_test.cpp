// Recovery on real land with real physics: a car that drives into a pond, a truck and its
// trailer that go over the edge of a quarry, a car rolled over on a hillside, the same in free
// drive, and a car that never stood anywhere. Each is put back upright on the road, at rest.
#include "vehicles/recovery.h"

#include <cmath>
#include <cstdio>

#include "app/game_test.h"
#include "engine/scene/registry.h"
#include "host/terrain.h"
#include "host/track.h"
#include "vehicles/araba_script.h"

namespace vehicles {
namespace {

using app::testing::GameTest;

// Drives the vehicles through the input axes and holds the checks shared by the rescue tests. Held
// axes stay set between frames, so a test that stops steering has to call letGo.
struct RecoveryTest : GameTest {
    // Steers a driven vehicle toward a point by its input axes only, at a steady pace.
    void driveToward(host::Object v, host::Vec3 target, float cruise = 8) {
        host::Transform t = v.transform();
        const host::Vec3 to = t.inverseTransformDirection(target - t.position());
        // In the vehicle's own axes x is to the right and z ahead, so the angle is positive for a
        // target on the right. The factor 2.5 gives full lock from 0.4 radians, about 23 degrees.
        hold("Horizontal", host::clamp(std::atan2(to.x, to.z) * 2.5f, -1, 1));
        const float speed = host::physics::bodyOf(v).velocity().length();
        // Between cruise and 1.5 above it the vehicle coasts, so the axis does not flip between
        // full drive and full brake around one speed. At the default 8 it brakes only above 9.5.
        hold("Vertical", speed < cruise ? 1.0f : (speed > cruise + 1.5f ? -1.0f : 0.0f));
    }
    // Follows the road: aims at the road a few metres ahead.
    void followRoad(host::Object v, float cruise = 8) {
        host::Transform t = v.transform();
        host::track::RoadPoint ahead;
        // Looking up the road from a spot 8 m ahead bends the aim back toward the road when the
        // vehicle points away from it.
        host::track::nearestRoadPoint(t.position() + t.forward() * 8.0f, ahead);
        driveToward(v, ahead.point, cruise);
    }
    void letGo() {
        hold("Horizontal", 0);
        hold("Vertical", 0);
    }
    void startEngine(host::Object v) {
        auto* car = v.get<ArabaScript>();
        car->start(car->ArabayiCalistir());
        // A little over two seconds at 60 frames per second for the start sequence to run before a
        // test drives off.
        frames(125);
    }
    // Checks before each frame and once more after the last, so a condition met by the final frame
    // still counts.
    template <class F> bool until(F done, int limitFrames) {
        for (int i = 0; i < limitFrames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // What every rescue promises: upright, on the road, facing along it, at rest; and a second
    // later still standing on its wheels there.
    void expectRescued(host::Object v, const std::string& what) {
        host::Transform t = v.transform();
        host::Body b = host::physics::bodyOf(v);
        host::track::RoadPoint r;
        ASSERT_TRUE(host::track::nearestRoadPoint(t.position(), r)) << what;
        // 0.999 allows about 2.6 degrees of tilt from the road's own up, which may itself lean.
        EXPECT_GT(host::dot(t.up(), r.up), 0.999f) << what << ": upright";
        // Looser than the default edge clearance of 1.6 m that rescue keeps.
        EXPECT_LE(r.distance, r.halfWidth - 1.0f) << what << ": on the road";
        // Either direction passes here; a test that cares which way the vehicle faces checks that
        // itself.
        EXPECT_GT(std::fabs(host::dot(t.forward(), r.forward)), 0.999f) << what << ": along the road";
        // Exactly zero only because no frame has run since the rescue, so this helper has to be
        // called straight after it.
        EXPECT_EQ(b.velocity().length(), 0.0f) << what;
        EXPECT_EQ(b.angularVelocity().length(), 0.0f) << what;
        // Input still held from the drive would move the vehicle during the second that follows.
        letGo();
        frames(60);
        auto* rec = v.get<Recovery>();
        EXPECT_TRUE(rec->standing()) << what << ": a second later it stands on its wheels on the road";
        ASSERT_TRUE(host::track::nearestRoadPoint(t.position(), r));
        EXPECT_GT(t.position().y - r.point.y, 0.2f) << what << ": above the surface";
        EXPECT_LT(t.position().y - r.point.y, 1.8f) << what << ": on the surface";
        EXPECT_LT(b.velocity().length(), 0.3f) << what << ": it stays at rest with no input";
    }
};

TEST_F(RecoveryTest, ACarDrivenIntoThePondIsPutBackOnTheRoadWhereItLeftIt) {
    load("tests/vehicles/recovery");
    host::Object car = find("Car");
    auto* rec = car.get<Recovery>();
    startEngine(car);
    ASSERT_TRUE(rec->hasStood());
    // Two seconds along the road, so that the last stand differs from the place where the scene
    // started the car.
    for (int i = 0; i < 120; ++i) {
        followRoad(car);
        frame();
    }
    const host::Vec3 pond = find("Pond").transform().position();
    host::Vec3 leftRoad;
    bool left = false;
    ASSERT_TRUE(until(
        [&] {
            driveToward(car, pond);
            // Taken once, at the first moment the car no longer stands. lastStand then still holds
            // the pose from before it left, and the flag keeps later stands from replacing it.
            if (!left && !rec->standing()) left = true, leftRoad = rec->lastStand();
            return car.transform().position().y < pond.y - 1.5f;
        },
        60 * 20))
        << "the car never reached the water";
    frames(60);
    EXPECT_FALSE(rec->standing());
    rec->rescue();
    expectRescued(car, "out of the pond");
    // The allowance covers the pull in from the edge: with the default margins a stand can be 0.5
    // m beyond the edge and the rescue 1.6 m inside it, 2.1 m apart.
    EXPECT_LT((car.transform().position() - leftRoad).length(), 4.0f) << "back where it left the road";
    host::track::RoadPoint r;
    host::track::nearestRoadPoint(car.transform().position(), r);
    EXPECT_GT(host::dot(car.transform().forward(), r.forward), 0) << "facing the way it was going";
}

TEST_F(RecoveryTest, ATruckAndItsTrailerOverTheQuarryEdgeComeBackTogether) {
    load("tests/vehicles/recovery");
    host::Object truck = find("Truck"), trailer = find("Trailer");
    auto* rec = truck.get<Recovery>();
    startEngine(truck);
    const host::Vec3 quarry = find("Quarry").transform().position();
    // Along the road to its end, then straight on over the edge.
    ASSERT_TRUE(until(
        [&] {
            host::track::RoadPoint r;
            host::track::nearestRoadPoint(truck.transform().position(), r);
            // Within 14 m of this point the truck is steered at the quarry instead of the road.
            // The height comes from the road, so the distance does not depend on how high the land
            // lies there.
            if ((truck.transform().position() - host::Vec3(40, r.point.y, 60)).length() < 14)
                driveToward(truck, quarry, 6);
            else
                followRoad(truck, 7);
            return truck.transform().position().y < quarry.y - 3;
        },
        60 * 60))
        << "the truck never went over the edge";
    frames(90);
    rec->rescue();
    host::Transform hitch = truck.transform().find("Hitch");
    host::Transform kingpin = trailer.transform().find("Kingpin");
    // Read before any frame runs, so this tests where the rescue placed the trailer; the wider
    // limit further down tests whether the joint holds under physics.
    EXPECT_LT((hitch.position() - kingpin.position()).length(), 0.05f) << "the trailer hangs on the hitch";
    EXPECT_GT(host::dot(trailer.transform().up(), truck.transform().up()), 0.999f);
    EXPECT_EQ(host::physics::bodyOf(trailer).velocity().length(), 0.0f);
    expectRescued(truck, "out of the quarry");
    EXPECT_LT((hitch.position() - kingpin.position()).length(), 0.5f) << "still hitched a second later";
    EXPECT_GT(host::dot(trailer.transform().up(), host::Vec3::up()), 0.95f) << "the trailer stands too";
}

TEST_F(RecoveryTest, ATrailerLetGoStaysWhereItIs) {
    load("tests/vehicles/recovery");
    host::Object truck = find("Truck"), trailer = find("Trailer");
    // The truck needs a stand on record, or the rescue would take the path that returns vehicle
    // and trailer to their start.
    frames(30);
    ASSERT_TRUE(truck.get<Recovery>()->hasStood());
    bool detached = false;
    // The player's Detach button: the hitch's own operation, on the trailer.
    const host::TypeInfo* hitch = e().registry().find("TrailerHitch");
    for (host::Component* c : trailer.components())
        if (hitch->isInstance(c)) {
            hitch->operation("detach")->call(c, {});
            detached = true;
        }
    ASSERT_TRUE(detached);
    // Moved 30 m off and rolled by 150 degrees, the truck does not count as standing there, so its
    // earlier stand is the one the rescue uses.
    truck.transform().setPosition(truck.transform().position() + host::Vec3(0, 2, 30));
    truck.transform().setRotation(host::Quat::fromEuler({0, 0, 150}));
    // Time for the released trailer to settle, so that its position below changes only if the
    // rescue moves it.
    frames(90);
    const host::Vec3 left = trailer.transform().position(); // its nose down where the hitch was
    truck.get<Recovery>()->rescue();
    EXPECT_LT((trailer.transform().position() - left).length(), 0.05f);
    expectRescued(truck, "without its trailer");
}

// The steepest open hillside within reach of a point, away from the road and from the hazards
// (whose pressed banks are steep too).
host::Vec3 steepestSlope(host::Vec3 near, float from, float to) {
    std::vector<host::Vec3> hazards;
    for (const char* name : {"Pond", "Quarry"})
        if (host::Object o = host::scene::find(name)) hazards.push_back(o.transform().position());
    host::Terrain land = host::terrain::active();
    host::Vec3 best = near;
    // Below any real slope, so the first spot that qualifies is taken. If none does, the given
    // point comes back and the printed rise is -1.
    float steepest = -1;
    for (float dz = -to; dz <= to; dz += 4)
        for (float dx = -to; dx <= to; dx += 4) {
            const host::Vec3 p{near.x + dx, 0, near.z + dz};
            const float d = std::sqrt(dx * dx + dz * dz);
            // The grid is a square; this keeps only the ring between the two distances.
            if (d < from || d > to) continue;
            host::track::RoadPoint r;
            if (host::track::nearestRoadPoint(p, r) && r.distance < 20) continue;
            bool nearHazard = false;
            for (host::Vec3 h : hazards)
                nearHazard |= std::hypot(h.x - p.x, h.z - p.z) < 25;
            if (nearHazard) continue;
            // The height differences over 4 m along x and along z, added: 1 m one way and 0.5 m
            // the other count as 1.5.
            const float slope = std::fabs(land.heightAt(p + host::Vec3(2, 0, 0)) - land.heightAt(p - host::Vec3(2, 0, 0))) +
                                std::fabs(land.heightAt(p + host::Vec3(0, 0, 2)) - land.heightAt(p - host::Vec3(0, 0, 2)));
            if (slope > steepest) steepest = slope, best = {p.x, land.heightAt(p), p.z};
        }
    std::printf("steepest hillside at (%.0f, %.1f, %.0f): %.2f m rise per 4 m\n", best.x, best.y, best.z, steepest);
    return best;
}

// Lets the vehicle drop from 1.5 m above the spot, almost on its roof: a roll of 170 degrees gives
// its up a dot product of about -0.98 with the world's.
void rollOver(host::Object v, host::Vec3 at) {
    v.transform().setPosition(at + host::Vec3(0, 1.5f, 0));
    v.transform().setRotation(host::Quat::fromEuler({0, 30, 170}));
}

TEST_F(RecoveryTest, ACarRolledOverOnAHillsideComesBackToTheRoad) {
    load("tests/vehicles/recovery");
    host::Object car = find("Car");
    auto* rec = car.get<Recovery>();
    startEngine(car);
    for (int i = 0; i < 90; ++i) {
        followRoad(car);
        frame();
    }
    letGo();
    // Read before the roll, as the place the rescue has to return to.
    const host::Vec3 stood = rec->lastStand();
    rollOver(car, steepestSlope(car.transform().position(), 25, 70));
    frames(180);
    EXPECT_FALSE(rec->standing()) << "rolled over";
    // More than 60 degrees of tilt, twice the default limit for standing, so the car really lies
    // over and has not merely lost a wheel's contact.
    EXPECT_LT(host::dot(car.transform().up(), host::Vec3::up()), 0.5f) << "rolled over";
    rec->rescue();
    expectRescued(car, "off the hillside");
    EXPECT_LT((car.transform().position() - stood).length(), 4.0f) << "back at its last stand";
}

TEST_F(RecoveryTest, OnTheFreeDriveHillsTheCarAndTheExcavatorComeBackToTheTrack) {
    load("freedrive");
    frames(60);
    for (const char* name : {"Car", "Excavator"}) {
        host::Object v = find(name);
        auto* rec = v.get<Recovery>();
        // Without a recorded stand the rescue would go back to the start pose and the checks below
        // would not test the return to the track.
        ASSERT_TRUE(rec->hasStood()) << name << " starts on the track";
        rollOver(v, steepestSlope(v.transform().position(), 40, 120));
        frames(240);
        EXPECT_FALSE(rec->standing()) << name;
        rec->rescue();
        expectRescued(v, std::string("free drive, ") + name);
    }
}

TEST_F(RecoveryTest, BeforeItHasStoodAnywhereARescuePutsItBackWhereTheSceneStartedIt) {
    load("tests/vehicles/recovery");
    host::Object faller = find("Faller");
    auto* rec = faller.get<Recovery>();
    // Taken before the frames below run, while the vehicle is still where the scene put it.
    const host::Vec3 start = faller.transform().position();
    const host::Quat turn = faller.transform().rotation();
    frames(240); // falls, tumbles and lies on the open land, never on the road
    ASSERT_FALSE(rec->hasStood());
    // Makes sure it has really moved away, or the position check after the rescue would pass
    // without a rescue.
    ASSERT_GT((faller.transform().position() - start).length(), 10.0f);
    rec->rescue();
    // Equal to the last digit, since the rescue writes back the position stored at creation
    // without computing a new one.
    EXPECT_EQ(faller.transform().position(), start);
    // Rotations are compared by the angle between them, because two quaternions of opposite sign
    // mean the same turn.
    EXPECT_LT(host::angleBetween(faller.transform().rotation(), turn), 0.01f);
    EXPECT_EQ(host::physics::bodyOf(faller).velocity().length(), 0.0f);
}

} // namespace
} // namespace vehicles
