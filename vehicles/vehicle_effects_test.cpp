// What the vehicles leave behind, on a headless engine with real physics: a car rolling over
// bare ground raises dust and over a plain floor does not; pushed sideways it slides and leaves
// marks; dropped into water it splashes once; and the pools keep to the quality's budget.
#include "vehicles/vehicle_effects.h"

#include <sstream>

#include "engine/render/install.h"
#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

struct Effects : GameTest {
    void scene(const std::string& floorSurface, bool water) {
        std::ostringstream out;
        out << "objects:\n"
               "  - name: Floor\n"
               "    position: [0, -0.5, 0]\n"
               "    scale: [400, 1, 400]\n"
               "    components:\n"
               "      - type: CollisionBox\n"
               "      - type: MeshRenderer\n"
               "        surface: "
            << floorSurface << "\n";
        if (water)
            out << "  - name: Pond\n"
                   "    position: [0, 0.6, 0]\n"
                   "    scale: [20, 0.02, 20]\n"
                   "    components:\n"
                   "      - type: MeshRenderer\n"
                   "        surface: water\n";
        out << "  - template: templates/car.yaml\n"
               "    name: Car\n"
               "    position: [0, "
            << (water ? 4 : 0.75) << ", 0]\n";
        ASSERT_TRUE(e().loadSceneNow(sceneFile(out.str(), "fx").string()));
        ASSERT_EQ(errors(), std::vector<std::string>{});
    }
    engine::render::Effects& fx() { return engine::render::RenderService::of(&e())->effects(); }
    host::Body car() { return host::physics::bodyOf(host::scene::find("Car")); }
    VehicleEffects* effects() { return host::scene::find("Car").get<VehicleEffects>(); }
    // Keeps the car moving at a velocity for a number of frames.
    void push(host::Vec3 v, int n) {
        for (int i = 0; i < n; ++i) {
            car().setVelocity(v);
            frames(1);
        }
    }
};

TEST_F(Effects, DustRisesOnBareGroundOnly) {
    for (const char* surface : {"ground", "plain", "asphalt"}) {
        scene(surface, false);
        frames(30); // settle on the wheels
        fx().clear();
        push({0, 0, 8}, 30);
        const bool dusty = std::string(surface) == "ground";
        EXPECT_EQ(fx().particleCount() > 0, dusty) << surface << ": " << fx().particleCount();
        ASSERT_EQ(effects()->states().size(), 4u);
        for (const auto& s : effects()->states()) {
            EXPECT_TRUE(s.grounded) << surface;
            EXPECT_EQ(s.dusty, dusty) << surface;
            EXPECT_LT(s.slide, 1.0f) << surface << ": rolling straight is no slide";
        }
        EXPECT_EQ(fx().skidCount(), 0) << surface;
    }
}

TEST_F(Effects, ASidewaysSlideLeavesMarks) {
    scene("plain", false);
    frames(30);
    push({6, 0, 0}, 30); // sideways: every tyre slides across its rolling direction
    for (const auto& s : effects()->states())
        EXPECT_GT(s.slide, 2.5f);
    EXPECT_GT(fx().skidCount(), 8);
    // The marks stay after the slide and go in the end.
    frames(60);
    EXPECT_GT(fx().skidCount(), 8);
    frames(int(31 * 60));
    EXPECT_EQ(fx().skidCount(), 0);
}

TEST_F(Effects, DroppedIntoWaterItSplashesOnce) {
    scene("plain", true);
    frames(5);
    EXPECT_EQ(effects()->splashes(), 0);
    frames(90);
    EXPECT_GE(effects()->splashes(), 1);
    EXPECT_LE(effects()->splashes(), 4) << "one for each wheel at most";
    EXPECT_GT(fx().particleCount(), 0);
    for (const auto& s : effects()->states())
        EXPECT_TRUE(s.inWater);
    const int after = effects()->splashes();
    frames(60);
    EXPECT_EQ(effects()->splashes(), after) << "staying in the water is no new splash";
}

TEST_F(Effects, ADustPuffGrowsUpwardsAndNeverDipsIntoTheGround) {
    scene("ground", false);
    e().setQualityLevel(5);
    frames(1);
    fx().clear();
    // Thrown down hard from the ground at y = 1, the puffs still stand on it as they grow.
    fx().emit(engine::render::EffectKind::Dust, {0, 1, 0}, {0, -6, 0}, 40);
    for (int i = 0; i < 100; ++i) {
        fx().advance(0.02f);
        if (fx().particleCount() == 0) break;
        ASSERT_GE(fx().lowestParticleEdge(), 1.0f - 1e-4f) << "after " << i + 1 << " steps";
    }
}

TEST_F(Effects, ThePoolsKeepToTheQualitysBudget) {
    scene("ground", false);
    for (int q : {0, 5}) {
        e().setQualityLevel(q);
        frames(1);
        const engine::render::EffectBudget b = engine::render::effectBudget(q);
        for (int i = 0; i < 20; ++i)
            fx().emit(engine::render::EffectKind::Dust, {0, 1, 0}, {}, 50);
        EXPECT_EQ(fx().particleCount(), b.particles) << q;
        for (int i = 0; i < 2000; ++i)
            fx().skid(7, {0, 0, float(i) * 0.5f}, 0.2f);
        EXPECT_EQ(fx().skidCount(), b.skidSegments) << q;
    }
    EXPECT_LT(engine::render::effectBudget(0).particles, engine::render::effectBudget(5).particles);
}

} // namespace
} // namespace vehicles
