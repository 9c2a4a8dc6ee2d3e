// What the camera tests share: the game's headless test engine (app/game_test.h).
#pragma once

#include "app/game_test.h"

namespace cameras::test {

using app::testing::expectNear;
using app::testing::kFrame;
using Headless = app::testing::GameTest;

} // namespace cameras::test
