// The player's choices that change what the HUDs show, for the layout check of --validate.
#pragma once

#include <vector>

#include "engine/ui/layout_check.h"

namespace app {

// Steering buttons in place of the wheel, and sticks in place of the arm's buttons, held
// together: every control the HUDs can show is then checked once with its neighbours.
std::vector<engine::ui::SettingChoice> layoutChoices();

} // namespace app
