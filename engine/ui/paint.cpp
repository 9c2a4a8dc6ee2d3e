/*
 * Cuts images into screen patches and sends them, along with text glyphs, to the renderer as
 * quads. nineSlice only computes patches; drawPatch emits one, and drawText lays out its glyphs
 * and passes each through drawPatch. Positions stay unturned until drawPatch runs every corner
 * through ElementPose::apply. Screen y grows upward while texture v grows downward, so a patch's
 * top edge carries its smaller v.
 */
#include "engine/ui/paint.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::vector<Patch> nineSlice(const Rect& rect, glm::vec2 spriteSize, glm::vec4 border, float scale) {
    if (border == glm::vec4(0) || spriteSize.x <= 0 || spriteSize.y <= 0)
        return {{rect.min(), rect.max(), {0, 0}, {1, 1}}};
    // Screen widths of the borders, shrunk together when they do not fit.
    float l = border.x * scale, b = border.y * scale, r = border.z * scale, t = border.w * scale;
    // Each axis shrinks on its own: borders of 10 and 30 in a width of 20 give k = 0.5, so 5 and
    // 15, leaving no middle column. The second test keeps the division from meeting zero.
    if (l + r > rect.width && l + r > 0) {
        const float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        const float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
    // Texture u runs left to right; v runs top to bottom of the picture.
    const float us[4] = {0, border.x / spriteSize.x, 1 - border.z / spriteSize.x, 1};
    // Listed from the bottom edge up to match ys: a 32 px sprite with 8 px borders gives 1, 0.75,
    // 0.25, 0.
    const float vs[4] = {1, 1 - border.y / spriteSize.y, border.w / spriteSize.y, 0};
    std::vector<Patch> out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Empty columns and rows are dropped, so a patch's index tells its place only when all
            // nine remain.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}});
        }
    return out;
}

glm::vec2 ElementPose::apply(glm::vec2 p) const {
    // Scaling comes before the turn, so it acts along the element's own axes.
    glm::vec2 d = (p - pivot) * scale;
    if (degrees == 0) return pivot + d;
    const float a = degrees * 0.017453292519943295f;
    const float c = std::cos(a), s = std::sin(a);
    return pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

void drawPatch(render::Renderer& r, render::TextureId texture, const Patch& p, glm::vec4 colour,
               const ElementPose& pose) {
    // Corners run top-left, top-right, bottom-right, bottom-left, as seen before the turn.
    render::UiVertex v[4] = {
        {pose.apply({p.min.x, p.max.y}), {p.uvMin.x, p.uvMin.y}, colour},
        {pose.apply({p.max.x, p.max.y}), {p.uvMax.x, p.uvMin.y}, colour},
        {pose.apply({p.max.x, p.min.y}), {p.uvMax.x, p.uvMax.y}, colour},
        {pose.apply({p.min.x, p.min.y}), {p.uvMin.x, p.uvMax.y}, colour},
    };
    r.uiQuad(texture, v);
}

void drawText(render::Renderer& r, render::TextureId atlas, const render::Font& font, std::string_view text,
              float pixelSize, const Rect& rect, render::TextAlign align, render::TextVAlign valign,
              glm::vec4 colour, const ElementPose& pose) {
    for (const render::GlyphQuad& q :
         font.layout(text, pixelSize, {rect.x, rect.y, rect.width, rect.height}, align, valign))
        drawPatch(r, atlas, {q.min, q.max, q.uvMin, q.uvMax}, colour, pose);
}

} // namespace engine::ui
