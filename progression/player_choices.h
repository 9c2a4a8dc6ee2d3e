// The player's choices on the settings screen beside the quality level: the language the game
// speaks, how a car is steered (the wheel or two buttons), how sensitive the steering is, and
// whether the excavator's arm is worked with buttons or two sticks.
// Each choice is kept at once in the player's settings and holds from the next map on (the HUDs
// read them, vehicles/steering_wheel.h); the language changes at once.
#pragma once

#include "host/host.h"

namespace progression {

class PlayerChoices : public host::Component {
  public:
    host::Label languageLabel;   // shows the language spoken now, in that language
    host::Label steeringLabel;   // "Wheel" or "Buttons"
    host::Slider sensitivity;    // the steering sensitivity, 0.5 to 2
    host::Label excavatorLabel;  // "Buttons" or "Sticks"

    void onFirstFrame() override;

    void nextLanguage();
    void nextSteering();
    void setSensitivity(float value);
    void nextExcavatorControls();

    void show();
};

// The kept choices, read by the HUDs. Unknown or unset values read as the defaults.
namespace choices {
inline constexpr const char* kSteering = "steering";                 // "wheel" or "buttons"
inline constexpr const char* kSensitivity = "steering_sensitivity";  // 0.5 .. 2, 1 by default
inline constexpr const char* kExcavator = "excavator_controls";      // "buttons" or "sticks"
bool steerWithButtons();
float steeringSensitivity();
bool excavatorSticks();
} // namespace choices

// Describes the player's choices panel for scene files.
void registerPlayerChoices(host::Registry& r);

} // namespace progression
