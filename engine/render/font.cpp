/*
 * Bakes a TrueType file into one atlas texture and places text from it. Loading stores glyph
 * metrics in pixels at the baked size; measuring and layout decode UTF-8, look up those metrics
 * and scale them by the requested size over the baked size. Layout works in screen space with y
 * up, whereas the stored glyph offsets and atlas rows run downwards. It returns no quads until a
 * font is loaded.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace engine::render {

// Malformed input never fails the call: a bad or cut-off sequence yields U+FFFD and skips one
// byte, so decoding picks up again at the next valid character. The bytes E2 82 41 give two U+FFFD
// and then A.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Checking the whole sequence against the end here lets the loop below read its
        // continuation bytes without further bounds tests.
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((d >> 6) != 2) {
                ok = false;
                break;
            }
            // Continuation bytes add six bits apiece: C4 B1 starts as 4, then 4 * 64 + 49 = 305,
            // the dotless i.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Returns false with a message in error when the file cannot be opened, parsed or packed. Members
// are written only after the last of these checks, so a failed load leaves a previously loaded
// font usable.
bool Font::load(const std::string& path, float bakePixels, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "could not open the font " + path;
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "could not read the font " + path + ": not a TrueType font";
        return false;
    }
    const int size = 1024;
    std::vector<unsigned char> alpha(size_t(size) * size);
    stbtt_pack_context pack;
    // Stride 0 means rows are tightly packed, and the 1 is the pixel of padding between glyphs
    // that keeps filtering from picking up a neighbour.
    if (!stbtt_PackBegin(&pack, alpha.data(), size, size, 0, 1, nullptr)) {
        error = "could not bake the font " + path;
        return false;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    struct Range {
        int first, count;
    };
    // ASCII, Latin-1, Latin Extended-A (Turkish), and the dashes, quotes, bullet and ellipsis of
    // General Punctuation that the on-screen texts use.
    const Range ranges[] = {{32, 95}, {160, 96}, {256, 128}, {0x2010, 24}};
    size_t glyphCount = 0;
    for (const Range& r : ranges) glyphCount += size_t(r.count);
    // Sized in full before packing because the ranges below hold pointers into it; growing it
    // later would leave them dangling.
    std::vector<stbtt_packedchar> packed(glyphCount);
    std::vector<stbtt_pack_range> pr;
    size_t at = 0;
    for (const Range& r : ranges) {
        stbtt_pack_range p{};
        p.font_size = bakePixels;
        p.first_unicode_codepoint_in_range = r.first;
        p.num_chars = r.count;
        p.chardata_for_range = packed.data() + at;
        at += size_t(r.count);
        pr.push_back(p);
    }
    int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, pr.data(), int(pr.size()));
    // Ends the context before the result is tested, so its memory is released on failure too.
    stbtt_PackEnd(&pack);
    if (!ok) {
        error = "the font " + path + " did not fit its atlas";
        return false;
    }
    // A solid 4x4 block in the bottom-right corner, which the packer leaves empty at this size.
    for (int y = size - 4; y < size; ++y)
        for (int x = size - 4; x < size; ++x)
            alpha[size_t(y) * size + size_t(x)] = 255;
    // The block's middle, 1022 / 1024, is two texels from its edges, so a filtered sample there
    // reads only solid texels.
    whiteUv_ = {(size - 2.0f) / size, (size - 2.0f) / size};

    bakePixels_ = bakePixels;
    float scale = stbtt_ScaleForPixelHeight(&info, bakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = float(ascent) * scale;
    // Despite the name, this is the whole distance between baselines. Descent is negative below
    // the baseline, so subtracting it adds: 1500 - (-500) + 0 is 2000 font units before scaling.
    lineGap_ = float(ascent - descent + gap) * scale;

    glyphs_.clear();
    at = 0;
    for (const Range& r : ranges)
        for (int k = 0; k < r.count; ++k, ++at) {
            const stbtt_packedchar& p = packed[at];
            // Index 0 means the font lacks the character. Leaving it out of the table lets glyph()
            // substitute a question mark instead of the font's missing-glyph box. The loop header
            // advances at, so skipping keeps it in step with the packed data.
            if (!stbtt_FindGlyphIndex(&info, r.first + k)) continue;
            Glyph g;
            g.uvMin = {float(p.x0) / size, float(p.y0) / size};
            g.uvMax = {float(p.x1) / size, float(p.y1) / size};
            g.offset = {p.xoff, p.yoff};
            g.size = {float(p.x1 - p.x0), float(p.y1 - p.y0)};
            g.advance = p.xadvance;
            glyphs_[char32_t(r.first + k)] = g;
        }
    atlas_.width = size;
    atlas_.height = size;
    // Colour stays white throughout and only alpha carries the glyph shapes, so text can be tinted
    // by multiplying.
    atlas_.rgba.assign(size_t(size) * size * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i)
        atlas_.rgba[i * 4 + 3] = alpha[i];
    return true;
}

// U+FFFD is outside the baked ranges, so bytes that failed to decode also end up as a question
// mark. The result is null only if that is missing too, and the callers here then skip the
// character.
const Glyph* Font::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(U'?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

float Font::width(std::string_view text, float pixelSize) const {
    const float s = pixelSize / bakePixels_;
    float best = 0, line = 0;
    for (char32_t c : decodeUtf8(text)) {
        if (c == U'\n') {
            best = std::max(best, line);
            line = 0;
            continue;
        }
        if (const Glyph* g = glyph(c)) line += g->advance * s;
    }
    // The last line has no newline to close it, so it is compared here.
    return std::max(best, line);
}

// Lines break only at newlines; text is neither wrapped nor clipped to rect, which holds x, y,
// width and height from the bottom-left. Text wider than rect spills past the right edge when
// left-aligned, and past both sides when centred.
std::vector<GlyphQuad> Font::layout(std::string_view text, float pixelSize, glm::vec4 rect, TextAlign align,
                                    TextVAlign valign) const {
    std::vector<GlyphQuad> out;
    if (!loaded() || pixelSize <= 0) return out;
    const float s = pixelSize / bakePixels_;
    const float lh = lineGap_ * s;
    // Starts with one line, so empty text still has a block height.
    std::vector<std::vector<char32_t>> lines(1);
    for (char32_t c : decodeUtf8(text)) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    // The block is placed as a whole. In a rect 100 high at y 0, a block of 40 has its top at 100,
    // 40 or 70 for top, bottom and middle.
    const float block = lh * float(lines.size());
    // The top of the first line, in bottom-left screen space.
    float top = valign == TextVAlign::Top      ? rect.y + rect.w
                : valign == TextVAlign::Bottom ? rect.y + block
                                               : rect.y + rect.w / 2 + block / 2;
    for (size_t li = 0; li < lines.size(); ++li) {
        float w = 0;
        for (char32_t c : lines[li])
            if (const Glyph* g = glyph(c)) w += g->advance * s;
        float pen = align == TextAlign::Left    ? rect.x
                    : align == TextAlign::Right ? rect.x + rect.z - w
                                                : rect.x + (rect.z - w) / 2;
        // Starting the line and its baseline on whole pixels keeps the glyphs sharper; the
        // advances after that stay fractional, so rounding errors do not build up along the line.
        pen = std::round(pen);
        const float baseline = std::round(top - float(li) * lh - ascent_ * s);
        for (char32_t c : lines[li]) {
            const Glyph* g = glyph(c);
            if (!g) continue;
            // A space has no pixels, so it adds no quad but still moves the pen.
            if (g->size.x > 0 && g->size.y > 0) {
                GlyphQuad q;
                // Offsets run down from the baseline, hence the subtraction: offset -12 and height
                // 12 on baseline 50 cover y 50 to 62 at scale 1. The uvMin corner is the glyph's
                // top in the atlas while min is its bottom on screen, so v runs opposite to y.
                q.min = {pen + g->offset.x * s, baseline - (g->offset.y + g->size.y) * s};
                q.max = {pen + (g->offset.x + g->size.x) * s, baseline - g->offset.y * s};
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                out.push_back(q);
            }
            pen += g->advance * s;
        }
    }
    return out;
}

} // namespace engine::render
