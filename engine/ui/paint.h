// Turning UI elements into the renderer's 2D quads: plain and nine-slice images, text, and the
// element's turn and scale about its pivot.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/ui/layout.h"

namespace engine::ui {

struct Patch {
    glm::vec2 min, max;     // screen pixels, before the element's turn
    glm::vec2 uvMin, uvMax; // uvMin belongs to the patch's top-left corner
};

// The nine patches of a sprite with borders (left, bottom, right, top, in sprite pixels) laid
// over `rect`: corners keep their size (times `scale`), edges stretch one way, the middle both.
// Borders wider than the rectangle shrink in proportion. Without borders, one patch.
std::vector<Patch> nineSlice(const Rect& rect, glm::vec2 spriteSize, glm::vec4 border, float scale);

// The element's turn (degrees, anticlockwise on screen) and scale about its pivot.
struct ElementPose {
    glm::vec2 pivot{0};
    float degrees = 0;
    glm::vec2 scale{1, 1};
    glm::vec2 apply(glm::vec2 p) const;
};

void drawPatch(render::Renderer& r, render::TextureId texture, const Patch& p, glm::vec4 colour,
               const ElementPose& pose);
void drawText(render::Renderer& r, render::TextureId atlas, const render::Font& font, std::string_view text,
              float pixelSize, const Rect& rect, render::TextAlign align, render::TextVAlign valign,
              glm::vec4 colour, const ElementPose& pose);

} // namespace engine::ui
