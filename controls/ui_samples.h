// Samples of user-interface controls driving scene objects.
#pragma once

#include <string>

#include "host/host.h"

namespace controls {

// On a slider: keeps the label of its child "TextValue" showing the slider's value, and with
// Clamp5 snaps the value toward zero to a multiple of 5.
class ValueScript : public host::Component {
  public:
    bool Clamp5 = false;

    void onFirstFrame() override;
    void UpdateValue();
    // The slider's value as a whole number toward zero; NaN gives 0, and a value beyond the int
    // range the nearest end of it.
    static int wholeTowardZero(float v);

    host::Label textValue;
    host::Slider slider;
};

// Five operations for a scene's controls: a slider raises and lowers the cube, a button greets,
// a button sets a label, a toggle shows the cube and unlocks the slider, a text field sizes the
// cube.
class ViewModel : public host::Component {
  public:
    host::Label buttonText;
    host::Object cube;
    host::Slider slider;

    void Slider_Changed(float newValue);
    void Button_Click();
    void Button_String(std::string msg);
    void Toggle_Changed(bool newValue);
    void Text_Changed(std::string newText);
};

// Describes the UI samples for scene files.
void registerUiSamples(host::Registry& r);

} // namespace controls
