// Pictures on the CPU: decoded PNG files, generated placeholders, and PNG writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top to bottom, 4 bytes a pixel
    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t pixel(int x, int y) const; // 0xRRGGBBAA, rows counted from the top
};

// Decodes a PNG (or any format stb_image knows). On failure returns false and a message that
// names the file and the reason.
bool loadImage(const std::string& path, Image& out, std::string& error);
// The picture shown in place of one that could not be loaded: a magenta square.
Image placeholderImage(int size = 16);
Image solidImage(int width, int height, uint32_t rgba);
// Writes rows top to bottom as a PNG.
bool writePng(const std::string& path, const Image& image, std::string& error);

} // namespace engine::render
