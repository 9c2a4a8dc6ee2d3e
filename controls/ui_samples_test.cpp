/*
 * Exercises the UI samples in a loaded scene, both through the scene's own bindings and by calling
 * operations directly. The fixture loads the scene, runs one frame and then fetches the handles
 * the tests share. Tests that set a slider rely on the binding to carry the change to a label or
 * the cube. Tests of the decimal comma hold a CommaLocale guard, which changes the global locale
 * only while it is in scope.
 */
#include "controls/ui_samples.h"

#include "app/game_test.h"

#include <limits>
#include <utility>

#include "engine/ui/components.h"

namespace controls {
namespace {

using namespace app::testing;

struct Binding : GameTest {
    host::Slider plain, fives, height;
    host::Label plainText, fivesText, said;
    host::Object cube;
    ViewModel* vm = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        load("tests/controls/ui_binding");
        // ValueScript finds its label and does its first snap in onFirstFrame, so this frame must
        // run before a test reads labels or values.
        frame();
        plain = host::ui::sliderOf(find("Plain"));
        fives = host::ui::sliderOf(find("Fives"));
        height = host::ui::sliderOf(find("Height"));
        plainText = host::ui::labelOf(find("Plain").findChild("TextValue"));
        fivesText = host::ui::labelOf(find("Fives").findChild("TextValue"));
        said = host::ui::labelOf(find("Said"));
        cube = find("Cube");
        vm = component<ViewModel>("VM");
    }
};

TEST_F(Binding, TheFirstFrameShowsEachSlidersValue) {
    EXPECT_EQ(plainText.text(), "0.5");
    EXPECT_EQ(fives.value(), 5); // 7 snapped at the first frame
    EXPECT_EQ(fivesText.text(), "5");
}

TEST_F(Binding, Clamp5SnapsTowardZeroToAMultipleOfFive) {
    struct Case {
        float set, snapped;
        const char* shown;
    };
    // The fraction goes first, then the remainder: 14.99 becomes 14, 14 / 5 is 2, and the result
    // is 10. Nothing rounds up, so 4.9 ends at 0.
    for (Case c : {Case{12.7f, 10, "10"}, Case{14.99f, 10, "10"}, Case{4.9f, 0, "0"}, Case{-7.3f, -5, "-5"},
                   Case{-15, -15, "-15"}}) {
        fives.setValue(c.set);
        EXPECT_EQ(fives.value(), c.snapped) << c.set;
        EXPECT_EQ(fivesText.text(), c.shown) << c.set;
    }
}

TEST_F(Binding, Clamp5TakesAnyValueTheSliderCanHoldNaNAndBeyondTheIntRangeIncluded) {
    // A slider as wide as a float reaches values no int holds; a NaN can only be put there by
    // code, but the snap must not fail on it either.
    auto* s = component<engine::ui::SliderComponent>("Fives");
    // The range is widened so that it covers results near plus and minus 2147483645.
    s->minValue = -3e38f;
    s->maxValue = 3e38f;
    struct Case {
        float held, snapped;
    };
    // 1e20 is first held to 2147483647, and dividing and multiplying by 5 gives 2147483645. The
    // expected literals are floats too, so both sides round to the same nearest float.
    for (Case c : {Case{1e20f, 2147483645.0f}, Case{-1e20f, -2147483645.0f}, Case{3e38f, 2147483645.0f},
                   Case{2147483520.0f, 2147483520.0f}, Case{-12.5f, -10}}) {
        // The field is written directly, not through setValue, so the test runs UpdateValue
        // itself.
        s->value = c.held;
        component<ValueScript>("Fives")->UpdateValue();
        EXPECT_EQ(fives.value(), c.snapped) << c.held;
    }
    s->value = std::numeric_limits<float>::quiet_NaN();
    component<ValueScript>("Fives")->UpdateValue();
    EXPECT_EQ(fives.value(), 0);
    EXPECT_EQ(fivesText.text(), "0");
    // The infinities are caught by the range comparisons, NaN by its own check before them.
    // 2147483520 is the largest float below 2^31 and must convert exactly, without being clamped.
    for (auto [v, n] : {std::pair{std::numeric_limits<float>::quiet_NaN(), 0},
                        std::pair{std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
                        std::pair{-std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()},
                        std::pair{-7.9f, -7}, std::pair{2147483520.0f, 2147483520}})
        EXPECT_EQ(ValueScript::wholeTowardZero(v), n) << v;
}

TEST_F(Binding, TheLabelShowsSevenSignificantDigitsInThePlayersLanguage) {
    plain.setValue(0.3333333f);
    EXPECT_EQ(plainText.text(), "0.3333333");
    plain.setValue(12.5f);
    EXPECT_EQ(plainText.text(), "12.5");
    // The guard affects text formatted from here on, so each check below sets a new value first to
    // have the label written again.
    CommaLocale comma;
    plain.setValue(-12.25f);
    EXPECT_EQ(plainText.text(), "-12,25");
    plain.setValue(10);
    EXPECT_EQ(plainText.text(), "10");
}

TEST_F(Binding, TheSliderRaisesTheCubeAndTheButtonsGreetAndSay) {
    height.setValue(3.5f);
    // The x of 1 and the z of 2 come from the scene and must survive; only y follows the slider.
    EXPECT_EQ(cube.transform().position(), (host::Vec3{1, 3.5f, 2}));
    vm->Button_Click();
    EXPECT_EQ(count(engine::LogLevel::Info, "Hello, World!"), 1);
    vm->Button_String("merhaba");
    EXPECT_EQ(said.text(), "merhaba");
}

TEST_F(Binding, TheToggleShowsTheCubeAndUnlocksTheSlider) {
    vm->Toggle_Changed(false);
    EXPECT_FALSE(cube.activeSelf());
    EXPECT_FALSE(height.interactable());
    // Switching back on shows that the same operation undoes both effects.
    vm->Toggle_Changed(true);
    EXPECT_TRUE(cube.activeSelf());
    EXPECT_TRUE(height.interactable());
}

TEST_F(Binding, TheTextFieldSizesTheCube) {
    host::ui::textFieldOf(find("Size")).setText("2");
    // The field's text is handed to the operation by hand, so this checks the parsing and scaling
    // whatever the scene binds.
    vm->Text_Changed(host::ui::textFieldOf(find("Size")).text());
    EXPECT_EQ(cube.transform().localScale(), (host::Vec3{2, 2, 2}));
    {
        CommaLocale comma; // a full stop groups digits here, a comma marks the fraction
        vm->Text_Changed("1.5");
        EXPECT_EQ(cube.transform().localScale(), (host::Vec3{15, 15, 15}));
        // Spaces around the number are ignored in this language as well.
        vm->Text_Changed(" 0,25 ");
        EXPECT_EQ(cube.transform().localScale(), (host::Vec3{0.25f, 0.25f, 0.25f}));
    }
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty());
}

TEST_F(Binding, TextThatIsNotANumberLeavesTheSizeAndIsAnError) {
    // A size of 3 matches none of the texts, so a stray write of a partly read number, such as 1
    // from "1,5" or 2 from "2 m", would show.
    cube.transform().setLocalScale({3, 3, 3});
    for (const char* text : {"abc", "", "1,5", "2 m"}) {
        vm->Text_Changed(text);
        EXPECT_EQ(cube.transform().localScale(), (host::Vec3{3, 3, 3})) << text;
        // The message contains the rejected text, so each pass counts only its own error although
        // earlier ones are still in the log.
        EXPECT_EQ(count(engine::LogLevel::Error,
                        std::string("Text_Changed: '") + text + "' is not a number; the cube keeps its size"),
                  1)
            << text;
    }
}

} // namespace
} // namespace controls
