// The vehicle layer on a headless engine with the whole game: the vehicle camera's views found
// through the camera markers by name, the touch pedals on the "Vertical" axis, the speed read-out
// and the game's axis feed.
#include "engine/vehicle/vehicle_layer.h"

#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/ui/install.h"
#include "host/vehicle.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60;

struct LayerTest : ::testing::Test {
    Engine e{[] {
        EngineOptions o;
        o.memoryStore = true;
        o.echoLog = false;
        o.keepLog = true;
        return o;
    }()};
    VehicleCamera* camera = nullptr;
    host::Object car, crate;

    LayerTest() {
        app::setUpEngine(e);
        EXPECT_TRUE(e.loadSceneNow(GW_SOURCE_DIR "/assets/scenes/tests/vehicles/vehicle_layer.yaml"));
        EXPECT_EQ(e.log().texts(LogLevel::Error), std::vector<std::string>{});
        camera = host::scene::find("MainCamera").get<VehicleCamera>();
        car = host::scene::find("Car");
        crate = host::scene::find("Crate");
        e.run(30, kDt);
    }
    host::Vec2 centreOf(const char* path) {
        host::Object o = host::scene::find(path);
        host::Vec3 p = o.transform().position();
        return {p.x, p.y};
    }
};

TEST_F(LayerTest, TheCameraCyclesThroughTheViewsTheVehicleMarks) {
    EXPECT_EQ(camera->view, VehicleCamera::Follow);
    const struct {
        VehicleCamera::View view;
        const char* mount;
    } order[] = {{VehicleCamera::Wheel, "WheelView"},
                 {VehicleCamera::SideRear, "SideRearView"},
                 {VehicleCamera::Top, "TopView"},
                 {VehicleCamera::TopFront, "TopFrontView"}};
    host::Transform cam = camera->transform();
    for (const auto& v : order) {
        SCOPED_TRACE(v.mount);
        camera->nextView();
        e.frame(kDt);
        host::Transform mount = car.findChild(v.mount).transform();
        EXPECT_EQ(camera->view, v.view);
        EXPECT_EQ(cam.parent(), mount);
        EXPECT_LT(host::distance(cam.position(), mount.position()), 1e-3f);
        EXPECT_LT(host::angleBetween(cam.rotation(), mount.rotation()), 0.1f);
    }
    camera->nextView();
    e.run(5, kDt);
    EXPECT_EQ(camera->view, VehicleCamera::Follow);
    EXPECT_TRUE(cam.parent().empty());
    // Behind the car and above it, looking at it.
    const host::Vec3 toCar = car.transform().position() - cam.position();
    EXPECT_GT(host::dot(toCar, car.transform().forward()), 5);
    EXPECT_GT(cam.position().y, car.transform().position().y + 1);
    EXPECT_GT(host::dot(cam.forward(), toCar.normalized()), 0.95f);
}

TEST_F(LayerTest, AViewTheVehicleLacksIsPassedOverAndTheHudFollowsTheVehicle) {
    EXPECT_TRUE(host::scene::find("Hud").activeSelf());
    EXPECT_FALSE(host::scene::find("CrateHud").activeSelf());
    camera->nextVehicle();
    e.frame(kDt);
    EXPECT_EQ(camera->vehicle, crate);
    EXPECT_FALSE(host::scene::find("Hud").activeSelf());
    EXPECT_TRUE(host::scene::find("CrateHud").activeSelf());
    // The crate marks only its top view: follow → top → follow.
    camera->nextView();
    EXPECT_EQ(camera->view, VehicleCamera::Top);
    EXPECT_EQ(camera->transform().parent(), crate.findChild("Above").transform());
    camera->nextView();
    EXPECT_EQ(camera->view, VehicleCamera::Follow);
    EXPECT_FALSE(camera->showView(VehicleCamera::Wheel));
    EXPECT_EQ(camera->view, VehicleCamera::Follow);
    camera->nextVehicle();
    EXPECT_EQ(camera->vehicle, car);
}

TEST_F(LayerTest, PedalsHoldTheVerticalAxisWhilePressed) {
    const host::Vec2 gas = centreOf("Gas"), brake = centreOf("Brake");
    e.input().push(InputEvent::pointerDown(1, gas));
    e.run(2, kDt);
    EXPECT_EQ(e.input().axisRaw("Vertical"), 1);
    // A second finger on the brake: the first of the strongest wins, the gas.
    e.input().push(InputEvent::pointerDown(2, brake));
    e.run(2, kDt);
    EXPECT_EQ(e.input().axisRaw("Vertical"), 1);
    e.input().push(InputEvent::pointerUp(1, gas));
    e.run(2, kDt);
    EXPECT_EQ(e.input().axisRaw("Vertical"), -1);
    e.input().push(InputEvent::pointerUp(2, brake));
    e.run(2, kDt);
    EXPECT_EQ(e.input().axisRaw("Vertical"), 0);
}

TEST_F(LayerTest, APedalThatGoesWhileHeldLetsGo) {
    e.input().push(InputEvent::pointerDown(1, centreOf("Gas")));
    e.run(2, kDt);
    ASSERT_EQ(e.input().axisRaw("Vertical"), 1);
    host::scene::destroy(host::scene::find("Hud"));
    e.run(2, kDt);
    EXPECT_EQ(e.input().axisRaw("Vertical"), 0);
}

TEST_F(LayerTest, TheSpeedReadOutShowsKilometresPerHour) {
    host::Label label = host::ui::labelOf(host::scene::find("Speed"));
    EXPECT_EQ(label.text(), "0 km/h");
    host::Body body = host::physics::bodyOf(car);
    body.setVelocity({0, 0, 10});
    e.frame(0.001f);
    EXPECT_EQ(label.text(), "36 km/h");
}

TEST_F(LayerTest, TheGamesOwnControlsHoldAnAxisBesideTheKeyboard) {
    host::vehicle::holdAxis("Horizontal", 0.5f);
    e.frame(kDt);
    EXPECT_EQ(e.input().axisRaw("Horizontal"), 0.5f);
    e.input().push(InputEvent::keyDown(host::Key::Left));
    e.frame(kDt);
    EXPECT_EQ(e.input().axisRaw("Horizontal"), -1);
    e.input().push(InputEvent::keyUp(host::Key::Left));
    host::vehicle::holdAxis("Horizontal", 0);
    e.frame(kDt);
    EXPECT_EQ(e.input().axisRaw("Horizontal"), 0);
}

} // namespace
} // namespace engine
