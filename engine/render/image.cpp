#include "engine/render/image.h"

#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine::render {

uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool loadImage(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = "could not load the picture " + path + ": " + (reason ? reason : "unknown error");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

Image solidImage(int width, int height, uint32_t rgba) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = uint8_t(rgba >> 24);
        img.rgba[i + 1] = uint8_t(rgba >> 16);
        img.rgba[i + 2] = uint8_t(rgba >> 8);
        img.rgba[i + 3] = uint8_t(rgba);
    }
    return img;
}

Image placeholderImage(int size) {
    return solidImage(size, size, 0xff00ffffu);
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
    if (image.empty() ||
        !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "could not write the picture " + path;
        return false;
    }
    return true;
}

} // namespace engine::render
