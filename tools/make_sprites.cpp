// Writes the UI pictures the showcase and the menus share, drawn here so that none has to be
// fetched:
//   panel.png  a white rounded panel with a soft rim, for nine-slice buttons and panels
//              (borders of 16 pixels on every side)
//   frame.png  a rounded frame with a clear middle, to border a minimap or a picture (nine-slice,
//              borders of 16 pixels)
//   badge.png  the game's round badge: a yellow disc with a dark ring and a bucket tooth
// Usage: gw_make_sprites [output folder]   (default: assets/sprites)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/image.h"

namespace {

using engine::render::Image;

void put(Image& img, int x, int y, float r, float g, float b, float a) {
    uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    p[0] = uint8_t(std::clamp(r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(b, 0.0f, 1.0f) * 255);
    p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
}

// Distance from a point to a rounded rectangle's edge (negative inside).
float roundedBox(float x, float y, float hw, float hh, float r) {
    float qx = std::fabs(x) - hw + r, qy = std::fabs(y) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

struct Pixel {
    float r, g, b, a;
};

// An n-by-n picture whose pixel at column x, row y is `pixel(x, y)`.
template <class Paint> Image paint(int n, Paint pixel) {
    Image img = engine::render::solidImage(n, n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Pixel p = pixel(x, y);
            put(img, x, y, p.r, p.g, p.b, p.a);
        }
    return img;
}

// The distance from the middle of pixel (x, y) to the edge of the rounded square the panel and
// the frame are cut from (negative inside).
float edgeOfTile(int n, int x, int y) {
    return roundedBox(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f, n / 2.0f - 1, n / 2.0f - 1, 12);
}

Image panel() {
    const int n = 48;
    return paint(n, [&](int x, int y) {
        float d = edgeOfTile(n, x, y);
        float a = std::clamp(0.5f - d, 0.0f, 1.0f);
        // A slightly darker rim and a lighter top give the panel some body under any tint.
        float rim = std::clamp(1.0f + d / 3.0f, 0.0f, 1.0f);
        float shade = 1.0f - 0.18f * rim - 0.08f * (float(y) / n);
        return Pixel{shade, shade, shade, a};
    });
}

Image frame() {
    const int n = 48;
    return paint(n, [&](int x, int y) {
        float d = edgeOfTile(n, x, y);
        // A band 5 pixels wide just inside the edge.
        float a = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(d + 5.5f, 0.0f, 1.0f);
        return Pixel{1, 1, 1, a};
    });
}

Image badge() {
    const int n = 128;
    return paint(n, [&](int x, int y) {
        float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(n / 2.0f - 1 - r, 0.0f, 1.0f);
        float cr = 0.97f, cg = 0.72f, cb = 0.12f;
        if (r > n / 2.0f - 10) cr = cg = cb = 0.16f; // the ring
        // A bucket tooth: a trapezoid pointing down from the middle.
        float t = (dy + 30) / 60;
        if (t >= 0 && t <= 1 && std::fabs(dx) < 26 - 14 * t) cr = 0.2f, cg = 0.2f, cb = 0.22f;
        return Pixel{cr, cg, cb, a};
    });
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sprites";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Out {
        const char* name;
        Image image;
    };
    const Out outs[] = {{"panel.png", panel()}, {"frame.png", frame()}, {"badge.png", badge()}};
    for (const Out& o : outs) {
        std::string error;
        const std::string path = (dir / o.name).string();
        if (!engine::render::writePng(path, o.image, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %dx%d\n", path.c_str(), o.image.width, o.image.height);
    }
    return 0;
}
