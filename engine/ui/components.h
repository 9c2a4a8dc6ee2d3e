// The UI's scene components. A canvas is the root of a tree of elements; each element has a
// rect transform (anchors, pivot, size and offsets in units of a 960-pixel-wide screen) and may
// carry an image, a text label, a button, a slider, a toggle, a text field or an event trigger.
// On a screen-space canvas an element's world position is its pivot's screen position.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/bindings.h"
#include "engine/ui/layout.h"
#include "host/component.h"
#include "host/services.h"
#include "host/types.h"
#include "host/ui.h"

namespace engine::ui {

class CanvasComponent : public host::Component {
  public:
    int sortOrder = 0; // canvases draw in rising order; the highest takes pointer events first
    float referenceWidth = kReferenceWidth;
    void onCreated() override;
};

class RectTransformComponent : public host::Component {
  public:
    host::Vec2 anchorMin{0.5f, 0.5f};
    host::Vec2 anchorMax{0.5f, 0.5f};
    host::Vec2 pivot{0.5f, 0.5f};
    host::Vec2 position{0, 0}; // the pivot's offset from its anchors, reference pixels
    host::Vec2 size{100, 100}; // added to the anchors' span, reference pixels

    void onCreated() override;
    RectLayout layout() const;
    // Placed by the UI: the element's size on screen, in pixels, before its turn and scale.
    glm::vec2 pixelSize{0};
};

class ImageComponent : public host::Component {
  public:
    host::Sprite sprite; // none: a plain rectangle in the colour
    host::Rgba color{1, 1, 1, 1};
    bool raycastTarget = true; // takes pointer events for the element
    host::Vec2 borderX{0, 0};  // nine-slice borders in sprite pixels: left, right
    host::Vec2 borderY{0, 0};  // bottom, top
    void onCreated() override;
};

class LabelComponent : public host::Component {
  public:
    // A key of the string table ("menu.settings"): the label then shows that text in the
    // player's language, and again in the new one whenever the language changes. `text` is
    // for what needs no translation (a number, a name).
    std::string key;
    std::string text;
    float fontSize = 24; // reference pixels
    host::Rgba color{0.1f, 0.1f, 0.12f, 1};
    std::string align = "center";         // left, center, right
    std::string verticalAlign = "middle"; // top, middle, bottom
    bool raycastTarget = false;
    void onCreated() override;
};

class ButtonComponent : public host::Component {
  public:
    std::vector<host::OperationBinding> onClick; // bindings, see engine/scene/binding.h
    bool interactable = true;
    host::Rgba pressedTint{0.78f, 0.78f, 0.78f, 1}; // multiplies the image while held
    void onCreated() override;
    void click();
    std::vector<Binding> bound;
    bool held = false;
};

class SliderComponent : public host::Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<host::OperationBinding> onValueChanged;
    host::Rgba trackColor{0.25f, 0.27f, 0.3f, 0.9f};
    host::Rgba fillColor{0.28f, 0.62f, 0.95f, 1};
    host::Rgba handleColor{0.97f, 0.97f, 0.97f, 1};

    void onCreated() override;
    // Clamps to the range (and whole numbers, if asked); notifies only when the value changes.
    void setValue(float v);
    float normalised() const;
    std::vector<Binding> bound;
    std::vector<std::function<void(float)>> listeners;
};

class ToggleComponent : public host::Component {
  public:
    bool isOn = true;
    bool interactable = true;
    std::vector<host::OperationBinding> onValueChanged;
    host::Rgba boxColor{0.95f, 0.95f, 0.95f, 1};
    host::Rgba checkColor{0.15f, 0.55f, 0.25f, 1};
    host::Object checkmark; // optional: shown while on, hidden while off

    void onCreated() override;
    void setIsOn(bool on);
    std::vector<Binding> bound;
};

class TextFieldComponent : public host::Component {
  public:
    std::string text;
    std::string placeholder = "...";
    float fontSize = 22;
    bool interactable = true;
    std::vector<host::OperationBinding> onValueChanged;
    std::vector<host::OperationBinding> onEndEdit;
    host::Rgba boxColor{1, 1, 1, 0.95f};
    host::Rgba textColor{0.1f, 0.1f, 0.12f, 1};

    void onCreated() override;
    void setText(std::string t);
    void endEdit();
    std::vector<Binding> boundChanged, boundEnd;
    bool focused = false;
};

// Pointer events of its element, each kind with its list of entries. Scene files bind
// operations per kind; code adds callbacks through host::EventTrigger.
class EventTriggerComponent : public host::Component {
  public:
    std::vector<host::OperationBinding> onPointerDown, onDrag, onPointerUp, onEndDrag;

    void onCreated() override;
    struct Entry {
        host::PointerEventKind kind;
        std::vector<std::function<void(const host::PointerEvent&)>> callbacks;
    };
    std::vector<Entry> entries;
    std::vector<Binding> boundDown, boundDrag, boundUp, boundEnd;
    void fire(host::PointerEventKind kind, const host::PointerEvent& e);
};

} // namespace engine::ui
