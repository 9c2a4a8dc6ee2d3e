// The minimap camera, the view cycling button and the view markers, on a headless engine.
#include "cameras/views.h"

#include "app/game_test.h"
#include "engine/scene/registry.h"

namespace cameras {
namespace {

using namespace app::testing;

using host::Vec3;

// Every test starts on a newly loaded scene, so positions, active flags and the cycler's index
// left by one test do not carry over into the next.
struct Views : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        load("tests/cameras/views");
    }
};

// The camera must take x, z and heading from the truck and keep its own height, tilt and roll. The
// targets stand at heights 2 and 40, so copying the target's y would show up as a height other
// than 100.
TEST_F(Views, MinimapCameraHangsOverTheTargetAndTurnsWithItsHeadingOnly) {
    struct Case {
        const char* what;
        Vec3 cameraAngles;
        Vec3 targetAt, targetAngles;
        Vec3 expectedAngles;
    };
    // Only the middle angle may change: camera {60, 200, 15} with a target heading of 300 becomes
    // {60, 300, 15}. The straight-down case is the delicate one, since at a tilt of 90 heading and
    // roll turn about the same axis.
    const Case cases[] = {
        {"a level target with heading 30", {80, 0, 0}, {5, 2, -7}, {0, 30, 0}, {80, 30, 0}},
        {"the target's pitch and roll stay with the target",
         {80, 0, 0},
         {5, 2, -7},
         {20, 30, 10},
         {80, 30, 0}},
        {"the camera's own roll stays", {60, 200, 15}, {-3, 40, 12}, {0, 300, 0}, {60, 300, 15}},
        {"a minimap looking straight down still turns", {90, 0, 0}, {5, 2, -7}, {0, 30, 0}, {90, 30, 0}},
    };
    host::Transform camera = find("MinimapCamera").transform();
    host::Transform truck = find("Truck").transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.setPosition({0, 100, 0});
        camera.setEulerAngles(c.cameraAngles);
        truck.setPosition(c.targetAt);
        truck.setEulerAngles(c.targetAngles);
        frame();
        expectNear(camera.position(), {c.targetAt.x, 100, c.targetAt.z}, 1e-4f, "position");
        expectNear(camera.eulerAngles(), c.expectedAngles, 2e-3f, "angles");
    }
}

// At i = 1 the truck stands at {6, 2, -9} with heading 40, and at i = 5 at {10, 2, -17} with
// heading 80. The test never sets the camera's height, so the expected 100 is the scene's own
// value, which must survive all five frames.
TEST_F(Views, MinimapCameraFollowsAMovingTargetEveryFrame) {
    host::Transform camera = find("MinimapCamera").transform();
    host::Transform truck = find("Truck").transform();
    for (int i = 1; i <= 5; ++i) {
        truck.setPosition({5.0f + i, 2, -7.0f - 2 * i});
        truck.setEulerAngles({0, 30.0f + 10 * i, 0});
        frame();
        expectNear(camera.position(), {5.0f + i, 100, -7.0f - 2 * i}, 1e-4f);
        EXPECT_NEAR(camera.eulerAngles().y, 30.0f + 10 * i, 2e-3f);
    }
}

// Which entries of the list are active after the first frame and after each call of degistir.
TEST_F(Views, ViewCyclingKeepsExactlyOneViewActiveAndWrapsAround) {
    struct Case {
        const char* what;
        std::vector<const char*> entries;
        std::vector<std::vector<bool>> activeAfterEachCall; // [0] is after the first frame
    };
    // With three views the fourth row is the wrap: the index goes from 2 to 3, equals the list
    // size and returns to 0. With one view the same branch switches the view off and straight on
    // again. With none, degistir returns before it indexes the list.
    const Case cases[] = {
        {"three views",
         {"Rigs/Chase", "Rigs/Bumper", "Rigs/Sky"},
         {{true, false, false}, {false, true, false}, {false, false, true}, {true, false, false}}},
        {"one view stays active", {"Rigs/Bumper"}, {{true}, {true}, {true}}},
        {"no views: nothing changes", {}, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("tests/cameras/views");
        // The list must be filled before the first frame, because onFirstFrame hides whatever is
        // listed at that moment and shows the first entry.
        auto* cycle = component<lightopen>("ViewButton");
        cycle->cameraList.clear();
        for (const char* path : c.entries)
            cycle->cameraList.push_back(at(path));
        // Start from every view shown, as a scene author might leave them.
        for (const char* path : {"Rigs/Chase", "Rigs/Bumper", "Rigs/Sky"})
            at(path).setActive(true);

        // Row 0 is checked after the first frame and each later row after one more call, so four
        // rows mean three calls of degistir.
        for (size_t call = 0; call < c.activeAfterEachCall.size(); ++call) {
            if (call == 0)
                frame();
            else
                cycle->degistir();
            std::vector<bool> active;
            for (const host::Object& view : cycle->cameraList)
                active.push_back(view.activeSelf());
            EXPECT_EQ(active, c.activeAfterEachCall[call]) << "after call " << call;
        }
        // Rigs outside the list are not the cycler's to switch: all three were shown above and
        // must still be.
        if (c.entries.empty()) {
            for (const char* path : {"Rigs/Chase", "Rigs/Bumper", "Rigs/Sky"})
                EXPECT_TRUE(at(path).activeSelf()) << path;
        }
        EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
    }
}

TEST_F(Views, ViewCyclingIsAnOperationAButtonCanCall) {
    const host::TypeInfo* type = e().registry().find("lightopen");
    ASSERT_NE(type, nullptr);
    const host::OperationInfo* op = type->operation("degistir");
    ASSERT_NE(op, nullptr);
    auto* cycle = component<lightopen>("ViewButton");
    // onFirstFrame sets the index to 0 and leaves only the first view on, so the single call below
    // must end at index 1 with Bumper on and Chase off.
    frame();
    op->call(cycle, {});
    EXPECT_EQ(cycle->currentCamera, 1);
    EXPECT_TRUE(find("Rigs").findChild("Bumper").activeSelf());
    EXPECT_FALSE(find("Rigs").findChild("Chase").activeSelf());
}

// Each of the vehicle layer's markers is registered under its name, costs nothing per frame,
// and is found on the vehicle's one object that carries it.
TEST_F(Views, EachViewMarkerIsFoundOnTheVehicleByItsRegisteredName) {
    const std::pair<const char*, const char*> markers[] = {
        {"WheelViewMarker", "WheelMount"},
        {"SideRearViewMarker", "SideRearMount"},
        {"TopViewMarker", "Truck"},
        {"TopFrontViewMarker", "TopFrontMount"},
    };
    host::Object truck = find("Truck");
    for (auto [typeName, holder] : markers) {
        SCOPED_TRACE(typeName);
        const host::TypeInfo* type = e().registry().find(typeName);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->fields.empty());
        EXPECT_TRUE(type->operations.empty());
        EXPECT_EQ(type->hooks, 0u) << "a marker costs nothing per frame";
        std::vector<std::string> carriers;
        // Walks the truck's whole tree with an explicit stack. Children are pushed last to first
        // so that they are popped in their own order.
        std::vector<host::Object> stack{truck};
        while (!stack.empty()) {
            host::Object o = stack.back();
            stack.pop_back();
            for (host::Component* c : o.components())
                if (type->isInstance(c)) carriers.push_back(o.name());
            host::Transform t = o.transform();
            for (int i = t.childCount() - 1; i >= 0; --i)
                stack.push_back(t.child(i).object());
        }
        // Comparing whole lists checks presence and uniqueness together: a marker that is missing,
        // on another object or there twice gives a different list.
        EXPECT_EQ(carriers, std::vector<std::string>{holder});
    }
}

} // namespace
} // namespace cameras
