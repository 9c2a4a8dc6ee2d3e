#include "engine/render/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if GW_HAVE_ZLIB
#include <zlib.h>
#endif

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

namespace {

#if GW_HAVE_ZLIB
// The filtered rows as one zlib stream, deflated at the fastest level in pieces of whole rows
// side by side on the machine's cores: each piece is a raw deflate stream ending on a byte
// boundary (a sync flush; only the last one finishes), so the pieces joined are one stream, with
// the checksums of the pieces combined. A frame is deflated in a few milliseconds.
bool deflateInPieces(const std::vector<uint8_t>& data, size_t rowBytes, std::vector<uint8_t>& out) {
    const size_t rows = data.size() / rowBytes;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t pieces = std::clamp<size_t>(data.size() / (256 * 1024), 1, std::min<size_t>(cores, 8));
    struct Piece {
        const uint8_t* at = nullptr;
        size_t size = 0;
        std::vector<uint8_t> packed;
        uLong adler = 1;
        bool ok = false;
    };
    std::vector<Piece> parts(pieces);
    for (size_t i = 0; i < pieces; ++i) {
        const size_t from = rows * i / pieces, to = rows * (i + 1) / pieces;
        parts[i].at = data.data() + from * rowBytes;
        parts[i].size = (to - from) * rowBytes;
    }
    auto pack = [&parts, pieces](size_t i) {
        Piece& p = parts[i];
        z_stream z{};
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        p.packed.resize(deflateBound(&z, uLong(p.size)) + 16);
        z.next_in = const_cast<Bytef*>(p.at);
        z.avail_in = uInt(p.size);
        z.next_out = p.packed.data();
        z.avail_out = uInt(p.packed.size());
        const bool last = i + 1 == pieces;
        const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        p.ok = last ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0);
        p.packed.resize(z.total_out);
        deflateEnd(&z);
        p.adler = adler32(1, p.at, uInt(p.size));
    };
    std::vector<std::thread> workers;
    for (size_t i = 1; i < pieces; ++i)
        workers.emplace_back(pack, i);
    pack(0);
    for (std::thread& w : workers)
        w.join();

    out = {0x78, 0x01}; // zlib: deflate with a 32 KB window, fastest level
    uLong adler = 1;
    for (const Piece& p : parts) {
        if (!p.ok) return false;
        out.insert(out.end(), p.packed.begin(), p.packed.end());
        adler = adler32_combine(adler, p.adler, z_off_t(p.size));
    }
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(adler >> s));
    return true;
}

// A PNG of 8-bit RGBA rows, each row filtered against the one above it ("up": the UI's flat
// panels and the sky's gradients become runs of zeros) and compressed at zlib's fastest level.
// A 1280x720 frame takes a few milliseconds, where stb's encoder took tens.
bool encodePng(const Image& image, std::vector<uint8_t>& out) {
    const size_t row = size_t(image.width) * 4;
    std::vector<uint8_t> filtered((row + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        uint8_t* to = &filtered[size_t(y) * (row + 1)];
        const uint8_t* at = &image.rgba[size_t(y) * row];
        if (y == 0) {
            to[0] = 0; // none
            std::memcpy(to + 1, at, row);
            continue;
        }
        to[0] = 2; // up
        const uint8_t* above = at - row;
        for (size_t i = 0; i < row; ++i)
            to[1 + i] = uint8_t(at[i] - above[i]);
    }
    std::vector<uint8_t> packed;
    if (!deflateInPieces(filtered, row + 1, packed)) return false;

    auto be32 = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(uint8_t(v >> s));
    };
    auto chunk = [&](const char* type, const uint8_t* data, size_t size) {
        be32(uint32_t(size));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        if (size) out.insert(out.end(), data, data + size);
        be32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    };
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    out.assign(signature, signature + 8);
    uint8_t header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(image.width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(image.height) >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    header[10] = 0; // deflate
    header[11] = 0; // the standard filters
    header[12] = 0; // not interlaced
    chunk("IHDR", header, sizeof header);
    chunk("IDAT", packed.data(), packed.size());
    chunk("IEND", nullptr, 0);
    return true;
}
#else
// Without zlib (a platform that lacks it), stb's encoder at its fastest: its lowest hash depth
// and one filter for every row instead of trying all five.
bool encodePng(const Image& image, std::vector<uint8_t>& out) {
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 0;
    return stbi_write_png_to_func(
               [](void* context, void* data, int size) {
                   auto* o = static_cast<std::vector<uint8_t>*>(context);
                   o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
               },
               &out, image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}
#endif

} // namespace

bool writePng(const std::string& path, const Image& image, std::string& error) {
    std::vector<uint8_t> png;
    if (image.empty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4 ||
        !encodePng(image, png)) {
        error = "could not write the picture " + path;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    const bool closed = f && std::fclose(f) == 0;
    if (!written || !closed) {
        error = "could not write the picture " + path;
        return false;
    }
    return true;
}

} // namespace engine::render
