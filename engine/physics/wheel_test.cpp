// Physics wheels on a 1,200 kg car over flat ground, against real Bullet in 0.02 s steps.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// run() turns seconds into whole steps of this length, so the 1.5 s of settling in SetUp() is 75
// steps.
constexpr float kDt = 0.02f;
constexpr float kMass = 1200;
constexpr float kRadius = 0.35f;

// A front-driven, front-steered car whose nose points along +z, with +x on its right. Each test
// starts with the car already settled on flat ground and works through the helpers below, which
// leave torques, brakes and steering set until they are set again.
class Car : public ::testing::Test {
  protected:
    PhysicsWorld world;
    std::vector<std::string> errors;
    BodyId car;
    std::array<WheelId, 4> wheels; // front left, front right, rear left, rear right

    void SetUp() override {
        // The message arrives as a string_view, so emplace_back copies it into a string that can
        // be read after the call.
        world.setErrorSink([this](std::string_view s, uint64_t) { errors.emplace_back(s); });
        BodyDesc ground;
        ground.name = "ground";
        // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0; the heights
        // in the tests count from there.
        ground.position = {0, -0.5f, 0};
        ColliderDesc slab;
        slab.size = {1000, 1, 1000};
        ground.colliders.push_back(slab);
        world.createBody(ground);

        BodyDesc body;
        body.name = "car";
        body.motion = Motion::Dynamic;
        body.mass = kMass;
        // The wheel anchors are level with the body's origin, so at full travel a wheel's lowest
        // point is 0.7 - 0.3 - 0.35 = 0.05 m above the ground. The car drops those 5 cm before its
        // springs take any load.
        body.position = {0, 0.7f, 0};
        ColliderDesc hull;
        hull.size = {1.8f, 0.6f, 4.0f};
        body.colliders.push_back(hull);
        car = world.createBody(body);
        world.setCenterOfMass(car, {0, -0.2f, 0});

        // The order must match that of the wheels array: front() drives and steers indices 0 and
        // 1, and the tests read wheels[0] as front left and wheels[2] as rear left.
        const Vec3 at[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            WheelDesc w;
            w.name = "wheel" + std::to_string(i);
            w.anchor = at[i];
            w.radius = kRadius;
            wheels[size_t(i)] = world.addWheel(car, w);
        }
        run(1.5f); // settle on the springs
    }
    // Back at the start, at rest on its springs, with nothing applied.
    void restart() {
        // Torques go to zero before the settling run, or the car would drive off during it. all()
        // does not touch the steering; front(0) straightens the wheels through its default steer
        // of 0.
        all(0, 0);
        front(0);
        world.setPose(car, {0, 0.7f, 0}, {});
        world.setVelocity(car, {});
        world.setAngularVelocity(car, {});
        run(1.5f);
    }
    void run(float seconds) {
        // Rounding matters because a quotient such as 1.5 / 0.02 can land just under 75 in floats,
        // and plain truncation would then drop a step.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i)
            world.step(kDt);
    }
    // The defaults are written too: front(400) also releases the front brakes and straightens the
    // front wheels. The rear wheels keep whatever they had.
    void front(float motor, float brake = 0, float steer = 0) {
        for (int i = 0; i < 2; ++i) {
            world.setMotorTorque(wheels[size_t(i)], motor);
            world.setBrakeTorque(wheels[size_t(i)], brake);
            world.setSteerAngle(wheels[size_t(i)], steer);
        }
    }
    // Sets motor and brake on the four wheels but leaves the steering angles as they are.
    void all(float motor, float brake) {
        for (WheelId w : wheels) {
            world.setMotorTorque(w, motor);
            world.setBrakeTorque(w, brake);
        }
    }
};

TEST_F(Car, SettlesOnItsSpringsWithTheWheelsOnTheGround) {
    for (WheelId w : wheels) {
        EXPECT_TRUE(world.grounded(w));
        // 300 kg a wheel on 35,000 N/m: about 8.4 cm of the 30 cm travel is used.
        EXPECT_NEAR(0.3f - world.suspensionLength(w), 9.81f * kMass / 4 / 35000, 0.01f);
    }
    EXPECT_LT(world.velocity(car).length(), 0.01f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Car, FrontWheelTorqueAcceleratesAtTheRateTheForceGives) {
    front(400);
    float z0 = world.position(car).z;
    run(2.0f);
    // Each driven wheel pushes with torque over radius, so two give 2 * 400 / 0.35 = 2,286 N, and
    // dividing by 1,200 kg gives the rate.
    float expected = 2 * 400 / kRadius / kMass; // 1.90 m/s²
    float measured = world.velocity(car).z / 2.0f;
    EXPECT_NEAR(measured, expected, expected * 0.15f);
    // Distance from rest is half the acceleration times t², with t² = 4 for the 2 s run. Using the
    // measured rate checks position against velocity, whatever the error against the ideal rate.
    EXPECT_NEAR(world.position(car).z - z0, 0.5f * measured * 4, 0.5f);
    EXPECT_NEAR(world.position(car).x, 0, 0.05f) << "drives straight";
    // The wheels roll with the ground.
    EXPECT_NEAR(world.wheelSpin(wheels[2]), world.velocity(car).z / kRadius, 0.2f);
}

TEST_F(Car, BrakeTorqueBringsItToAStopAndHoldsIt) {
    front(400);
    run(3.0f);
    // Three seconds at about 1.9 m/s² should give some 5.7 m/s. Without this check a car that
    // never moved would pass the stopping test.
    ASSERT_GT(world.velocity(car).z, 4.0f);
    // This also clears the 400 of motor torque on the front wheels, so the brakes work against the
    // car's motion alone.
    all(0, 1500);
    float z0 = world.position(car).z;
    run(3.0f);
    EXPECT_LT(world.velocity(car).length(), 0.05f);
    float stopped = world.position(car).z;
    EXPECT_LT(stopped - z0, 4.0f) << "about v² / 2µg at most";
    run(2.0f);
    EXPECT_LT(std::fabs(world.position(car).z - stopped), 0.01f) << "no creep while braked";
}

TEST_F(Car, BrakedItStandsOnASlope) {
    // A 10° ramp far from the flat ground, rising toward +z.
    BodyDesc ramp;
    ramp.name = "ramp";
    // A turn of -10° about x carries +z to about (0, 0.17, 0.98), which is why the ramp climbs
    // toward +z. The quaternion below takes half that angle.
    float tilt = -10 * host::kDegToRad;
    ramp.rotation = {std::sin(tilt / 2), 0, 0, std::cos(tilt / 2)};
    ramp.position = {100, 0, 0};
    ColliderDesc slab;
    slab.size = {40, 1, 40};
    ramp.colliders.push_back(slab);
    world.createBody(ramp);
    all(0, 1500);
    // The car takes the ramp's own tilt so that its wheels meet the surface together. It starts
    // about 1.08 m from the surface, measured square to it, and the wheels reach 0.65 m, so it
    // drops some 0.43 m with the brakes already on.
    world.setPose(car, {100, 1.6f, 0}, ramp.rotation);
    world.setVelocity(car, {});
    run(2.0f);
    // These two wheels are diagonal, so together they show contact at the front and the rear and
    // on both sides.
    ASSERT_TRUE(world.grounded(wheels[0]) && world.grounded(wheels[3]));
    Vec3 held = world.position(car);
    run(3.0f);
    EXPECT_LT(distance(world.position(car), held), 0.02f) << "no creep down the slope";
    // Brakes off: it rolls down, toward -z.
    all(0, 0);
    run(2.0f);
    EXPECT_LT(world.position(car).z, held.z - 1.0f);
}

TEST_F(Car, PositiveSteerTurnsTowardPlusX) {
    struct Case {
        float steer;
        float sign; // of the x reached
    };
    for (Case c : {Case{25, +1}, Case{-25, -1}}) {
        // Both cases share one car, so the second must not begin from the pose and speed the first
        // one ended with.
        restart();
        front(400, 0, c.steer);
        run(3.0f);
        EXPECT_GT(world.position(car).x * c.sign, 1.0f) << c.steer;
        EXPECT_GT(world.position(car).z, 1.0f) << c.steer;
        // The car's nose has turned the same way.
        Vec3 nose = world.rotation(car) * Vec3{0, 0, 1};
        EXPECT_GT(nose.x * c.sign, 0.2f) << c.steer;
        // The visible front wheel's axle has turned with the steering (its nose spins with the roll).
        Vec3 axle = world.wheelPose(wheels[0]).rotation * Vec3{1, 0, 0};
        Vec3 bodyForward = world.rotation(car) * Vec3{0, 0, 1};
        // Steering by s about y takes the axle from (1, 0, 0) to (cos s, 0, -sin s) in the body's
        // axes, and its dot product with the forward axis is -sin s: about -0.42 for 25°. Rolling
        // turns the wheel about this axle and so leaves it alone.
        EXPECT_NEAR(dot(axle, bodyForward), -std::sin(c.steer * host::kDegToRad), 0.02f) << c.steer;
    }
}

TEST_F(Car, NegativeTorqueReverses) {
    front(-400);
    run(2.0f);
    EXPECT_LT(world.velocity(car).z, -2.0f);
    EXPECT_LT(world.wheelSpin(wheels[0]), 0.0f);
}

TEST_F(Car, WheelPosesFollowTheSuspension) {
    Vec3 anchor = world.position(car) + world.rotation(car) * Vec3{-0.8f, 0, 1.3f};
    WheelPose rest = world.wheelPose(wheels[0]);
    EXPECT_NEAR(anchor.y - rest.position.y, world.suspensionLength(wheels[0]), 1e-3f);
    EXPECT_NEAR(rest.position.y, kRadius, 0.01f) << "the wheel touches the ground";

    // Lifted clear of the ground, each wheel hangs at full travel.
    world.setPose(car, {0, 5, 0}, {});
    world.setVelocity(car, {});
    world.step(kDt);
    for (WheelId w : wheels) {
        EXPECT_FALSE(world.grounded(w));
        EXPECT_NEAR(world.suspensionLength(w), 0.3f, 1e-5f);
    }
    WheelPose hanging = world.wheelPose(wheels[0]);
    Vec3 top = world.position(car) + world.rotation(car) * Vec3{-0.8f, 0, 1.3f};
    EXPECT_NEAR(top.y - hanging.position.y, 0.3f, 1e-3f);

    // Landing compresses the springs past their resting length, then they settle back.
    float deepest = 0.3f;
    for (int i = 0; i < 150; ++i) {
        world.step(kDt);
        deepest = std::min(deepest, world.suspensionLength(wheels[0]));
    }
    EXPECT_LT(deepest, world.suspensionLength(wheels[0]) - 0.01f);
    EXPECT_TRUE(world.grounded(wheels[0]));
}

TEST_F(Car, AFreeWheelSpinsUpInTheAirAndDampingSlowsIt) {
    // High up and without gravity, no ground contact can turn the wheel, so its spin depends on
    // motor torque and damping alone.
    world.setPose(car, {0, 20, 0}, {});
    world.setUseGravity(car, false);
    world.setVelocity(car, {});
    world.setMotorTorque(wheels[0], 50);
    world.setDampingRate(wheels[0], 0);
    world.step(kDt);
    // Comparing two successive steps cancels any spin the wheel had before the torque was applied.
    float before = world.wheelSpin(wheels[0]);
    world.step(kDt);
    // This is the inertia of a solid disc, half of mass times radius squared: 0.5 * 20 * 0.1225 =
    // 1.225. A torque of 50 then adds 50 / 1.225 * 0.02 = 0.82 rad/s in a step.
    float inertia = 0.5f * 20 * kRadius * kRadius;
    EXPECT_NEAR(world.wheelSpin(wheels[0]) - before, 50 / inertia * kDt, 1e-3f);
    world.setMotorTorque(wheels[0], 0);
    float spun = world.wheelSpin(wheels[0]);
    world.setDampingRate(wheels[0], 10);
    run(0.5f);
    EXPECT_LT(world.wheelSpin(wheels[0]), spun * 0.5f);
    // Damping may only slow the wheel; it must not push the spin through zero and backwards.
    EXPECT_GT(world.wheelSpin(wheels[0]), 0.0f);
}

} // namespace
} // namespace engine::physics
