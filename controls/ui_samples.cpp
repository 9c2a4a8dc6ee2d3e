/*
 * Connects user-interface controls to labels and scene objects. ValueScript finds its label and
 * slider in onFirstFrame, then runs UpdateValue once so the label is right without waiting for a
 * change. ViewModel's handlers act at once on the objects held in its registered fields. Both
 * classes expose their handlers as named operations, and numbers pass through host::text, so the
 * current language decides how they are written and read.
 */
#include "controls/ui_samples.h"

#include <cmath>
#include <limits>

#include "host/text.h"

namespace controls {

void ValueScript::onFirstFrame() {
    host::Object label = object().findChild("TextValue");
    // A missing label is logged but does not stop the component: textValue stays empty, and
    // UpdateValue still snaps the slider and skips the text.
    if (label.empty())
        host::log::error("ValueScript on '" + object().name() + "': no child named 'TextValue'", object());
    else
        textValue = host::ui::labelOf(label);
    slider = host::ui::sliderOf(object());
    UpdateValue();
}

int ValueScript::wholeTowardZero(float v) {
    // A float beyond the int range (or NaN) has no int to truncate to: those take the nearest
    // end of the range (NaN: 0) instead of undefined behaviour.
    if (std::isnan(v)) return 0;
    // The bound is 2^31 because the largest int, 2147483647, has no exact float. 2^31 itself does
    // not fit an int, hence >=; the next float below it, 2147483520, does.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void ValueScript::UpdateValue() {
    if (Clamp5) {
        // Truncation toward zero, twice: -7.3 goes to -7, then to -5.
        const int n = wholeTowardZero(slider.value());
        // A snapped value maps to itself (10 / 5 * 5 = 10), so running UpdateValue again after
        // this write changes nothing.
        slider.setValue(static_cast<float>((n / 5) * 5));
    }
    // Reads the slider again, after the snap, so the label shows the value it now holds and not
    // the one it was given.
    if (!textValue.empty()) textValue.setText(host::text::formatFloat(slider.value()));
}

void ViewModel::Slider_Changed(float newValue) {
    host::Transform t = cube.transform();
    // Only the height is replaced; x and z are read first so that they survive the write.
    host::Vec3 p = t.position();
    t.setPosition({p.x, newValue, p.z});
}

void ViewModel::Button_Click() {
    host::log::info("Hello, World!");
}

void ViewModel::Button_String(std::string msg) {
    buttonText.setText(msg);
}

void ViewModel::Toggle_Changed(bool newValue) {
    cube.setActive(newValue);
    slider.setInteractable(newValue);
}

void ViewModel::Text_Changed(std::string newText) {
    float x = 0;
    if (!host::text::parseFloat(newText, x)) {
        host::log::error("Text_Changed: '" + newText + "' is not a number; the cube keeps its size",
                         object());
        return;
    }
    cube.transform().setLocalScale({x, x, x});
}

// Describes the UI samples for scene files.
void registerUiSamples(host::Registry& r) {
    using host::Access;
    r.component<ValueScript>("ValueScript")
        .field("Clamp5", &ValueScript::Clamp5)
        .field("textValue", &ValueScript::textValue, Access::Private)
        .field("slider", &ValueScript::slider, Access::Private)
        .operation("UpdateValue", &ValueScript::UpdateValue);
    r.component<ViewModel>("ViewModel")
        .field("buttonText", &ViewModel::buttonText)
        .field("cube", &ViewModel::cube)
        .field("slider", &ViewModel::slider)
        .operation("Slider_Changed", &ViewModel::Slider_Changed)
        .operation("Button_Click", &ViewModel::Button_Click)
        .operation("Button_String", &ViewModel::Button_String)
        .operation("Toggle_Changed", &ViewModel::Toggle_Changed)
        .operation("Text_Changed", &ViewModel::Text_Changed);
}

} // namespace controls
