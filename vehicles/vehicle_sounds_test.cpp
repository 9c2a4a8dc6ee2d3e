// What the vehicles sound like, on a headless engine (the mixer keeps time without a device):
// the engine's load layer follows the throttle and the speed, the tyres squeal only while they
// slide, the road roar follows the speed while the wheels are on the ground, a knock plays when the car hits a wall and not while it rolls, and the excavator's pump
// whines while an arm button is held and falls silent after.
#include "vehicles/vehicle_sounds.h"

#include <filesystem>

#include "engine/audio/install.h"
#include "vehicles/actuators.h"
#include "vehicles/araba_script.h"
#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

struct Sounds : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        const std::filesystem::path file = sceneFile(R"(objects:
  - name: Floor
    position: [0, -0.5, 0]
    scale: [400, 1, 400]
    components:
      - type: CollisionBox
      - type: MeshRenderer
  - name: Wall
    position: [0, 1, 40]
    scale: [20, 3, 1]
    components:
      - type: CollisionBox
      - type: MeshRenderer
  - template: templates/car.yaml
    name: Car
    position: [0, 0.75, 0]
)");
        EXPECT_TRUE(e().loadSceneNow(file.string()));
        EXPECT_EQ(errors(), std::vector<std::string>{});
        frames(30);
    }
    host::Object car() { return host::scene::find("Car"); }
    VehicleSounds* sounds() { return car().get<VehicleSounds>(); }
    void push(host::Vec3 v, int n) {
        for (int i = 0; i < n; ++i) {
            host::physics::bodyOf(car()).setVelocity(v);
            frames(1);
        }
    }
    int oneShots() { return engine::audio::AudioService::of(&e())->mixer().oneShotsPlaying(); }
};

TEST_F(Sounds, TheLoadLayerFollowsTheThrottleAndTheSpeed) {
    VehicleSounds* s = sounds();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->load.empty());
    frames(30);
    EXPECT_EQ(s->load.volume(), 0) << "silent with the engine off";
    auto* a = car().get<ArabaScript>();
    a->start(a->ArabayiCalistir());
    frames(150);
    ASSERT_TRUE(a->ArabaCalisiyorMu());
    const float idle = s->load.volume();
    EXPECT_LT(idle, 0.1f) << "idling: barely any load";
    hold("Vertical", 1);
    frames(40);
    const float pulling = s->load.volume(), lowPitch = s->load.pitch();
    EXPECT_GT(pulling, 0.3f);
    EXPECT_TRUE(s->load.isPlaying());
    frames(200);
    EXPECT_GT(s->load.pitch(), lowPitch + 0.2f) << "faster is higher";
    hold("Vertical", 0);
    frames(60);
    EXPECT_LT(s->load.volume(), pulling) << "off the throttle the layer fades";
}

TEST_F(Sounds, TheTyresSquealOnlyWhileTheySlide) {
    VehicleSounds* s = sounds();
    ASSERT_FALSE(s->tyres.empty());
    push({0, 0, 8}, 30);
    EXPECT_EQ(s->tyres.volume(), 0) << "rolling is quiet";
    push({7, 0, 0}, 20);
    EXPECT_GT(s->tyres.volume(), 0.2f);
    EXPECT_TRUE(s->tyres.isPlaying());
    frames(60);
    EXPECT_EQ(s->tyres.volume(), 0) << "standing again";
}

TEST_F(Sounds, TheRoadRoarRisesWithTheSpeedAndStopsInTheAir) {
    VehicleSounds* s = sounds();
    ASSERT_FALSE(s->rolling.empty());
    EXPECT_EQ(s->rolling.volume(), 0) << "standing still";
    // Dropped onto its wheels from a metre up it settles without a sound from the tyres.
    car().transform().setPosition({0, 1.8f, 0});
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_EQ(s->rolling.volume(), 0) << "settling, frame " << i;
    }
    push({0, 0, 4}, 60);
    const float slow = s->rolling.volume(), slowPitch = s->rolling.pitch();
    EXPECT_GT(slow, 0.05f);
    EXPECT_TRUE(s->rolling.isPlaying());
    push({0, 0, 14}, 60);
    EXPECT_GT(s->rolling.volume(), slow + 0.1f) << "faster is louder";
    EXPECT_GT(s->rolling.pitch(), slowPitch + 0.2f) << "and higher";
    // Lifted clear of the floor: no wheel rolls on anything.
    car().transform().setPosition({0, 20, 0});
    push({0, 0, 14}, 60);
    EXPECT_EQ(s->rolling.volume(), 0) << "in the air";
}

TEST_F(Sounds, AKnockWhenTheCarHitsAWallAndNoneWhileItRolls) {
    VehicleSounds* s = sounds();
    push({0, 0, 8}, 5); // (being set going from a standstill is itself a jolt)
    const int before = s->knocks();
    push({0, 0, 8}, 60);
    EXPECT_EQ(s->knocks(), before) << "rolling on is no knock";
    // On into the wall ahead.
    int heard = 0;
    for (int i = 0; i < 400 && s->knocks() == before; ++i) {
        push({0, 0, 8}, 1);
        heard = std::max(heard, oneShots());
    }
    EXPECT_EQ(s->knocks(), before + 1);
    EXPECT_GE(std::max(heard, oneShots()), 1) << "the knock is heard";
}

using HydraulicSounds = GameTest;

TEST_F(HydraulicSounds, ThePumpWhinesWhileAnArmButtonIsHeld) {
    ASSERT_TRUE(e().loadSceneNow("garage"));
    e().run(5, 1.0f / 60);
    auto* h = host::scene::find("Excavator").get<HydraulicSound>();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->joints.size(), 6u);
    EXPECT_FALSE(h->working());
    EXPECT_EQ(h->source.volume(), 0);
    auto* boom = host::Object(e().world().findByPath("Excavator/Swing/Boom")).get<JointActuator>();
    ASSERT_NE(boom, nullptr);
    boom->soladon();
    e().run(30, 1.0f / 60);
    EXPECT_TRUE(h->working());
    EXPECT_NEAR(h->source.volume(), h->volume, 1e-4f);
    EXPECT_TRUE(h->source.isPlaying());
    boom->soldurdur();
    e().run(30, 1.0f / 60);
    EXPECT_EQ(h->source.volume(), 0);
    EXPECT_FALSE(h->source.isPlaying());
}

} // namespace
} // namespace vehicles
