// Scripted runs in the garage, through the same paths a player uses: the heads-up buttons are
// pressed by the UI, the pedals and the on-screen wheel by pointer events. Each run prints the
// positions and angles it passes through, and checks them.
#include <cmath>
#include <cstdio>

#include "engine/scene/registry.h"
#include "vehicles/actuators.h"
#include "vehicles/araba_script.h"
#include "vehicles/legs.h"
#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

// Seconds in one frame at 60 frames a second. The joint test uses it both ways: a speed in degrees
// a second times kDt is the travel in one frame, and a time in seconds divided by kDt is a number
// of frames.
constexpr float kDt = 1.0f / 60;

// Loads the garage scene for each test and lets it run for 30 frames, half a second, so the
// positions a test takes as its start are read after the vehicles have come down on their wheels.
struct Garage : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        EXPECT_TRUE(e().loadSceneNow("garage"));
        EXPECT_EQ(errors(), std::vector<std::string>{});
        frames(30);
    }
    // Gives the point a pointer event has to hit: the x and y of the element's own transform
    // position serve directly as screen coordinates. The path is checked against the world's
    // records first, so a wrong one yields an empty handle and the failure names the path.
    host::Vec2 screenOf(const char* path) {
        host::Object o = e().world().record(e().world().findByPath(path))
                             ? host::Object(e().world().findByPath(path))
                             : host::Object();
        EXPECT_FALSE(o.empty()) << path;
        const host::Vec3 p = o.transform().position();
        return {p.x, p.y};
    }
    // The finger number tells the pointers apart, so a pedal and the wheel can be held at the same
    // time. A release has to pass the number its press used.
    void press(const char* path, int finger) {
        pointerDown(screenOf(path), finger);
    }
    void release(const char* path, int finger) {
        pointerUp(screenOf(path), finger);
    }
};

// Degrees about the vertical: 0 faces +z, and turning right towards +x counts up, so a forward of
// (1, 0, 0) gives 90. The result jumps from 180 to -180 when facing -z.
float heading(host::Transform t) {
    const host::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * host::kRadToDeg;
}

TEST_F(Garage, TheCarStartsDrivesFiftyMetresBrakesReversesAndCircles) {
    ArabaScript* car = host::scene::find("Car").get<ArabaScript>();
    host::Transform tr = car->transform();
    const host::Vec3 start = tr.position();
    std::printf("car at rest      (%.2f, %.2f, %.2f) heading %.1f\n", start.x, start.y, start.z, heading(tr));

    e().pressUiElement("CarHud/Start", 0);
    frames(3);
    // Three frames after the button the key is turned but the engine is not yet running; the 119
    // frames that follow bring the wait to 122, just over the two seconds the start takes.
    EXPECT_TRUE(car->kontakCevrildi);
    EXPECT_FALSE(car->ArabaCalisiyorMu());
    frames(119);
    ASSERT_TRUE(car->ArabaCalisiyorMu());

    // Gas pedal held until 50 m are behind the car.
    press("CarHud/Gas", 1);
    // Distance is measured along world z alone, which holds because the car starts facing +z and
    // the checks below keep it within 1 m and 3 degrees of that line. Running into the 30 second
    // limit shows up as a failed comparison on the returned time.
    const float toFifty = until([&] { return tr.position().z - start.z >= 50; }, 30);
    const host::Vec3 fifty = tr.position();
    const float topSpeed = car->r.velocity().length();
    std::printf("after 50 m       (%.2f, %.2f, %.2f) heading %.1f speed %.2f in %.2f s\n", fifty.x, fifty.y,
                fifty.z, heading(tr), topSpeed, toFifty);
    EXPECT_LT(toFifty, 30);
    EXPECT_NEAR(fifty.x, start.x, 1.0f);
    EXPECT_NEAR(heading(tr), 0, 3);
    EXPECT_LE(topSpeed, car->maksimumHiz + 0.5f);

    // Brake pedal: the car slows to a stop, and the stop button is accepted there.
    release("CarHud/Gas", 1);
    press("CarHud/Brake", 2);
    // Starts far above any real speed so that the first sample replaces it. The wait ends on the
    // first frame below 0.25, before the held brake can send the car backwards and raise the speed
    // again.
    float slowest = 1e9f;
    const float toStop = until(
        [&] {
            slowest = std::min(slowest, car->r.velocity().length());
            return slowest < 0.25f;
        },
        20);
    const host::Vec3 stop = tr.position();
    std::printf("stopped          (%.2f, %.2f, %.2f) heading %.1f after %.2f m in %.2f s\n", stop.x, stop.y,
                stop.z, heading(tr), stop.z - fifty.z, toStop);
    EXPECT_LT(slowest, 0.25f);
    EXPECT_GT(stop.z, fifty.z);
    EXPECT_LT(stop.z - fifty.z, 40);

    // Still on the brake: at a standstill it reverses.
    frames(180);
    const host::Vec3 back = tr.position();
    // The length of the velocity cannot tell forwards from backwards; its projection on the
    // forward direction can, and is negative in reverse.
    const float along = host::dot(car->r.velocity(), tr.forward());
    std::printf("reversing        (%.2f, %.2f, %.2f) heading %.1f along %.2f\n", back.x, back.y, back.z,
                heading(tr), along);
    EXPECT_LT(along, -1);
    EXPECT_LT(back.z, stop.z - 1);
    EXPECT_TRUE(car->arkaIsiklar.activeSelf());

    // Gas again, and the on-screen wheel dragged a quarter turn right and held there: the car
    // goes round in a circle to the right.
    release("CarHud/Brake", 2);
    press("CarHud/Gas", 1);
    frames(60);
    const host::Vec2 c = screenOf("CarHud/Wheel");
    // The finger lands 90 units straight above the wheel's centre, and gets a frame to take hold
    // before it moves.
    pointerDown(c + host::Vec2(0, 90), 3);
    frames(1);
    for (int i = 1; i <= 18; ++i) {
        // Each step moves the finger 5 degrees along the circle: step 18 is at 90 degrees, where
        // sine and cosine put it at (90, 0) from the centre, a quarter turn clockwise. Finger 3 is
        // never lifted, so the wheel stays turned for the whole lap.
        const float a = float(i) * 5 * host::kDegToRad;
        e().input().push(
            engine::InputEvent::pointerMove(3, c + host::Vec2(90 * std::sin(a), 90 * std::cos(a))));
        frames(1);
    }
    // Let the speed settle on the circle before timing a lap.
    frames(900);
    const float h0 = heading(tr);
    const host::Vec3 p0 = tr.position();
    float turned = 0, last = h0, far = 0;
    const float lap = until(
        [&] {
            const float h = heading(tr);
            // Adds up the signed change of each frame, because the heading itself wraps: going
            // from 179 to -179 must count as 2 degrees to the right, not as -358.
            turned += host::deltaAngle(last, h);
            last = h;
            // Over a full circle the greatest distance from the starting point is the diameter.
            far = std::max(far, host::distance(tr.position(), p0));
            return turned >= 360;
        },
        60);
    const host::Vec3 p1 = tr.position();
    std::printf("circle start     (%.2f, %.2f, %.2f) heading %.1f\n", p0.x, p0.y, p0.z, h0);
    std::printf("circle end       (%.2f, %.2f, %.2f) heading %.1f turned %.1f in %.2f s, diameter %.2f\n",
                p1.x, p1.y, p1.z, heading(tr), turned, lap, far);
    EXPECT_GE(turned, 360);
    EXPECT_LT(lap, 60);
    EXPECT_LT(host::distance(p1, p0), 4); // back where the lap began
    EXPECT_GT(far, 6);                    // round a circle of plausible size for a car
    EXPECT_LT(far, 150);
    EXPECT_NEAR(tr.up().y, 1, 0.05f); // on its wheels throughout
    release("CarHud/Gas", 1);
}

TEST_F(Garage, EveryExcavatorJointWorksToBothEndsAndTheLegsGoDown) {
    // The vehicles come up in turn, car, truck, excavator, and each has its own heads-up display,
    // so the second press has to go to the truck's button.
    e().pressUiElement("CarHud/NextVehicle", 0);
    frames(2);
    e().pressUiElement("TruckHud/NextVehicle", 0);
    frames(2);
    ASSERT_TRUE(host::scene::find("ExcavatorHud").activeSelf());

    const struct {
        const char* button;
        const char* part;
    } joints[] = {{"Swing", "Excavator/Swing"},
                  {"Boom", "Excavator/Swing/Boom"},
                  {"Stick", "Excavator/Swing/Boom/Stick"},
                  {"Bucket", "Excavator/Swing/Boom/Stick/Bucket"},
                  {"Loader", "Excavator/LoaderArm"},
                  {"Scoop", "Excavator/LoaderArm/FrontBucket"}};
    for (const auto& j : joints) {
        host::Object part(e().world().findByPath(j.part));
        auto* a = part.get<JointActuator>();
        ASSERT_NE(a, nullptr) << j.part;
        // Reads the one local angle that the actuator's table tests. Being local, it is not
        // changed by the joints further up the chain, which earlier rounds have left at an end.
        auto angle = [&] {
            const host::Vec3 v = part.transform().localEulerAngles();
            return a->table().tested == Axis::X ? v.x : a->table().tested == Axis::Y ? v.y : v.z;
        };
        // The tolerance for the end position: a joint moves by this much in a frame, so it may
        // come to rest up to one step from its stop.
        const float step = a->rotspeed * kDt;
        for (const char* side : {"Sol", "Sag"}) {
            const std::string button = std::string("ExcavatorHud/") + j.button + side;
            // Held for longer than the whole travel takes.
            e().pressUiElement(button, int(200 / a->rotspeed / kDt));
            // The hold lasts as long as 200 degrees of travel would: at 40 degrees a second that
            // is 5 seconds, about 300 frames. Two more frames let the release take effect before
            // the triggers are checked.
            frames(int(200 / a->rotspeed / kDt) + 2);
            // The second letter is enough to tell "Sol" from "Sag".
            const bool sol = side[1] == 'o';
            const Interval& i = sol ? a->table().sol : a->table().sag;
            const host::Vec3 axis = sol ? a->table().solAxis : a->table().sagAxis;
            // The sign of the axis decides which end this button drives to: an axis of (0, -1, 0)
            // sums to -1, so the angle falls and the stop is the interval's low end.
            const bool raises = axis.x + axis.y + axis.z > 0;
            const float end = raises ? i.high.narrow : i.low.narrow;
            const float at = angle();
            std::printf("%-13s %s end %7.2f (stop at %7.2f)\n", j.button, side, at, end);
            EXPECT_NEAR(at, end, step + 1e-2f) << button;
            EXPECT_FALSE(a->soltriger || a->sagtriger) << button << " released";
        }
    }

    ayaklar* legs = host::scene::find("Excavator").get<ayaklar>();
    const float before = legs->wall.transform().position().y;
    e().pressUiElement("ExcavatorHud/Legs", 0);
    // The drop is measured between two neighbouring frames while the legs are still moving: 0.2 in
    // one frame is 12 a second.
    frames(76);
    const float y1 = legs->wall.transform().position().y;
    frames(1);
    const float y2 = legs->wall.transform().position().y;
    std::printf("legs           from %.3f to %.3f, dropping %.3f a frame at 1.25 s\n", before, y2, y1 - y2);
    EXPECT_TRUE(legs->keyhit);
    EXPECT_LT(y2, before - 5);
    EXPECT_NEAR(y1 - y2, 0.2f, 0.01f);
}

TEST_F(Garage, TheTruckTowsItsTrailerAndLeavesItWhenUnhitched) {
    e().pressUiElement("CarHud/NextVehicle", 0);
    frames(3);
    ArabaScript* truck = host::scene::find("Truck").get<ArabaScript>();
    host::Transform trailer = host::scene::find("Trailer").transform();
    host::Transform hitch(e().world().findByPath("Truck/Hitch"));
    host::Transform kingpin(e().world().findByPath("Trailer/Kingpin"));
    e().pressUiElement("TruckHud/Start", 0);
    frames(125);
    ASSERT_TRUE(truck->ArabaCalisiyorMu());
    press("TruckHud/Gas", 1);
    // Sampled on every one of the 360 frames, so a brief stretch of the coupling while pulling
    // away counts as much as a lasting one.
    float widest = 0;
    for (int i = 0; i < 360; ++i) {
        frames(1);
        widest = std::max(widest, host::distance(hitch.position(), kingpin.position()));
    }
    const host::Vec3 towed = trailer.position();
    std::printf("towed: truck at z %.2f, trailer at z %.2f, hitch gap at most %.3f m\n",
                truck->transform().position().z, towed.z, widest);
    EXPECT_GT(towed.z, 10);
    EXPECT_LT(widest, 0.25f);
    EXPECT_NEAR(trailer.up().y, 1, 0.05f);

    // The gas is still held here, so once unhitched the truck drives on and the gap opens from
    // under 0.25 m to over 5 m within three seconds.
    e().pressUiElement("TruckHud/Hitch", 0);
    frames(180);
    const float gap = host::distance(hitch.position(), kingpin.position());
    std::printf("unhitched: truck at z %.2f, trailer at z %.2f, gap %.2f m\n",
                truck->transform().position().z, trailer.position().z, gap);
    EXPECT_GT(gap, 5);
    release("TruckHud/Gas", 1);
}

TEST_F(Garage, TheLoaderPushesTheRocksAhead) {
    e().pressUiElement("CarHud/NextVehicle", 0);
    frames(2);
    e().pressUiElement("TruckHud/NextVehicle", 0);
    frames(2);
    ArabaScript* machine = host::scene::find("Excavator").get<ArabaScript>();
    // Arm down to the ground, bucket flat.
    e().pressUiElement("ExcavatorHud/LoaderSol", 300);
    // The three presses run side by side: the 310 frames below cover the longest hold, 300 frames,
    // as well as the engine's start.
    e().pressUiElement("ExcavatorHud/ScoopSag", 60);
    e().pressUiElement("ExcavatorHud/Start", 0);
    frames(310);
    ASSERT_TRUE(machine->ArabaCalisiyorMu());
    host::Transform rocks = host::scene::find("FrontRocks").transform();
    float before = 0;
    // Only the greatest z among the rocks is kept, so the furthest rock before and after need not
    // be the same one.
    for (int i = 0; i < rocks.childCount(); ++i)
        before = std::max(before, rocks.child(i).position().z);
    press("ExcavatorHud/Gas", 1);
    frames(360);
    EXPECT_TRUE(machine->tekerColliderlar[0].grounded()); // the bucket skims the ground
    release("ExcavatorHud/Gas", 1);
    float after = 0;
    int moved = 0;
    for (int i = 0; i < rocks.childCount(); ++i) {
        after = std::max(after, rocks.child(i).position().z);
        if (rocks.child(i).position().z > 9.5f) ++moved;
    }
    std::printf("rocks ahead: furthest from z %.2f to %.2f, %d beyond 9.5 m; machine at z %.2f\n", before,
                after, moved, machine->transform().position().z);
    EXPECT_GT(after, before + 1);
    // The furthest rock alone could be a single one knocked loose; at least three beyond 9.5 m
    // show that the bucket pushes the heap.
    EXPECT_GE(moved, 3);
}

} // namespace
} // namespace vehicles
