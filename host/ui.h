// What the game sees of the user interface: canvases, images and sprites, text labels, sliders,
// toggles, text fields, buttons (bound in scene files) and event triggers with pointer events.
// Served by engine/ui. Empty handles behave as host/handle.h says.
//
// On a screen-space canvas a UI element's world position (its transform's position) is its
// screen position in pixels, origin at the bottom-left corner.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/handle.h"
#include "host/object.h"
#include "host/render.h"
#include "host/types.h"

namespace host {

// A picture loaded from a PNG under assets (a resource field in a scene file).
struct Sprite : ResourceHandle<Sprite> {
    static constexpr const char* kKind = "Sprite";
    bool empty() const { return id.unset(); }
};

struct Canvas : ComponentHandle<Canvas> {
    static constexpr const char* kKind = "Canvas";
    bool empty() const;
    Object object() const;
    bool enabled() const;
    // A disabled canvas draws nothing and takes no pointer events.
    void setEnabled(bool on) const;
    // What the player sees: enabled, on an object active in the scene. A heads-up canvas has two
    // writers, each of its own flag: the panels that cover the HUD (finish, crash, pause, game
    // end) enable and disable the canvas, and the vehicle camera keeps only the followed
    // vehicle's HUD object active.
    bool shown() const;
};

struct Image : ComponentHandle<Image> {
    static constexpr const char* kKind = "Image";
    bool empty() const;
    Object object() const;
    Sprite sprite() const;
    void setSprite(Sprite s) const;
    Rgba color() const;
    void setColor(Rgba c) const;
};

struct Label : ComponentHandle<Label> {
    static constexpr const char* kKind = "Label";
    bool empty() const;
    Object object() const;
    const std::string& text() const;
    void setText(std::string_view t) const;
    // Shows the string table's text under `key` in the player's language, now and after a
    // change of language (as a label whose scene names the key does).
    void setKey(std::string_view key) const;
};

struct Slider : ComponentHandle<Slider> {
    static constexpr const char* kKind = "Slider";
    bool empty() const;
    Object object() const;
    float value() const;
    // Clamped to the slider's range; the slider's change notification runs only when the value
    // actually changes.
    void setValue(float v) const;
    float minValue() const;
    float maxValue() const;
    bool interactable() const;
    void setInteractable(bool on) const;
};

struct Toggle : ComponentHandle<Toggle> {
    static constexpr const char* kKind = "Toggle";
    bool empty() const;
    Object object() const;
    bool isOn() const;
    void setIsOn(bool on) const;
};

struct TextField : ComponentHandle<TextField> {
    static constexpr const char* kKind = "TextField";
    bool empty() const;
    Object object() const;
    const std::string& text() const;
    void setText(std::string_view t) const;
};

// Any visible UI element a control can be drawn by: an image or a text label.
struct Graphic : ComponentHandle<Graphic> {
    static constexpr const char* kKind = "Graphic";
    bool empty() const;
    Object object() const;
    Transform transform() const;
};

enum class PointerEventKind { Down, Drag, Up, EndDrag };

struct PointerEvent {
    Vec2 position;      // the pointer's current screen position
    Vec2 pressPosition; // where it went down
    Vec2 delta;         // movement since the last event
    int pointerId = 0;  // 0 the mouse, 1 and up the fingers
    Camera pressCamera; // the camera that registered the press (empty on a screen-space canvas)
};

// The event-trigger component of a UI element: a list of entries, each an event kind with its
// callbacks. Only the element that was pressed receives that pointer's drag and release.
struct EventTrigger : ComponentHandle<EventTrigger> {
    static constexpr const char* kKind = "EventTrigger";
    bool empty() const;
    Object object() const;
    // Appends a new entry of that kind holding this one callback; entries already on the list
    // stay and keep working.
    void add(PointerEventKind kind, std::function<void(const PointerEvent&)> callback) const;
    int entryCount() const;
};

namespace ui {
// The object's event trigger; with addIfMissing a new one is added when it has none.
EventTrigger eventTriggerOf(Object o, bool addIfMissing = false);
Canvas canvasOf(Object o);
Image imageOf(Object o);
Label labelOf(Object o);
Slider sliderOf(Object o);
Toggle toggleOf(Object o);
TextField textFieldOf(Object o);
// The screen point of a world position seen by `camera`; an empty camera means the screen-space
// canvas, where the two are the same.
Vec2 worldToScreenPoint(Camera camera, Vec3 world);
} // namespace ui

} // namespace host
