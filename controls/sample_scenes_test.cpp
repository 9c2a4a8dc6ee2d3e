// The sample scenes are content a player opens with --scene samples/NAME: each loads without an
// authoring error (bindings included, which --validate does not build) and runs without one.
#include "app/game_test.h"
#include "controls/joysticks.h"

namespace controls {
namespace {

using namespace app::testing;

using SampleScenes = GameTest;

TEST_F(SampleScenes, EverySampleSceneLoadsAndRunsCleanly) {
    for (const char* name : {"samples/joysticks", "samples/tanks", "samples/click_to_walk",
                             "samples/rolling_circle", "samples/ui_binding", "samples/robot_arm"}) {
        // GoogleTest runs the fixture's SetUp and TearDown once around the whole test, not around
        // each pass, so the loop calls them itself to bracket every scene.
        SetUp();
        load(name);
        // Both axes are held so that components reading them run their frame code with real input,
        // not just at rest.
        hold("Horizontal", 1);
        hold("Vertical", 1);
        frames(30);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(lines(engine::LogLevel::Error).empty())
            << name << ": " << lines(engine::LogLevel::Error).front();
        EXPECT_TRUE(lines(engine::LogLevel::Warning).empty())
            << name << ": " << lines(engine::LogLevel::Warning).front();
        TearDown();
    }
}

TEST_F(SampleScenes, EverySampleLeadsBackToTheSettingsWhereTheSamplesAreListed) {
    for (const char* name : {"samples/joysticks", "samples/tanks", "samples/click_to_walk",
                             "samples/rolling_circle", "samples/ui_binding", "samples/robot_arm"}) {
        SetUp();
        load(name);
        frame();
        e().pressUiElement("BackCanvas/Back", 0);
        // The press does not have to switch scenes at once: the new scene's name is checked two
        // frames later.
        frames(2);
        EXPECT_EQ(e().sceneName(), "settings") << name;
        TearDown();
    }
}

TEST_F(SampleScenes, TheJoystickSampleHasOneOfEachControl) {
    load("samples/joysticks");
    frame();
    // Comparing addresses proves more than a filled slot: it must hold the very component on the
    // named object.
    EXPECT_EQ(JoystickMove::instance().get(), component<JoystickMove>("MoveKnob"));
    EXPECT_EQ(JoystickRotate::instance().get(), component<JoystickRotate>("RotateKnob"));
    EXPECT_EQ(JoystickFire::instance().get(), component<JoystickFire>("FireButton"));
}

} // namespace
} // namespace controls
