// The vehicle layer on a headless engine with the whole game: the vehicle camera's views found
// through the camera markers by name, the touch pedals on the "Vertical" axis, the speed read-out
// and the game's axis feed.
#include "engine/vehicle/vehicle_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/ui/install.h"
#include "host/vehicle.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60;

struct LayerTest : ::testing::Test {
    Engine e{testing::quietOptions()};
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

TEST_F(LayerTest, AnEntrysFollowViewOverridesTheCamerasOwnWhereItSaysSo) {
    // The car faces +z from the origin; the wall is far off. Each case is snapped behind at once.
    const struct {
        const char* what;
        std::optional<float> distance, height, yaw;
        float cameraYaw;
        host::Vec3 at; // the camera, from the car's position
    } cases[] = {
        {"the camera's own distance and height, straight behind", {}, {}, {}, 0, {0, 2.5f, -7}},
        {"the entry's distance and height", 10.0f, 4.0f, {}, 0, {0, 4, -10}},
        {"the entry's yaw, to the car's right", {}, {}, 90.0f, 0, {7, 2.5f, 0}},
        {"the camera's own yaw where the entry has none", {}, {}, {}, 90, {7, 2.5f, 0}},
        {"the entry's yaw over the camera's", {}, {}, 0.0f, 90, {0, 2.5f, -7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleCamera::Entry& entry = camera->vehicles[0];
        entry.distance = c.distance;
        entry.height = c.height;
        entry.yaw = c.yaw;
        camera->yaw = c.cameraYaw;
        camera->followView();
        const host::Vec3 off = camera->transform().position() - car.transform().position();
        EXPECT_LT(host::distance(off, c.at), 0.05f) << off.x << ", " << off.y << ", " << off.z;
    }
}

TEST_F(LayerTest, TheFollowViewStaysInFrontOfAWallBehindTheVehicle) {
    host::Transform cam = camera->transform();
    const float free = cam.position().z;
    ASSERT_LT(free, -5) << "the camera follows from 7 m behind the car, which faces +z";
    // A crate that the physics moves does not push the camera in, even right across the way
    // from the car (its look point 1 m up) to the camera (2.5 m up, 7 m back).
    crate.transform().setPosition({0, 2.56f, -4});
    e.run(5, kDt);
    EXPECT_NEAR(cam.position().z, free, 0.1f);
    crate.transform().setPosition({10, 0.5f, 0});

    host::Transform wall = host::scene::find("Wall").transform();
    for (float z : {-4.0f, -2.0f}) {
        SCOPED_TRACE(z);
        wall.setPosition({0, 2, z});
        e.frame(kDt);
        // In front of the wall's near face (0.25 m either side of its middle), from the first frame.
        EXPECT_GT(cam.position().z, z + 0.25f);
        e.run(60, kDt);
        EXPECT_GT(cam.position().z, z + 0.25f);
        EXPECT_LT(cam.position().z, 0.0f) << "still behind the car";
    }
    wall.setPosition({0, 2, 80});
    e.run(300, kDt);
    EXPECT_NEAR(cam.position().z, car.transform().position().z - 7, 0.05f) << "with the way clear the camera goes back";
}

TEST_F(LayerTest, AFrozenVehicleIsShownFromBesideIt) {
    // A crash or a finish freezes the vehicle where it stopped: the camera leaves a marked view,
    // comes in closer and higher and swings round it, keeping it in the picture.
    camera->nextView();
    e.frame(kDt);
    ASSERT_NE(camera->view, VehicleCamera::Follow);
    host::Body body = host::physics::bodyOf(car);
    car.transform().setPosition({30, 0.7f, 30});
    body.setKinematic(true);
    body.setDetectCollisions(false);
    e.run(120, kDt);
    EXPECT_EQ(camera->view, VehicleCamera::Follow);
    host::Transform cam = camera->transform();
    const host::Vec3 toCar = car.transform().position() - cam.position();
    EXPECT_LT(toCar.length(), 7.0f);
    EXPECT_GT(cam.position().y, car.transform().position().y + 2.5f);
    // In the picture, below its middle, where the crash and finish panels leave it visible.
    EXPECT_NEAR(host::dot(cam.forward(), toCar.normalized()), std::cos(24 * 3.14159f / 180), 0.02f);
    EXPECT_LT(host::dot(cam.up(), toCar), 0.0f);
    const host::Vec3 before = cam.position();
    e.run(60, kDt);
    EXPECT_GT(host::distance(before, cam.position()), 0.5f) << "and turning about it";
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
