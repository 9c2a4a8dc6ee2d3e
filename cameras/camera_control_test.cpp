// The follow camera on a headless engine: its resting pose, the damped heading, zoom and pitch
// within their one-sided limits, the forgotten target, and the fading of what stands in the way.
#include "cameras/camera_control.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "app/game_test.h"

namespace cameras {
namespace {

using namespace app::testing;

using host::Vec3;

// Brings an angle into 0 to 360. The remainder from fmod keeps the sign of its input, so -10 stays
// -10 there and needs the added turn to become 350.
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

// The pose the camera should take for a target at `t` with the given pitch, heading and distance.
Vec3 expectedPosition(Vec3 t, float pitch, float heading, float distance, float height) {
    float p = pitch * host::kDegToRad, h = heading * host::kDegToRad;
    return {t.x - distance * std::sin(h) * std::cos(p), t.y + height + distance * std::sin(p),
            t.z - distance * std::cos(h) * std::cos(p)};
}

// Holds handles into the scene loaded last. Tests that loop over cases call loadFollow again for
// each one, which fetches the handles anew and starts from the scene's own distance, pitch and
// pose.
struct FollowCamera : GameTest {
    host::Transform camera, car;
    CameraControl* control = nullptr;

    void loadFollow(const std::string& scene = "tests/cameras/follow") {
        load(scene);
        camera = find("FollowCamera").transform();
        car = host::scene::find("Car").transform();
        control = component<CameraControl>("FollowCamera");
    }
};

TEST_F(FollowCamera, RestsBehindAndAboveTheTargetWithTheDefaults) {
    loadFollow();
    frame();
    expectNear(camera.position(),
               {0, 2 + 10 * std::sin(15 * host::kDegToRad), -10 * std::cos(15 * host::kDegToRad)}, 1e-4f);
    // The same pose as literal numbers, so a slip in the formula above cannot hide: 10 * sin 15°
    // is 2.588, plus the height of 2, and 10 * cos 15° is 9.659.
    expectNear(camera.position(), {0, 4.588f, -9.659f}, 1e-3f);
    expectNear(camera.forward(), (Vec3{0, 2, 0} - camera.position()).normalized(), 1e-5f,
               "looks at (0, 2, 0)");
    // At rest nothing moves from frame to frame.
    Vec3 before = camera.position();
    // Each frame reads its heading back from the rotation the last one left, so a small error in
    // that round trip would add up over 30 frames and show as drift.
    e().run(30, kFrame);
    expectNear(camera.position(), before, 1e-4f);
    EXPECT_TRUE(lines(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

TEST_F(FollowCamera, HeadingClosesOnATurnedTargetWithDamping) {
    loadFollow();
    frame();
    car.setEulerAngles({0, 90, 0});
    // A frame of 1/60 s with damping 3 closes 0.05 of the remaining angle: 90 * 0.05 = 4.5, then
    // 4.5 + 85.5 * 0.05 = 8.775, then 8.775 + 81.225 * 0.05 = 12.83625.
    const float expected[] = {4.5f, 8.775f, 12.83625f};
    for (float heading : expected) {
        frame();
        EXPECT_NEAR(camera.eulerAngles().y, heading, 2e-3f);
        expectNear(camera.position(), expectedPosition({}, 15, heading, 10, 2), 2e-3f);
    }
    // The gap shrinks by a factor of 0.95 a frame and never closes in one step; after 300 more
    // frames it is far below the tolerance.
    e().run(300, kFrame);
    EXPECT_NEAR(camera.eulerAngles().y, 90, 0.01f) << "settles behind the target";
}

// One frame of dt seconds from cameraYaw toward targetYaw. At kFrame the camera covers 0.05 of the
// shorter arc, so the 20 degrees from 350 to 10 give 1 degree and the 180 of the opposite case
// give 9. With a third of a second the factor 3 * dt reaches 1 and the whole arc is covered.
struct HeadingCase {
    const char* what;
    float cameraYaw, targetYaw, dt, expected;
};

TEST_F(FollowCamera, HeadingTakesTheShortWayAndSnapsOnLongFrames) {
    const HeadingCase cases[] = {
        {"350 toward 10 turns up through 0", 350, 10, kFrame, 351},
        {"10 toward 350 turns down through 0", 10, 350, kFrame, 9},
        {"exactly opposite turns the positive way", 0, 180, kFrame, 9},
        {"a frame of a third of a second snaps", 0, 90, 1.0f / 3, 90},
        {"a longer stall counts as a third of a second and snaps", 200, 20, 1.0f, 20},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadFollow();
        // The component keeps no heading of its own and takes it from the transform, so setting
        // the yaw here is enough to choose where the turn starts.
        camera.setEulerAngles({15, c.cameraYaw, 0});
        car.setEulerAngles({0, c.targetYaw, 0});
        frame(c.dt);
        EXPECT_NEAR(camera.eulerAngles().y, wrap360(c.expected), 2e-3f);
        expectNear(camera.position(), expectedPosition({}, 15, c.expected, 10, 2), 2e-3f);
    }
}

struct ZoomCase {
    const char* what;
    const char* scene;
    float wheel;
    // Pairs of a frame count since the scene was loaded and the distance expected then. A frame
    // moves the distance by 20 / 60 = 0.3333, so going from 10 to 3 takes 21 frames and going from
    // 10 to 20 takes 30; the counts around those show the last step before the limit and the stop
    // at it.
    std::vector<std::pair<int, float>> distanceAfterFrames;
};

TEST_F(FollowCamera, ZoomMovesByTheWheelsSignAndStopsOnlyAtTheLimitItApproaches) {
    const char* near = "tests/cameras/follow";
    const char* far = "tests/cameras/follow_far";
    // The far scene starts at 30, beyond maxDistance. Moving outward adds 0.3333 and is then
    // clamped to 20 at once, while moving inward is checked only against minDistance and so passes
    // freely: 30 - 60 * 0.3333 = 10.
    const ZoomCase cases[] = {
        {"forward from 10 stops at 3", near, 1, {{1, 9.6667f}, {20, 3.3333f}, {22, 3}, {60, 3}}},
        {"backward from 10 stops at 20", near, -1, {{1, 10.3333f}, {29, 19.6667f}, {31, 20}, {60, 20}}},
        {"a slow wheel zooms as fast as a quick one", near, 0.05f, {{1, 9.6667f}, {60, 3}}},
        {"a fast wheel zooms no faster", near, -7, {{1, 10.3333f}, {60, 20}}},
        {"backward from a scene's 30 drops to 20 at once", far, -1, {{1, 20}, {60, 20}}},
        {"forward from a scene's 30 closes without a clamp", far, 1, {{1, 29.6667f}, {60, 10}}},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadFollow(c.scene);
        hold("Mouse ScrollWheel", c.wheel);
        int done = 0;
        for (auto [frames, distance] : c.distanceAfterFrames) {
            // The counts in the table are totals, so only the frames still missing since the
            // previous entry are run.
            e().run(frames - done, kFrame);
            done = frames;
            EXPECT_NEAR(control->startDistance, distance, 1e-3f) << "after " << frames << " frames";
        }
        // The camera stands at that distance from the point it looks at.
        EXPECT_NEAR(distance(camera.position(), {0, 2, 0}), control->startDistance, 1e-3f);
        hold("Mouse ScrollWheel", 0);
    }
}

struct PitchCase {
    const char* what;
    bool fire3;
    float mouseY;
    int frames;
    float expected;
};

TEST_F(FollowCamera, PitchMovesOnlyWhileFire3IsHeldAndStaysWithinItsLimits) {
    // Thirty frames are half a second, so the pitch moves 35 degrees: up from 15 to 50, or down
    // past 0, where it is clamped. Seventy frames would reach about 96.7 and stop at 90.
    const PitchCase cases[] = {
        {"mouse up without Fire3", false, 1, 30, 15},
        {"mouse down without Fire3", false, -1, 30, 15},
        {"Fire3 with the mouse still", true, 0, 30, 15},
        {"Fire3 and mouse up: 70 degrees a second", true, 1, 30, 50},
        {"Fire3 and mouse up stops at 90", true, 1, 70, 90},
        {"Fire3 and mouse down stops at 0", true, -1, 30, 0},
        {"only the sign of the motion counts", true, 0.01f, 30, 50},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadFollow();
        if (c.fire3) press("Fire3");
        if (c.mouseY != 0) hold("Mouse Y", c.mouseY);
        e().run(c.frames, kFrame);
        EXPECT_NEAR(control->camXAngle, c.expected, 1e-3f);
        // Looking straight down, yaw and pitch can no longer be told apart reliably in Euler
        // angles, so the angle is not compared at 90. The position still is: the horizontal offset
        // vanishes there, whatever the heading. The shift by 180 makes an angle just under 360
        // read as slightly below 0, which the level case needs.
        if (c.expected < 89) {
            EXPECT_NEAR(wrap360(camera.eulerAngles().x + 180) - 180, c.expected, 2e-3f) << "the pose follows";
        }
        expectNear(camera.position(), expectedPosition({}, c.expected, 0, 10, 2), 2e-3f);
        release("Fire3");
        // A case with mouseY 0 does not call hold, so it relies on this reset to find the mouse
        // still after a case that moved it.
        hold("Mouse Y", 0);
    }
}

TEST_F(FollowCamera, AForgottenTargetWarnsOnceAndLeavesTheCameraWhereTheScenePutIt) {
    loadFollow("tests/cameras/follow_no_target");
    Vec3 put = camera.position();
    host::Quat turned = camera.rotation();
    // The wheel is turned so that a missing early return in onLateFrame would show up as a changed
    // startDistance.
    hold("Mouse ScrollWheel", 1);
    e().run(10, kFrame);
    EXPECT_EQ(lines(engine::LogLevel::Warning), std::vector<std::string>{"No taget added!"});
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
    expectNear(camera.position(), put, 1e-6f);
    EXPECT_LT(host::angleBetween(camera.rotation(), turned), 1e-3f);
    EXPECT_FLOAT_EQ(control->startDistance, 10) << "no zoom without a target";
}

TEST_F(FollowCamera, ATargetThatGoesAwayStopsTheCameraWithoutAWord) {
    loadFollow();
    e().run(5, kFrame);
    host::scene::destroy(car.object());
    // One frame passes before the position is recorded, so a last move in the frame of the
    // destruction does not count against the camera.
    frame();
    Vec3 left = camera.position();
    e().run(10, kFrame);
    expectNear(camera.position(), left, 1e-6f);
    EXPECT_TRUE(lines(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

// Moves obstructions in and out of the line from the camera to the target, one frame each, and
// looks at every wall's colour and at which object the camera holds faded.
struct FadeStep {
    // Steps run in order on one loaded scene, so each starts from the walls' places, colours and
    // prevHit that the step before left behind.
    const char* what;
    std::vector<std::pair<const char*, Vec3>> moves;
    host::Rgba wallA, wallB;
    const char* faded; // the name of prevHit's object, "" when empty
};

// The colours the component writes, followed by those the walls have in the scene. A wall that was
// faded once comes back as kOpaque, not as its own red or blue.
constexpr host::Rgba kFaded{1, 1, 1, 0.3f};
constexpr host::Rgba kOpaque{1, 1, 1, 1};
constexpr host::Rgba kRed{0.8f, 0.2f, 0.2f, 1};
constexpr host::Rgba kBlue{0.2f, 0.2f, 0.8f, 1};
// A place well off the line from the camera to the target, for objects that should not be hit.
constexpr Vec3 kAside{30, 2, 40};

void expectColour(host::Rgba actual, host::Rgba expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

TEST_F(FollowCamera, FadesOneObstructionAtATimeAndRestoresItToOpaqueWhite) {
    // A ray that hits nothing leaves fade early, which is why a wall moved aside stays see-through
    // until something else is hit. On a listed hit the previous object is made opaque before the
    // new one is faded; with the same wall hit again, that order leaves it faded.
    const FadeStep steps[] = {
        {"a wall of a listed layer in the way turns white and see-through", {}, kFaded, kBlue, "WallA"},
        {"with nothing in the way the wall stays faded", {{"WallA", kAside}}, kFaded, kBlue, "WallA"},
        {"an object of another layer in the way restores it", {{"Post", {0, 1, -3}}}, kOpaque, kBlue, ""},
        {"the wall back in the way fades again",
         {{"Post", kAside}, {"WallA", {0, 2, -5}}},
         kFaded,
         kBlue,
         "WallA"},
        {"a second wall nearer the camera takes over in the same frame",
         {{"WallB", {0, 2, -7}}},
         kOpaque,
         kFaded,
         "WallB"},
        {"a listed obstruction without a renderer restores the faded one and keeps it",
         {{"Glass", {0, 2, -8}}},
         kOpaque,
         kOpaque,
         "WallB"},
        {"without the glass the second wall fades again", {{"Glass", kAside}}, kOpaque, kFaded, "WallB"},
        {"an object of another layer then lets go of it",
         {{"WallA", kAside}, {"WallB", kAside}, {"Post", {0, 1, -3}}},
         kOpaque,
         kOpaque,
         ""},
    };
    loadFollow("tests/cameras/fade");
    for (const FadeStep& step : steps) {
        SCOPED_TRACE(step.what);
        for (auto [name, at] : step.moves)
            find(name).transform().setPosition(at);
        frame();
        expectColour(host::render::rendererOf(find("WallA")).color(), step.wallA, "wall A");
        expectColour(host::render::rendererOf(find("WallB")).color(), step.wallB, "wall B");
        // This can differ from what is see-through: behind the glass, WallB is opaque again but
        // prevHit still names it.
        EXPECT_EQ(control->prevHit.object().name(), step.faded);
    }
    expectColour(host::render::rendererOf(find("Post")).color(), {0.3f, 0.7f, 0.3f, 1}, "never faded");
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

TEST_F(FollowCamera, FadesNothingWhenFadingIsOffOrNoLayerIsListed) {
    // The three cases stop at different points: fade is not called at all, the mask contains no
    // layer, or the mask lacks the wall's layer. In the last two the hit takes the branch that
    // restores, which does nothing while prevHit is empty.
    const std::pair<const char*, void (*)(CameraControl&)> cases[] = {
        {"fading off", [](CameraControl& c) { c.fadeObjects = false; }},
        {"no layer listed", [](CameraControl& c) { c.layersToTransparent = host::LayerMask::none(); }},
        {"only other layers listed",
         [](CameraControl& c) { c.layersToTransparent = host::LayerMask::of(0); }},
    };
    for (auto [what, change] : cases) {
        SCOPED_TRACE(what);
        loadFollow("tests/cameras/fade");
        change(*control);
        e().run(5, kFrame);
        expectColour(host::render::rendererOf(find("WallA")).color(), kRed, "wall A keeps its colour");
        EXPECT_TRUE(control->prevHit.empty());
    }
}

TEST_F(FollowCamera, ALayerOutsideTheRangeIsALoadError) {
    const fs::path file = sceneFile("objects:\n"
                           "  - name: Car\n"
                           "  - name: FollowCamera\n"
                           "    components:\n"
                           "      - type: CameraControl\n"
                           "        target: Car\n"
                           "        fadeObjects: true\n"
                           "        layersToTransparent: [8, 40]\n");
    ASSERT_TRUE(e().loadSceneNow(file.string()));
    ASSERT_EQ(e().sceneErrors().size(), 1u);
    const std::string& error = e().sceneErrors().front();
    EXPECT_NE(error.find(":8:"), std::string::npos) << error;
    EXPECT_NE(error.find("layersToTransparent"), std::string::npos) << error;
    EXPECT_NE(error.find("found '40'"), std::string::npos) << error;
    // The rest of the camera loads.
    auto* control = component<CameraControl>("FollowCamera");
    // This control is a local that hides the fixture's member, which stays null here because
    // loadFollow was not called.
    EXPECT_TRUE(control->fadeObjects);
    EXPECT_FALSE(control->target.empty());
}

} // namespace
} // namespace cameras
