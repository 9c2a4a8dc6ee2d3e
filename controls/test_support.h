// What the controls tests share: the game's headless test engine (app/game_test.h), whose
// sticks' slots start empty with each engine, and a decimal-comma language for the number-text
// tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "app/game_test.h"
#include "controls/joysticks.h"
#include "engine/core/engine.h"
#include "host/host.h"

namespace controls::test {

using app::testing::kFrame;

struct Headless : app::testing::GameTest {};

// A language that writes a decimal comma and groups digits in threes with a full stop.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Makes that language the program's own for the life of the guard, without any system locale.
struct CommaLocale {
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    ~CommaLocale() { std::locale::global(previous); }
};

inline host::Vec2 xy(host::Vec3 v) {
    return {v.x, v.y};
}

} // namespace controls::test
