// The number text the binding samples and the sticks' log line use (host/text.h).
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_test.h"
#include "host/text.h"

namespace controls {
namespace {

using namespace app::testing;

// Trailing zeros are dropped, and the exponent form starts once seven digits cannot hold the whole
// part: 1234567 stays plain, while 12345678 is rounded to 1.234568e+07.
TEST(NumberText, GeneralFormWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    for (Case c : {Case{10, "10"}, Case{12.5f, "12.5"}, Case{0.3333333f, "0.3333333"}, Case{-5, "-5"},
                   Case{1234567, "1234567"}, Case{12345678, "1.234568e+07"}, Case{0, "0"},
                   Case{2.0f / 3, "0.6666667"}}) {
        EXPECT_EQ(host::text::formatFloat(c.value), c.text) << c.text;
    }
    // From here to the end of the test the global locale writes a decimal comma; the guard's
    // destructor puts the old one back.
    CommaLocale comma;
    EXPECT_EQ(host::text::formatFloat(12.5f), "12,5");
    EXPECT_EQ(host::text::formatFloat(1234567), "1234567"); // no group separators
}

TEST(NumberText, ParsesByTheCurrentLanguage) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Spaces around the number are accepted but not inside it, and an exponent needs digits. A
    // comma is refused even as a group separator.
    const Case plain[] = {{"2", true, 2},         {" -3.5e2 ", true, -350}, {"+4", true, 4},
                          {"1E-3", true, 0.001f}, {".5", true, 0.5f},       {"", false, 0},
                          {"   ", false, 0},      {"abc", false, 0},        {"1e", false, 0},
                          {"--1", false, 0},      {"+-1", false, 0},        {"1 2", false, 0},
                          {"1.2.3", false, 0},    {"1,000", false, 0},      {"1e+-5", false, 0}};
    for (const Case& c : plain) {
        // The sentinel shows that a failed parse leaves the caller's variable untouched.
        float v = -99;
        EXPECT_EQ(host::text::parseFloat(c.text, v), c.ok) << "'" << c.text << "'";
        EXPECT_FLOAT_EQ(v, c.ok ? c.value : -99) << "'" << c.text << "'";
    }
    CommaLocale comma;
    // The full stop now only groups digits and is dropped whatever the group's size, so "1.5"
    // reads as 15. It may not begin or end the number.
    const Case grouped[] = {{"1.5", true, 15},       {"1.234,5", true, 1234.5f}, {"2", true, 2},
                            {"-0,25", true, -0.25f}, {".5", false, 0},           {"1,2,3", false, 0},
                            {"5.", false, 0}};
    for (const Case& c : grouped) {
        float v = -99;
        EXPECT_EQ(host::text::parseFloat(c.text, v), c.ok) << "'" << c.text << "'";
        EXPECT_FLOAT_EQ(v, c.ok ? c.value : -99) << "'" << c.text << "'";
    }
}

TEST(NumberText, TheVectorFormKeepsAPointInEveryLanguage) {
    CommaLocale comma;
    EXPECT_EQ(host::text::vec2({150, 120}), "(150.0, 120.0)");
    // One decimal each: -0.25 is an exact tie and goes to the even digit, -0.2, and 1234.56 gets
    // no group separator.
    EXPECT_EQ(host::text::vec2({-0.25f, 1234.56f}), "(-0.2, 1234.6)");
}

} // namespace
} // namespace controls
