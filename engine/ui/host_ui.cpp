// host/ui.h, served by the UI service's components.
#include "engine/ui/install.h"
#include "engine/world/handle_access.h"
#include "host/ui.h"

namespace host {

using namespace engine::ui;

namespace {

// Looks the component up by id at each call, so a handle holds no pointer and callers must handle
// null. The two texts describe the attempted action in words; quiet queries such as empty() and
// entryCount() leave them null.
template <class T> T* get(Id id, const char* what = nullptr, const char* op = nullptr) {
    return engine::componentAt<T>(id, what, op);
}

// Text getters return a reference, so the fallback has to outlive the call; a local string would
// dangle.
const std::string& noText() {
    static const std::string empty;
    return empty;
}

} // namespace

bool Canvas::empty() const { return !get<CanvasComponent>(id); }
Object Canvas::object() const { return engine::objectOf(get<CanvasComponent>(id)); }
bool Canvas::enabled() const {
    auto* c = get<CanvasComponent>(id);
    return c && c->enabled();
}
// Needs both the canvas's own switch and an object that is active along with its parents. A
// missing canvas stops at enabled(), so object() is not asked.
bool Canvas::shown() const {
    return enabled() && object().activeInHierarchy();
}
void Canvas::setEnabled(bool on) const {
    if (auto* c = get<CanvasComponent>(id, "canvas", "enable it")) c->setEnabled(on);
}

bool Image::empty() const { return !get<ImageComponent>(id); }
Object Image::object() const { return engine::objectOf(get<ImageComponent>(id)); }
Sprite Image::sprite() const {
    auto* c = get<ImageComponent>(id, "image", "read its sprite");
    // A missing image reads as a default Sprite, the same value as an image that has none set.
    return c ? c->sprite : Sprite{};
}
void Image::setSprite(Sprite s) const {
    if (auto* c = get<ImageComponent>(id, "image", "set its sprite")) c->sprite = s;
}
Rgba Image::color() const {
    auto* c = get<ImageComponent>(id, "image", "read its colour");
    return c ? c->color : Rgba();
}
void Image::setColor(Rgba col) const {
    if (auto* c = get<ImageComponent>(id, "image", "set its colour")) c->color = col;
}

bool Label::empty() const { return !get<LabelComponent>(id); }
Object Label::object() const { return engine::objectOf(get<LabelComponent>(id)); }
// The reference points into the component's own string, so copy it if it must survive a later
// change of the text or the removal of the label.
const std::string& Label::text() const {
    auto* c = get<LabelComponent>(id, "text label", "read its text");
    return c ? c->text : noText();
}
void Label::setText(std::string_view t) const {
    // Writes the text alone and leaves the label's key as it is; setKey is the route for
    // translated text.
    if (auto* c = get<LabelComponent>(id, "text label", "set its text")) c->text = std::string(t);
}
void Label::setKey(std::string_view key) const {
    auto* c = get<LabelComponent>(id, "text label", "set its key");
    UiService* s = c ? UiService::of(engine::Engine::current()) : nullptr;
    // The key goes through the UI service instead of being written to the component here, so
    // without a service the call changes nothing.
    if (s) s->rekey(c, key);
}

bool Slider::empty() const { return !get<SliderComponent>(id); }
Object Slider::object() const { return engine::objectOf(get<SliderComponent>(id)); }
float Slider::value() const {
    auto* c = get<SliderComponent>(id, "slider", "read its value");
    return c ? c->value : 0.0f;
}
void Slider::setValue(float v) const {
    // Goes through the component, so the value is clamped, rounded if asked, and notified when it
    // changes. Reading value() afterwards can therefore give another number: 12 set on a range of
    // 0 to 10 reads back as 10.
    if (auto* c = get<SliderComponent>(id, "slider", "set its value")) c->setValue(v);
}
float Slider::minValue() const {
    auto* c = get<SliderComponent>(id, "slider", "read its range");
    // A missing slider gives 0 for both ends of the range, the same as its value.
    return c ? c->minValue : 0.0f;
}
float Slider::maxValue() const {
    auto* c = get<SliderComponent>(id, "slider", "read its range");
    return c ? c->maxValue : 0.0f;
}
bool Slider::interactable() const {
    auto* c = get<SliderComponent>(id, "slider", "read its interactable flag");
    return c && c->interactable;
}
void Slider::setInteractable(bool on) const {
    // Only the flag changes. setValue does not look at it, so code can still move a slider that is
    // not interactable.
    if (auto* c = get<SliderComponent>(id, "slider", "set its interactable flag")) c->interactable = on;
}

bool Toggle::empty() const { return !get<ToggleComponent>(id); }
Object Toggle::object() const { return engine::objectOf(get<ToggleComponent>(id)); }
bool Toggle::isOn() const {
    auto* c = get<ToggleComponent>(id, "toggle", "read its state");
    return c && c->isOn;
}
void Toggle::setIsOn(bool on) const {
    // Updates the checkmark and fires the bindings, but only when the state differs from the
    // present one.
    if (auto* c = get<ToggleComponent>(id, "toggle", "set its state")) c->setIsOn(on);
}

bool TextField::empty() const { return !get<TextFieldComponent>(id); }
Object TextField::object() const { return engine::objectOf(get<TextFieldComponent>(id)); }
const std::string& TextField::text() const {
    auto* c = get<TextFieldComponent>(id, "text field", "read its text");
    return c ? c->text : noText();
}
void TextField::setText(std::string_view t) const {
    // Fires the onValueChanged bindings if the text differs; onEndEdit is left to endEdit.
    if (auto* c = get<TextFieldComponent>(id, "text field", "set its text")) c->setText(std::string(t));
}

// A graphic's id may name either an image or a label, so it is empty only when both lookups fail.
bool Graphic::empty() const {
    return !get<ImageComponent>(id) && !get<LabelComponent>(id);
}
Object Graphic::object() const {
    // The image is tried first, then the label; objectOf receives null if neither is found.
    if (auto* c = get<ImageComponent>(id)) return c->object();
    return engine::objectOf(get<LabelComponent>(id));
}
Transform Graphic::transform() const {
    return object().transform();
}

bool EventTrigger::empty() const { return !get<EventTriggerComponent>(id); }
Object EventTrigger::object() const { return engine::objectOf(get<EventTriggerComponent>(id)); }
void EventTrigger::add(PointerEventKind kind, std::function<void(const PointerEvent&)> callback) const {
    if (auto* c = get<EventTriggerComponent>(id, "event trigger", "add an entry"))
        c->entries.push_back({kind, {std::move(callback)}});
}
int EventTrigger::entryCount() const {
    auto* c = get<EventTriggerComponent>(id);
    return c ? int(c->entries.size()) : 0;
}

namespace ui {
// An empty object is reported and gives an empty handle. An object without a trigger gives an
// empty handle too, unless addIfMissing asks for one to be created.
EventTrigger eventTriggerOf(Object o, bool addIfMissing) {
    if (o.empty()) {
        detail::reportEmptyHandle("object", "find its event trigger");
        return {};
    }
    auto* c = o.get<EventTriggerComponent>();
    if (!c && addIfMissing) c = o.add<EventTriggerComponent>();
    return c ? EventTrigger{c->id()} : EventTrigger{};
}
// The two types in each of these calls must belong together, because the handle's methods look up
// that same component type by id.
Canvas canvasOf(Object o) { return engine::handleOn<Canvas, CanvasComponent>(o); }
Image imageOf(Object o) { return engine::handleOn<Image, ImageComponent>(o); }
Label labelOf(Object o) { return engine::handleOn<Label, LabelComponent>(o); }
Slider sliderOf(Object o) { return engine::handleOn<Slider, SliderComponent>(o); }
Toggle toggleOf(Object o) { return engine::handleOn<Toggle, ToggleComponent>(o); }
TextField textFieldOf(Object o) { return engine::handleOn<TextField, TextFieldComponent>(o); }
Vec2 worldToScreenPoint(Camera camera, Vec3 world) {
    // Without a camera the world position is taken as the screen position, as on a screen-space
    // canvas: (120, 80, 5) gives (120, 80).
    if (camera.empty()) return {world.x, world.y};
    Vec3 p = camera.worldToScreenPoint(world);
    return {p.x, p.y};
}
} // namespace ui

} // namespace host
