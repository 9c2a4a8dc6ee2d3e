// Text: a glyph atlas baked from a TrueType font with stb_truetype, and the layout of a string
// into quads. Works without a GPU; the renderer uploads the atlas once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/image.h"

namespace engine::render {

// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD and decoding goes on.
std::vector<char32_t> decodeUtf8(std::string_view text);

struct Glyph {
    glm::vec2 uvMin{0}, uvMax{0}; // in the atlas, v down
    glm::vec2 offset{0};          // from the pen to the quad's top-left, pixels at bake size, y down
    glm::vec2 size{0};            // quad size in pixels at bake size
    float advance = 0;
};

struct GlyphQuad {
    glm::vec2 min, max;     // screen pixels, bottom-left origin
    glm::vec2 uvMin, uvMax; // uvMin at the quad's top-left
};

enum class TextAlign { Left, Centre, Right };
enum class TextVAlign { Top, Middle, Bottom };

class Font {
  public:
    // Bakes the printable ASCII, Latin-1 and Latin Extended-A letters (which hold ç ğ ı İ ş ö ü)
    // at `bakePixels`. On failure returns false and a message naming the file.
    bool load(const std::string& path, float bakePixels, std::string& error);
    bool loaded() const { return !atlas_.empty(); }

    const Image& atlas() const { return atlas_; }
    // A fully covered texel of the atlas, for solid quads that share the text's texture.
    glm::vec2 whiteUv() const { return whiteUv_; }
    const Glyph* glyph(char32_t c) const;
    bool has(char32_t c) const { return glyphs_.count(c) != 0; }

    float lineHeight(float pixelSize) const { return lineGap_ * pixelSize / bakePixels_; }
    float width(std::string_view text, float pixelSize) const; // of the widest line

    // Lays out `text` (lines split at '\n') inside the rectangle (x, y, w, h) in screen pixels,
    // bottom-left origin. Characters the font lacks show as '?'.
    std::vector<GlyphQuad> layout(std::string_view text, float pixelSize, glm::vec4 rect, TextAlign align,
                                  TextVAlign valign) const;

  private:
    Image atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float bakePixels_ = 32;
    float ascent_ = 0, lineGap_ = 0;
    glm::vec2 whiteUv_{0};
};

} // namespace engine::render
