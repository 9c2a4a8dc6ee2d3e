// The player's steering choices from the settings screen, on level 1 as shipped: the wheel or
// the two buttons, and the sensitivity, both feeding the one "Horizontal" signal.
#include "vehicles/steering_wheel.h"

#include "app/game_test.h"

namespace {

struct SteeringChoices : app::testing::GameTest {
    bool active(const char* path) { return at(path).activeInHierarchy(); }
    float horizontal() { return e().input().axisRaw("Horizontal"); }
};

TEST_F(SteeringChoices, TheSettingsScreenChoosesAndKeepsThem) {
    load("settings");
    frames(1);
    auto label = [&](const char* path) {
        return host::ui::labelOf(at(path)).text();
    };
    EXPECT_EQ(label("SettingsCanvas/Steering/Change/Mode"), "Wheel");
    // The click is handled as frames run, so the setting and the label are read only after two of
    // them.
    e().pressUiElement("SettingsCanvas/Steering/Change", 0);
    frames(2);
    EXPECT_EQ(host::settings::get("steering"), "buttons");
    EXPECT_EQ(label("SettingsCanvas/Steering/Change/Mode"), "Buttons");
    // The slider's number must come back through text: 1.5 is kept as "1.5", which sensitivity()
    // parses again and finds within its range of 0.5 to 2.
    host::ui::sliderOf(at("SettingsCanvas/Sensitivity/Slider")).setValue(1.5f);
    EXPECT_EQ(host::settings::get("steering_sensitivity"), "1.5");
    EXPECT_FLOAT_EQ(vehicles::steering::sensitivity(), 1.5f);
}

TEST_F(SteeringChoices, TheButtonsTakeTheWheelsPlaceAndHoldHorizontal) {
    struct Case {
        const char* what;
        const char* sensitivity; // as kept, "" for unset
        const char* button;
        float held;
    };
    const Case cases[] = {
        {"right, as it comes", "", "Right", 1},
        {"left, as it comes", "", "Left", -1},
        {"right, half as sensitive", "0.5", "Right", 0.5f},
        {"left, twice as sensitive: still a full lock", "2", "Left", -1},
        {"an unreadable setting counts as 1", "fast", "Right", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are kept before the level loads, because SteeringChoice reads the mode
        // once, in its first frame; a later change would leave the wheel showing.
        host::settings::keep("steering", "buttons");
        host::settings::keep("steering_sensitivity", c.sensitivity);
        load("level1");
        frames(1);
        EXPECT_FALSE(active("Hud/Wheel"));
        EXPECT_TRUE(active("Hud/SteerButtons"));
        e().pressUiElement(std::string("Hud/SteerButtons/") + c.button, 10);
        // Three frames fall inside the ten-frame press, so the axis is still held; the ten after
        // them run past its end, to frame 13, and the axis must be back at 0.
        frames(3);
        EXPECT_FLOAT_EQ(horizontal(), c.held);
        frames(10);
        EXPECT_EQ(horizontal(), 0) << "let go when released";
    }
    host::settings::keep("steering", "wheel");
    load("level1");
    frames(1);
    EXPECT_TRUE(active("Hud/Wheel"));
    EXPECT_FALSE(active("Hud/SteerButtons"));
}

// The value is multiplied first and clamped second: 0.7 at sensitivity 2 gives 1.4, held at 1. The
// sensitivity has its own clamp before that, so a kept 9 counts as 2 and turns 0.3 into 0.6.
TEST_F(SteeringChoices, TheSensitivityScalesTheWheelUpToAFullLock) {
    const struct {
        const char* kept;
        float wheel, held;
    } cases[] = {{"", 0.4f, 0.4f}, {"2", 0.4f, 0.8f}, {"2", 0.7f, 1}, {"0.5", -0.6f, -0.3f}, {"9", 0.3f, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + " " + std::to_string(c.wheel));
        host::settings::keep("steering_sensitivity", c.kept);
        EXPECT_FLOAT_EQ(vehicles::steering::scaled(c.wheel), c.held);
    }
}

} // namespace
