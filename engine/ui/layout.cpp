/*
 * Turns anchored layouts into screen rectangles and tests points against them, without keeping any
 * state. The factor from canvasScale feeds place and positionForPivot, which share the same anchor
 * arithmetic and must change together to stay inverses.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float canvasScale(int screenWidth, int screenHeight, float referenceWidth) {
    if (screenWidth <= 0 || referenceWidth <= 0) return 1.0f;
    const float byWidth = float(screenWidth) / referenceWidth;
    if (screenHeight <= 0) return byWidth;
    // The smaller factor wins: 2340 x 1080 at width 960 gives min(2.4375, 1080 / 540) = 2.
    return std::min(byWidth, float(screenHeight) / (referenceWidth * 9.0f / 16.0f));
}

Placement place(const RectLayout& l, const Rect& parent, float scale) {
    const glm::vec2 pmin = parent.min(), psize{parent.width, parent.height};
    const glm::vec2 amin = pmin + l.anchorMin * psize, amax = pmin + l.anchorMax * psize;
    // Equal anchors leave only the scaled size; anchors 0 to 1 with size -20 at scale 2 make a
    // 1920-pixel parent's child 1880 wide.
    const glm::vec2 size = (amax - amin) + l.size * scale;
    const glm::vec2 pivot = amin + (amax - amin) * l.pivot + l.position * scale;
    const glm::vec2 corner = pivot - size * l.pivot;
    return {{corner.x, corner.y, size.x, size.y}, pivot};
}

glm::vec2 positionForPivot(const RectLayout& l, const Rect& parent, float scale, glm::vec2 pivotOnScreen) {
    const glm::vec2 pmin = parent.min(), psize{parent.width, parent.height};
    const glm::vec2 amin = pmin + l.anchorMin * psize, amax = pmin + l.anchorMax * psize;
    const glm::vec2 anchorPoint = amin + (amax - amin) * l.pivot;
    return scale != 0 ? (pivotOnScreen - anchorPoint) / scale : glm::vec2(0);
}

bool containsTransformed(const Rect& rect, glm::vec2 pivot, float degrees, glm::vec2 scale, glm::vec2 point) {
    // A zero scale leaves nothing to hit and could not be divided by below.
    if (scale.x == 0 || scale.y == 0) return false;
    // Take the point into the element's own frame: undo the turn, then the scale.
    const float a = -degrees * 0.017453292519943295f;
    const glm::vec2 d = point - pivot;
    glm::vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    local /= scale;
    return rect.contains(pivot + local);
}

} // namespace engine::ui
