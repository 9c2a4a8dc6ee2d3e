// Rectangle layout of the UI: anchors, pivot, size and offsets, in the units of a reference
// screen 960 pixels wide, turned into screen pixels (bottom-left origin) for the actual screen.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

// The width every canvas is authored for.
inline constexpr float kReferenceWidth = 960.0f;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // screen pixels, (x, y) the bottom-left corner
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 centre() const { return {x + width / 2, y + height / 2}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

struct RectLayout {
    glm::vec2 anchorMin{0.5f, 0.5f}; // fractions of the parent's rectangle
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f}; // fraction of the element's own rectangle
    glm::vec2 position{0, 0};    // the pivot's offset from its anchor point, reference pixels
    glm::vec2 size{100, 100};    // added to the anchors' span, reference pixels
};

struct Placement {
    Rect rect;       // screen pixels, before any rotation or scale of the element
    glm::vec2 pivot; // the pivot point in screen pixels
};

// The factor from reference pixels to screen pixels. A canvas is authored on a 16:9 reference
// (960 x 540 at the default width); the whole reference fits on every screen, so a layout made
// for 16:9 keeps its elements apart on a wider phone (2340 x 1080 scales by the height, and the
// extra width goes between the screen's edges) and on a 4:3 tablet (which scales by the width,
// with room to spare above and below).
float canvasScale(int screenWidth, int screenHeight, float referenceWidth = kReferenceWidth);

// Places an element inside its parent's rectangle (screen pixels) at the given canvas scale.
Placement place(const RectLayout& layout, const Rect& parent, float scale);

// The inverse for the pivot: the `position` that puts the pivot at a screen point.
glm::vec2 positionForPivot(const RectLayout& layout, const Rect& parent, float scale,
                           glm::vec2 pivotOnScreen);

// Whether a screen point lies inside a rectangle turned by `degrees` (anticlockwise on screen)
// and scaled by `scale` about `pivot`.
bool containsTransformed(const Rect& rect, glm::vec2 pivot, float degrees, glm::vec2 scale, glm::vec2 point);

} // namespace engine::ui
