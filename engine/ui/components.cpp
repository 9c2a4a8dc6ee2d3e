/*
 * Gives the UI components their behaviour on creation and on change. Canvases, rect transforms and
 * labels register with the UI service, while the interactive controls resolve their written
 * bindings. Until onCreated has run the resolved lists are empty, so a change made earlier reaches
 * no bound operation. The value setters return early when nothing changes and store the new state
 * before they notify, so a callback that sets the same value again does not start a loop.
 */
#include "engine/ui/components.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/install.h"
#include "host/services.h"

namespace engine::ui {

namespace {
UiService* service() {
    return UiService::of(Engine::current());
}
// The type and field names serve to name the control in the error log.
std::vector<Binding> bindAll(host::Component* c, const char* type, const char* field,
                             const std::vector<host::OperationBinding>& w) {
    Engine* e = Engine::current();
    if (!e || w.empty()) return {};
    return resolveBindings(*e, c->object().id(), type, field, w);
}
// Skips invoke for an empty list, which saves the copy it makes.
void fire(const std::vector<Binding>& b, const ControlValue& v) {
    if (Engine* e = Engine::current(); e && !b.empty()) invoke(*e, b, v);
}
using Kind = host::OperationArg::Kind;
} // namespace

void CanvasComponent::onCreated() {
    if (UiService* s = service()) s->add(this);
}

RectLayout RectTransformComponent::layout() const {
    // The values are passed by position, so their order has to match RectLayout's.
    return {{anchorMin.x, anchorMin.y},
            {anchorMax.x, anchorMax.y},
            {pivot.x, pivot.y},
            {position.x, position.y},
            {size.x, size.y}};
}

void RectTransformComponent::onCreated() {
    if (UiService* s = service()) s->add(this);
}

void ImageComponent::onCreated() {}
void LabelComponent::onCreated() {
    if (UiService* s = service()) s->add(this);
}

void ButtonComponent::onCreated() {
    bound = bindAll(this, "Button", "onClick", onClick);
}

void ButtonComponent::click() {
    fire(bound, {});
}

void SliderComponent::onCreated() {
    if (maxValue < minValue) {
        // A range written backwards would make every clamp meaningless; read it the right way.
        host::log::warning("Slider on '" + object().name() + "': minValue " + std::to_string(minValue) +
                           " is above maxValue " + std::to_string(maxValue) +
                           "; using them the other way round");
        // This has to come before the clamp below, as std::clamp requires a low bound no higher
        // than the high one. setValue relies on the same order.
        std::swap(minValue, maxValue);
    }
    bound = bindAll(this, "Slider", "onValueChanged", onValueChanged);
    // The scene's value is taken as it stands, clamped, without a notification.
    value = std::clamp(value, minValue, maxValue);
    if (wholeNumbers) value = std::round(value);
}

void SliderComponent::setValue(float v) {
    // NaN passes through a clamp and is unequal to itself, so it would be stored and would notify
    // on every call.
    if (std::isnan(v)) return;
    v = std::clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding: with whole numbers on and the value at 4, setting 3.6
    // notifies nobody.
    if (v == value) return;
    value = v;
    ControlValue cv{Kind::Number, {}, v, false};
    // Iterates over a copy, so a listener may add others; those wait for the next change.
    // Listeners run before the bound operations.
    for (auto& l : std::vector<std::function<void(float)>>(listeners))
        l(v);
    fire(bound, cv);
}

float SliderComponent::normalised() const {
    // An empty range gives 0 instead of a division by zero; 15 in a range of 10 to 20 gives 0.5.
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void ToggleComponent::onCreated() {
    // Brings the checkmark in line with the starting state, without notifying.
    if (checkmark) checkmark.setActive(isOn);
    bound = bindAll(this, "Toggle", "onValueChanged", onValueChanged);
}

void ToggleComponent::setIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    if (checkmark) checkmark.setActive(on);
    fire(bound, {Kind::Flag, {}, on ? 1.0f : 0.0f, on});
}

void TextFieldComponent::onCreated() {
    boundChanged = bindAll(this, "TextField", "onValueChanged", onValueChanged);
    boundEnd = bindAll(this, "TextField", "onEndEdit", onEndEdit);
}

void TextFieldComponent::setText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    fire(boundChanged, {Kind::Text, text, 0, false});
}

void TextFieldComponent::endEdit() {
    // Focus is dropped first, so the bound operations see the field as no longer focused. They run
    // even if the text did not change.
    focused = false;
    fire(boundEnd, {Kind::Text, text, 0, false});
}

void EventTriggerComponent::onCreated() {
    boundDown = bindAll(this, "EventTrigger", "onPointerDown", onPointerDown);
    boundDrag = bindAll(this, "EventTrigger", "onDrag", onDrag);
    boundUp = bindAll(this, "EventTrigger", "onPointerUp", onPointerUp);
    boundEnd = bindAll(this, "EventTrigger", "onEndDrag", onEndDrag);
}

void EventTriggerComponent::fire(host::PointerEventKind kind, const host::PointerEvent& e) {
    // Entries added by a callback wait for the next event.
    const size_t n = entries.size();
    // The second test covers a callback that removes entries during the loop.
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
        if (entries[i].kind != kind) continue;
        // Copied because a callback that adds an entry can make the vector reallocate, which would
        // invalidate a reference into it.
        auto callbacks = entries[i].callbacks;
        for (auto& cb : callbacks)
            cb(e);
    }
    // A kind other than Down, Drag or Up falls through to the onEndDrag bindings.
    const std::vector<Binding>* b = kind == host::PointerEventKind::Down   ? &boundDown
                                    : kind == host::PointerEventKind::Drag ? &boundDrag
                                    : kind == host::PointerEventKind::Up   ? &boundUp
                                                                           : &boundEnd;
    // Qualified because the member fire hides the free function. The bindings get an empty value,
    // not the pointer event.
    ui::fire(*b, {});
}

} // namespace engine::ui
