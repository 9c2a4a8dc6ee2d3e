/*
 * Pairs the steering and excavator choice keys with the values the layout check holds.
 */
#include "app/layout_choices.h"

#include "progression/player_choices.h"

namespace app {

std::vector<engine::ui::SettingChoice> layoutChoices() {
    return {{{progression::choices::kSteering, "buttons"}, {progression::choices::kExcavator, "sticks"}}};
}

} // namespace app
