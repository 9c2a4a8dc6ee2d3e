/*
 * Sets up the UI on an engine: it creates the UI service, registers the component types under text
 * names with their fields, ties host kinds to those types, and reads from the configuration which
 * web addresses may be opened. The service is made first because the sprite loader, the engine's
 * user interface hook and the web opener's list all go through it. Everything happens in one pass
 * of installUi; the helpers above it are a type test, a label check and a recursive search for
 * addresses.
 */
#include "engine/ui/install.h"

#include <yaml-cpp/yaml.h>

#include "engine/scene/registry.h"
#include "host/ui.h"

namespace engine {

namespace ui {
namespace {

// True for T and for classes derived from it; a null component gives false, since dynamic_cast of
// null is null.
template <class T> bool is(const host::Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
bool isGraphic(const host::Component* c) {
    return is<ImageComponent>(c) || is<LabelComponent>(c);
}

// Every https address in the game's configuration files (assets/config/*.yaml), at any depth:
// those are the pages the game may open.
void collectAddresses(const YAML::Node& n, std::vector<std::string>& out) {
    // A node that is neither scalar, sequence nor map, such as an empty value, matches no branch
    // and adds nothing.
    if (n.IsScalar()) {
        if (n.Scalar().rfind("https://", 0) == 0) out.push_back(n.Scalar());
    } else if (n.IsSequence()) {
        for (const auto& e : n)
            collectAddresses(e, out);
    } else if (n.IsMap()) {
        // Only the values are searched; an address written as a map key is not collected.
        for (const auto& kv : n)
            collectAddresses(kv.second, out);
    }
}

// A label's key must be in the string table, or the player would read the key itself.
std::vector<host::FieldProblem> checkLabel(const LabelComponent& label) {
    Engine* e = Engine::current();
    // An empty result means no problem. A label without a key has nothing to look up, and without
    // a current engine there is no string table to ask, so both pass.
    if (label.key.empty() || !e || e->strings().has(label.key)) return {};
    return {{"key", "no text '" + label.key + "' in the string table (assets/strings/" +
                        std::string(StringTable::kBase) + ".yaml); the label would show the key itself"}};
}

} // namespace
} // namespace ui

// The engine's assets path must be set before this call, because the config folder is read here.
void installUi(Engine& engine) {
    using namespace ui;
    UiService& svc = engine.addService<UiService>(engine);
    ComponentRegistry& r = engine.registry();
    // The text name and the member pointer are given separately, so renaming a C++ member leaves
    // its registered name as it was.
    r.component<CanvasComponent>("Canvas")
        .field("sortOrder", &CanvasComponent::sortOrder)
        .field("referenceWidth", &CanvasComponent::referenceWidth);
    r.component<RectTransformComponent>("RectTransform")
        .field("anchorMin", &RectTransformComponent::anchorMin)
        .field("anchorMax", &RectTransformComponent::anchorMax)
        .field("pivot", &RectTransformComponent::pivot)
        .field("position", &RectTransformComponent::position)
        .field("size", &RectTransformComponent::size);
    r.component<ImageComponent>("Image")
        .field("sprite", &ImageComponent::sprite)
        .optional()
        .field("color", &ImageComponent::color)
        .field("raycastTarget", &ImageComponent::raycastTarget)
        .field("borderX", &ImageComponent::borderX)
        .field("borderY", &ImageComponent::borderY);
    r.component<LabelComponent>("Label")
        .field("key", &LabelComponent::key)
        .field("text", &LabelComponent::text)
        .field("fontSize", &LabelComponent::fontSize)
        .field("color", &LabelComponent::color)
        .field("align", &LabelComponent::align)
        .field("verticalAlign", &LabelComponent::verticalAlign)
        .field("raycastTarget", &LabelComponent::raycastTarget)
        .check(checkLabel);
    r.component<ButtonComponent>("Button")
        .field("onClick", &ButtonComponent::onClick)
        .field("interactable", &ButtonComponent::interactable)
        .field("pressedTint", &ButtonComponent::pressedTint);
    r.component<SliderComponent>("Slider")
        .field("minValue", &SliderComponent::minValue)
        .field("maxValue", &SliderComponent::maxValue)
        .field("value", &SliderComponent::value)
        .field("wholeNumbers", &SliderComponent::wholeNumbers)
        .field("interactable", &SliderComponent::interactable)
        .field("onValueChanged", &SliderComponent::onValueChanged)
        .field("trackColor", &SliderComponent::trackColor)
        .field("fillColor", &SliderComponent::fillColor)
        .field("handleColor", &SliderComponent::handleColor);
    r.component<ToggleComponent>("Toggle")
        .field("isOn", &ToggleComponent::isOn)
        .field("interactable", &ToggleComponent::interactable)
        .field("onValueChanged", &ToggleComponent::onValueChanged)
        .field("boxColor", &ToggleComponent::boxColor)
        .field("checkColor", &ToggleComponent::checkColor)
        .field("checkmark", &ToggleComponent::checkmark)
        .optional();
    r.component<TextFieldComponent>("TextField")
        .field("text", &TextFieldComponent::text)
        .field("placeholder", &TextFieldComponent::placeholder)
        .field("fontSize", &TextFieldComponent::fontSize)
        .field("interactable", &TextFieldComponent::interactable)
        .field("onValueChanged", &TextFieldComponent::onValueChanged)
        .field("onEndEdit", &TextFieldComponent::onEndEdit)
        .field("boxColor", &TextFieldComponent::boxColor)
        .field("textColor", &TextFieldComponent::textColor);
    r.component<EventTriggerComponent>("EventTrigger")
        .field("onPointerDown", &EventTriggerComponent::onPointerDown)
        .field("onDrag", &EventTriggerComponent::onDrag)
        .field("onPointerUp", &EventTriggerComponent::onPointerUp)
        .field("onEndDrag", &EventTriggerComponent::onEndDrag);

    r.handleKind<CanvasComponent>(host::Canvas::kKind);
    r.handleKind<ImageComponent>(host::Image::kKind);
    r.handleKind<LabelComponent>(host::Label::kKind);
    r.handleKind<SliderComponent>(host::Slider::kKind);
    r.handleKind<ToggleComponent>(host::Toggle::kKind);
    r.handleKind<TextFieldComponent>(host::TextField::kKind);
    r.handleKind<EventTriggerComponent>(host::EventTrigger::kKind);
    // Graphic covers two unrelated registrations, images and labels, so it is matched by a
    // predicate instead of one component type.
    r.handleKind(host::Graphic::kKind, isGraphic);
    UiService* s = &svc;
    // The pointer is captured by value because s is a local of this function, while the registry
    // keeps the loader; the service must therefore live as long as the loader can be called. The
    // error string stays untouched, as loadSprite reports an unreadable file itself.
    r.resourceKind(host::Sprite::kKind,
                   [s](const std::filesystem::path& file, std::string&) { return s->loadSprite(file); });

    // The advert service and the web opener serve host::ads and host::app.
    engine.attachUserInterface(s);
    std::vector<std::string> allowed;
    std::error_code ec;
    // With ec, a missing config folder yields an empty range instead of an exception, and the
    // allowed list is then empty. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(engine.assets() / "config", ec)) {
        if (entry.path().extension() != ".yaml") continue;
        // The try sits inside the loop so that one broken file costs only its own addresses and
        // the rest are still read.
        try {
            collectAddresses(YAML::LoadFile(entry.path().string()), allowed);
        } catch (const YAML::Exception&) {
            // The file's owner reports its own syntax errors; it simply offers no address here.
        }
    }
    // Set once, after all files are read; a later edit to a config file does not change the list
    // from here.
    svc.web().setAllowed(std::move(allowed));
}

} // namespace engine
