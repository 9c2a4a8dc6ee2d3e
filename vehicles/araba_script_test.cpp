// The car drive controller on the car template over a flat slab: real physics wheels, real
// rigid body, fixed 0.02 s steps.
#include "vehicles/araba_script.h"


#include <cmath>
#include <filesystem>

#include "engine/audio/install.h"
#include "engine/scene/scene_file.h"
#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

// One frame of this length holds one physics step, so frame counts read as time: 50 frames are one
// second.
constexpr float kStep = 0.02f;

// Runs after the car in every physics step, before the simulation: what the car left there.
struct StepProbe : host::Component {
    host::Body body;
    host::Vec3 velocity;
    // Sampled inside the step because the simulation that follows changes the velocity again
    // before the frame returns.
    void onPhysicsStep() override { velocity = body.velocity(); }
};

struct CarTest : GameTest {
    ArabaScript* car = nullptr;
    host::Transform tr;

    void SetUp() override {
        GameTest::SetUp();
        EXPECT_TRUE(e().loadSceneNow(GW_SOURCE_DIR "/assets/scenes/tests/vehicles/car.yaml"));
        EXPECT_EQ(errors(), std::vector<std::string>{});
        car = host::scene::find("Car").get<ArabaScript>();
        tr = car->transform();
        frames(50, kStep); // settle on the springs
    }
    // 101 frames are 2.02 s, just past the two-second wait in ArabayiCalistir.
    void startEngine() {
        car->start(car->ArabayiCalistir());
        frames(101, kStep);
        ASSERT_TRUE(car->ArabaCalisiyorMu());
    }
    // One frame holding exactly one physics step, entered at a chosen velocity along the car.
    // The car faces the world's +z; the velocity is set along that axis, so that its length is
    // exactly the speed asked for whatever the car's pitch on its springs after a hard brake
    // (the speed tests at 0.1 sit on the boundary).
    void stepAt(float alongForward) {
        EXPECT_GT(tr.forward().z, 0.99f) << "the car still faces +z";
        car->r.setVelocity({0, 0, alongForward});
        e().frame(kStep);
    }
    int oneShots() { return engine::audio::AudioService::of(&e())->mixer().oneShotsPlaying(); }
};

// Both hooks return early while the engine is off: the inputs are not even copied, so horizontal
// stays 0.
TEST_F(CarTest, NothingMovesTheCarBeforeItsEngineRuns) {
    car->GazFrenInput = 1;
    car->DireksiyonInput = 1;
    const host::Vec3 mesh = car->tekerMeshler[0].position();
    // Lifted out of place on purpose: if the physics hook ran its mesh loop, the mesh would drop
    // back onto its wheel.
    car->tekerMeshler[0].setPosition(mesh + host::Vec3(0, 5, 0));
    frames(30, kStep);
    EXPECT_EQ(car->solOnTeker.motorTorque(), 0);
    EXPECT_EQ(car->sagOnTeker.steerAngle(), 0);
    EXPECT_NEAR(car->tekerMeshler[0].position().y, mesh.y + 5, 1e-4f);
    EXPECT_EQ(car->horizontal, 0);
    EXPECT_LT(tr.position().length(), 0.8f);
}

// Torques are stated as multiples of the car's own motorGucu and frenGucu, so the table holds
// whatever the template sets them to.
struct TorqueCase {
    const char* what;
    float pedal; // GazFrenInput; 0 with no axis held is "no input"
    float along; // velocity along the car's forward axis
    float motor; // in units of motorGucu
    float brake; // in units of frenGucu
};

// Each row takes two frames, one to carry the pedal into vertical and one whose step is measured
// at the chosen speed. For gas at -3 the car is moving and backwards, so the motor is +motorGucu
// and the brake the full frenGucu; at -0.05 it does not count as moving, and the brake is 0.
TEST_F(CarTest, TorquesFollowThePedalsSignAndTheCarsMotion) {
    startEngine();
    const TorqueCase cases[] = {
        {"brake pedal while rolling forward brakes, motor already pulling back", -1, 5, -1, 1},
        {"a light brake pedal counts as a full one", -0.3f, 5, -1, 1},
        {"at exactly 0.1 the brake lets go and the car reverses", -1, 0.1f, -1, 0},
        {"standing, the brake pedal reverses", -1, 0, -1, 0},
        {"rolling backwards, the brake pedal keeps reversing", -1, -3, -1, 0},
        {"no pedal: the motor pulls against a light brake", 0, 5, 1, 0.01f},
        {"no pedal rolling backwards: the same", 0, -5, 1, 0.01f},
        {"gas while rolling forward", 1, 5, 1, 0},
        {"a light gas pedal drives like a full one", 0.3f, 5, 1, 0},
        {"gas while rolling backwards brakes first", 1, -3, 1, 1},
        {"light gas while rolling backwards brakes too", 0.3f, -3, 1, 1},
        {"gas while barely creeping backwards drives", 1, -0.05f, 1, 0},
    };
    for (const TorqueCase& c : cases) {
        SCOPED_TRACE(c.what);
        car->GazFrenInput = c.pedal;
        e().frame(kStep); // the frame hook takes the pedal
        stepAt(c.along);
        for (host::Wheel w : {car->solOnTeker, car->sagOnTeker}) {
            EXPECT_FLOAT_EQ(w.motorTorque(), c.motor * car->motorGucu);
            EXPECT_FLOAT_EQ(w.brakeTorque(), c.brake * car->frenGucu);
        }
        // The rear wheels roll freely.
        EXPECT_EQ(car->tekerColliderlar[2].motorTorque(), 0);
    }
}

// The share left is 1 minus the speed over the top speed, with that ratio capped at 0.8: at 0.4 of
// the top 0.6 is left, and the last three rows all end at 0.2.
TEST_F(CarTest, SteeringNarrowsWithSpeedAndTheTopSpeedIsCutAfterIt) {
    startEngine();
    auto* probe = host::scene::create("probe").add<StepProbe>();
    probe->body = car->r;
    car->DireksiyonInput = 1;
    const float top = car->maksimumHiz;
    const struct {
        float speed, share;
    } cases[] = {{0, 1}, {0.4f * top, 0.6f}, {0.8f * top, 0.2f}, {top, 0.2f}, {1.25f * top, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        e().frame(kStep);
        stepAt(c.speed);
        EXPECT_NEAR(car->solOnTeker.steerAngle(), c.share * car->maksimumTekerAcisi, 1e-3f);
        EXPECT_NEAR(car->sagOnTeker.steerAngle(), c.share * car->maksimumTekerAcisi, 1e-3f);
        // What the simulation was handed: the speed cut to the top, never more.
        EXPECT_NEAR(probe->velocity.length(), std::min(c.speed, top), 1e-3f);
    }
}

// With the field at 0 the held axis steers fully; at 0.01 the field takes over, and the wheels
// turn by a hundredth of the angle though the axis is still held at 1.
TEST_F(CarTest, DireksiyonInputReplacesTheAxisUnlessItIsExactlyZero) {
    startEngine();
    e().input().push(engine::InputEvent::axisHold("Horizontal", 1, e().input().newAxisSource()));
    frames(30, kStep); // the smoothed axis reaches 1
    // Speed narrows the steering, so it is zeroed before measuring. Two frames follow, in which
    // the motor can creep the car forward without a pedal; the tolerance of 0.5 leaves room for
    // that.
    car->r.setVelocity({});
    e().frame(kStep);
    e().frame(kStep);
    EXPECT_NEAR(car->solOnTeker.steerAngle(), car->maksimumTekerAcisi, 0.5f);
    car->DireksiyonInput = 0.01f;
    e().frame(kStep);
    car->r.setVelocity({});
    e().frame(kStep);
    EXPECT_NEAR(car->solOnTeker.steerAngle(), 0.01f * car->maksimumTekerAcisi, 0.01f);
}

// 50 and 49 frames make 1.98 s, still starting; two more make 2.02 s, running. The ignored second
// call must not restart the wait, or the engine would still be off there.
TEST_F(CarTest, TheStartSequencePlaysOnceAndRunsTheEngineTwoSecondsLater) {
    EXPECT_EQ(oneShots(), 0);
    car->start(car->ArabayiCalistir());
    // No frame has run yet: start carries the sequence up to its first wait, sound included.
    EXPECT_EQ(oneShots(), 1);
    frames(50, kStep);                  // one second
    car->start(car->ArabayiCalistir()); // a second start while starting: ignored
    EXPECT_EQ(oneShots(), 1);
    frames(49, kStep);
    EXPECT_FALSE(car->ArabaCalisiyorMu());
    frames(2, kStep);
    EXPECT_TRUE(car->ArabaCalisiyorMu());
    car->start(car->ArabayiCalistir()); // and once running
    frames(1, kStep);
    EXPECT_TRUE(car->kontakCevrildi);
    // The start clip may or may not have ended by now, so 0 and 1 both pass; 2 would mean it
    // played again.
    EXPECT_LE(oneShots(), 1);
}

// The velocity is set and the stop asked for with no frame between, so the speeds compared are
// exactly 0.25, refused, and 0.24, accepted.
TEST_F(CarTest, TheStopIsRefusedFromAQuarterMetrePerSecondUp) {
    startEngine();
    car->FarlariAc(true);
    e().frame(kStep); // with no pedal: +motorGucu against a light brake
    car->r.setVelocity({0, 0, 0.25f});
    car->ArabayiDurdur();
    EXPECT_TRUE(car->ArabaCalisiyorMu());
    car->r.setVelocity({0, 0, 0.24f});
    car->ArabayiDurdur();
    EXPECT_FALSE(car->ArabaCalisiyorMu());
    EXPECT_FALSE(car->kontakCevrildi);
    EXPECT_FALSE(car->arkaIsiklar.activeSelf());
    EXPECT_FALSE(car->far.activeSelf());
    EXPECT_TRUE(car->farlarAcikMi);
    // The wheels keep what the last step gave them.
    EXPECT_FLOAT_EQ(car->solOnTeker.motorTorque(), car->motorGucu);
    EXPECT_FLOAT_EQ(car->sagOnTeker.brakeTorque(), car->frenGucu * 0.01f);
    // Stopping an engine that is off does nothing.
    car->ArabayiDurdur();
    EXPECT_FALSE(car->ArabaCalisiyorMu());
}

TEST_F(CarTest, TheStopButtonTellsThePlayerToSlowDownWhenTheStopIsRefused) {
    auto* stop = make("StopButton").add<EngineStopButton>();
    stop->car = car;
    startEngine();
    car->r.setVelocity({0, 0, 0.25f});
    stop->press();
    EXPECT_TRUE(car->ArabaCalisiyorMu());
    EXPECT_EQ(e().lastMessage(), "Slow down first to stop the engine") << "the player is told why";
    // Emptied so that the check after the second press shows that press wrote nothing, rather than
    // reading the refusal's text again.
    e().showMessage("");
    car->r.setVelocity({0, 0, 0.24f});
    stop->press();
    EXPECT_FALSE(car->ArabaCalisiyorMu());
    EXPECT_EQ(e().lastMessage(), "");
    // Pressing Stop with the engine off says nothing.
    stop->press();
    EXPECT_EQ(e().lastMessage(), "");
}

// No label or image is set, so the frames here also run onFrame with both empty; the checks read
// state() directly.
TEST_F(CarTest, TheStartButtonFollowsTheEngineFromOffThroughStartingToRunning) {
    auto* shown = make("StartButton").add<EngineStateButton>();
    shown->car = car;
    using S = EngineStateButton::State;
    EXPECT_EQ(shown->state(), S::Off);
    car->start(car->ArabayiCalistir());
    frames(50, kStep);
    EXPECT_EQ(shown->state(), S::Starting) << "the two seconds of the ignition";
    frames(60, kStep);
    EXPECT_EQ(shown->state(), S::Running);
    car->r.setVelocity({});
    car->ArabayiDurdur();
    EXPECT_EQ(shown->state(), S::Off);
}

// Before the start FarlariAc only stores the wish. After 99 frames, 1.98 s, the lamp is still
// dark; it lights together with the engine, and from then on the switch acts at once.
TEST_F(CarTest, HeadlightsSwitchedWhileOffComeOnWithTheEngine) {
    car->FarlariAc(true);
    EXPECT_FALSE(car->far.activeSelf());
    car->start(car->ArabayiCalistir());
    frames(99, kStep);
    EXPECT_FALSE(car->far.activeSelf());
    frames(2, kStep);
    EXPECT_TRUE(car->far.activeSelf());
    car->FarlariAc(false);
    EXPECT_FALSE(car->far.activeSelf());
}

// The lights stay on up to 0.5 inclusive and are out at 0.6, unless the pedal is back. Pitch is
// speed over top speed plus 0.1: a speed of 0.5 gives 0.125, 0.8 of the top just reaches 0.9, and
// the full top speed, 1.1 before the clamp, also gives 0.9.
TEST_F(CarTest, RearLightsAndEnginePitchFollowTheSpeed) {
    startEngine();
    host::AudioSource ses = car->ses;
    const float top = car->maksimumHiz;
    // Three rows divide by a written-out 20, so they hold only while the template's maksimumHiz is
    // 20; the last two scale with top.
    const struct {
        float speed, pedal;
        bool lights;
        float pitch;
    } cases[] = {{0, 0, true, 0.1f},
                 {0.5f, 0, true, 0.5f / 20 + 0.1f},
                 {0.6f, 0, false, 0.6f / 20 + 0.1f},
                 {0.6f, -1, true, 0.6f / 20 + 0.1f},
                 {0.8f * top, 1, false, 0.9f},
                 {top, 1, false, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        car->GazFrenInput = c.pedal;
        // A frame without a physics step, so the frame hook sees the velocity as set.
        car->r.setVelocity(tr.forward() * c.speed);
        e().frame(0.001f);
        EXPECT_EQ(car->arkaIsiklar.activeSelf(), c.lights);
        EXPECT_NEAR(ses.pitch(), c.pitch, 1e-4f);
    }
}

// The volume moves by 1 per second. The engine comes on at the very end of startEngine, so 25
// frames bring it to about 0.5, 30 more to full, and 30 frames after the stop take off 0.6.
TEST_F(CarTest, TheEngineSoundFadesInWhileRunningAndOutWhileNot) {
    host::AudioSource ses = car->ses;
    EXPECT_EQ(ses.volume(), 0);
    startEngine();
    frames(25, kStep);
    EXPECT_NEAR(ses.volume(), 0.5f, 0.03f);
    frames(30, kStep);
    EXPECT_GE(ses.volume(), 1);
    car->r.setVelocity({});
    car->ArabayiDurdur();
    frames(30, kStep);
    EXPECT_NEAR(ses.volume(), 0.4f, 0.05f);
}

// x and height are replaced, z = -40 is kept, and the engine flags are untouched. No frame runs
// after the reset, so gravity and motor cannot disturb the exact values.
TEST_F(CarTest, ResetPositionStandsTheCarUprightOnTheRoadsCentreLine) {
    startEngine();
    tr.setPosition({12, 3, -40});
    tr.setRotation(host::Quat::fromEuler({30, 80, 45}));
    car->r.setVelocity({4, 1, 2});
    car->r.setAngularVelocity({1, 2, 3});
    car->ResetPosition();
    EXPECT_EQ(tr.position(), host::Vec3(0, 0.5f, -40));
    EXPECT_LT(host::angleBetween(tr.rotation(), host::Quat::identity()), 1e-3f);
    EXPECT_EQ(car->r.velocity(), host::Vec3());
    EXPECT_EQ(car->r.angularVelocity(), host::Vec3());
    EXPECT_TRUE(car->ArabaCalisiyorMu());
}

// The marker sits 0.25 below and 0.1 ahead of the car's origin, measured in the car's own axes.
TEST_F(CarTest, TheCentreOfMassSitsAtItsMarker) {
    const host::Vec3 local = car->r.centerOfMass();
    EXPECT_NEAR(local.y, -0.25f, 1e-3f);
    EXPECT_NEAR(local.z, 0.1f, 1e-3f);
    EXPECT_EQ(car->solOnTeker.dampingRate(), 10);
    // onCreated sets the damping of the two front wheels only; a rear wheel keeps its own value.
    EXPECT_EQ(car->tekerColliderlar[2].dampingRate(), 0.25f);
}

TEST_F(CarTest, WheelMeshesFollowTheirPhysicsWheels) {
    startEngine();
    car->GazFrenInput = 1;
    car->DireksiyonInput = -1;
    frames(40, kStep);
    for (size_t i = 0; i < car->tekerColliderlar.size(); ++i) {
        host::Vec3 p;
        host::Quat q;
        car->tekerColliderlar[i].worldPose(p, q);
        // The mesh was placed before the step's simulation, the pose read after it.
        EXPECT_LT(host::distance(car->tekerMeshler[i].position(), p), 0.25f) << i;
    }
    EXPECT_GT(host::dot(tr.position(), tr.forward()), 0.5f);
}

// Two cars with values they cannot drive with, and a wheel with no lock, as a scene file in a
// temporary folder (the game's own assets stay valid).
const char* kBadScene = R"(objects:
  - name: Ground
    position: [0, -0.5, 0]
    components:
      - type: CollisionBox
        size: [600, 1, 600]
  - template: templates/car.yaml
    name: NoTopSpeed
    position: [0, 0.7, 0]
    set:
      ArabaScript.maksimumHiz: 0
  - template: templates/car.yaml
    name: ShortMeshes
    position: [10, 0.7, 0]
    set:
      ArabaScript.tekerMeshler: [ShortMeshes/MeshFL, ShortMeshes/MeshFR]
  - name: Hud
    components:
      - type: Canvas
      - type: RectTransform
    children:
      - name: Wheel
        components:
          - type: RectTransform
          - type: Image
          - type: steeringwhellon
            UI_Element: Hud/Wheel
            maximumSteeringAngle: 0
)";

// Both tests use the same file by different ways in: the validator reads it without onCreated, the
// play test loads it as a running scene.
struct BadScene : GameTest {
    std::filesystem::path file = sceneFile(kBadScene, "bad_cars");
};

TEST_F(BadScene, TheValidatorNamesEachValueTheCarsAndTheWheelCannotWorkWith) {
    engine::LoadOptions validator;
    // With onCreated not run, the two car entries can come only from checkCar through the
    // component's registration.
    validator.runCreated = false;
    validator.requireReferences = true;
    engine::LoadResult r = engine::loadScene(e().world(), e().templates(), file, validator);
    std::vector<std::string> fields;
    for (const engine::Diagnostic& d : r.diagnostics) {
        fields.push_back(d.objectPath + " " + d.component + "." + d.field);
        EXPECT_GT(d.line, 0) << d.text();
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"NoTopSpeed ArabaScript.maksimumHiz",
                                                "ShortMeshes ArabaScript.tekerMeshler",
                                                "Hud/Wheel steeringwhellon.maximumSteeringAngle"}));
}

TEST_F(BadScene, AtPlayACarWithoutTopSpeedOrWithTooFewMeshesStandsStillAfterOneError) {
    ASSERT_TRUE(e().loadSceneNow(file.string()));
    e().frame(kStep);
    const std::vector<std::string> problems = e().log().texts(engine::LogLevel::Error);
    // One line for each car and one for the steering wheel; onCreated joins all problems of a car
    // into a single error.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("NoTopSpeed: maksimumHiz is 0"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("the car stays still"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("tekerMeshler has 2 entries but tekerColliderlar has 4"), std::string::npos)
        << problems[1];
    EXPECT_NE(problems[2].find("maximumSteeringAngle is 0"), std::string::npos) << problems[2];
    for (const char* name : {"NoTopSpeed", "ShortMeshes"}) {
        auto* car = host::scene::find(name).get<ArabaScript>();
        EXPECT_FALSE(car->drivable());
        car->GazFrenInput = 1;
        // ArabayiCalistir does not look at drivable_, so the engine flag does come on after two of
        // the four seconds; the early return in the hooks is what keeps the torque at 0.
        car->start(car->ArabayiCalistir());
        e().run(200, kStep);
        EXPECT_EQ(car->solOnTeker.motorTorque(), 0) << name;
        EXPECT_LT(car->r.velocity().length(), 0.2f) << name;
        // With a top speed of 0, a standing car would compute 0 / 0 for the pitch, so the frame
        // hook must return before it.
        EXPECT_TRUE(std::isfinite(car->ses.pitch())) << name;
    }
    // Still three after 200 frames for each car: the error comes once from onCreated, not from the
    // hooks.
    EXPECT_EQ(e().log().texts(engine::LogLevel::Error).size(), 3u);
}

} // namespace
} // namespace vehicles
