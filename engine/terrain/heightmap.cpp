/*
 * Builds a square grid of heights from a flat value, a picture or layered noise, and can then
 * press a road into any such grid. The noise runs from hash() through lattice() and valueNoise()
 * up to generateHills(), which stretches the summed layers over the allowed range once the whole
 * map is known. carveRoad() works on a finished map: it reads the land along the line through
 * sample(), smooths that profile, then blends nearby samples towards it. The functions share no
 * state, so the same input gives the same grid.
 */
#include "engine/terrain/heightmap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <stb/stb_image.h>

namespace engine::terrain {

// Indices past the rim answer the nearest edge sample. The grid must hold at least one sample,
// since std::clamp needs its upper bound not to fall below its lower one; sample() tests empty()
// first for this reason.
float Heightmap::at(int x, int z) const {
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights[size_t(z) * size_t(resolution) + size_t(x)];
}

float Heightmap::sample(float u, float v) const {
    if (empty()) return 0;
    const float n = float(resolution - 1);
    const float fx = std::clamp(u, 0.0f, 1.0f) * n, fz = std::clamp(v, 0.0f, 1.0f) * n;
    // The cell index stops at resolution - 2 so that x + 1 and z + 1 are still real samples. With
    // 257 samples, u = 1 gives fx = 256, x = 255 and tx = 1, which lands on the last sample.
    const int x = std::min(int(fx), resolution - 2), z = std::min(int(fz), resolution - 2);
    const float tx = fx - float(x), tz = fz - float(z);
    const float a = at(x, z) + (at(x + 1, z) - at(x, z)) * tx;
    const float b = at(x, z + 1) + (at(x + 1, z + 1) - at(x, z + 1)) * tx;
    return a + (b - a) * tz;
}

Heightmap flatHeightmap(int resolution, float height) {
    Heightmap m;
    // Two samples per side is the least that makes a cell; it also keeps the divisions by n - 1 in
    // generateHills() away from zero.
    m.resolution = std::max(2, resolution);
    m.heights.assign(size_t(m.resolution) * size_t(m.resolution), height);
    return m;
}

bool loadHeightmap(const std::string& path, Heightmap& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "heightmap '" + path + "' was not found";
        return false;
    }
    // The 16-bit test also fails for files that are no picture at all, so stbi_info() is asked
    // afterwards to tell the two cases apart in the message.
    if (!stbi_is_16_bit(path.c_str())) {
        int w = 0, h = 0, c = 0;
        error = stbi_info(path.c_str(), &w, &h, &c)
                    ? "heightmap '" + path + "' is not a 16-bit greyscale PNG (it has 8 bits a channel)"
                    : "heightmap '" + path + "' could not be read as a picture";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_us* data = stbi_load_16(path.c_str(), &w, &h, &channels, 1);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = "heightmap '" + path + "' could not be read: " + (reason ? reason : "unknown reason");
        return false;
    }
    // The pixels belong to stb and must be freed on this path too. `out` is first written after
    // this check, so a failed load leaves the caller's map as it was.
    if (w != h || w < 2) {
        stbi_image_free(data);
        error = "heightmap '" + path + "' is not square (" + std::to_string(w) + " × " + std::to_string(h) +
                " pixels)";
        return false;
    }
    out.resolution = w;
    out.heights.resize(size_t(w) * size_t(h));
    // Picture rows run top to bottom; the map's rows run along +z from the terrain's corner, so
    // the bottom row of the picture is the row nearest the corner.
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
            out.heights[size_t(z) * size_t(w) + size_t(x)] =
                float(data[size_t(h - 1 - z) * size_t(w) + size_t(x)]) / 65535.0f;
    stbi_image_free(data);
    return true;
}

namespace {

// Unsigned arithmetic wraps by definition, so the mix gives the same bits on every platform, and
// negative coordinates cast to uint32_t are valid input.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float lattice(int x, int y, uint32_t seed) {
    return float(hash(uint32_t(x), uint32_t(y), seed) & 0xffffu) / 65535.0f;
}

// Eases t from 0 to 1 with no slope at either end, so neighbouring noise cells meet without a
// crease. For example 0.25 becomes 0.0625 * 2.5 = 0.156. Expects t within 0..1.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise in 0..1 on a lattice of unit cells.
float valueNoise(float x, float y, uint32_t seed) {
    // floor() rather than a plain cast, which would round negative coordinates towards zero and
    // push the fraction out of 0..1.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float tx = smooth(x - float(ix)), ty = smooth(y - float(iy));
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

} // namespace

Heightmap generateHills(const HillSettings& s) {
    Heightmap m = flatHeightmap(s.resolution);
    const int n = m.resolution;
    const int octaves = std::clamp(s.octaves, 1, 12);
    const float hill = std::max(s.hillSize, 1e-3f);
    float lo = 1e9f, hi = -1e9f;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / float(n - 1), v = float(z) / float(n - 1);
            // A hill size of 0.25 starts at frequency 4, so four lattice cells span the map; the
            // next layers have 8, 16 and so on.
            float sum = 0, amp = 1, freq = 1 / hill, norm = 0;
            for (int o = 0; o < octaves; ++o) {
                // Each layer shifts the seed to get its own lattice. With one shared seed all
                // layers would have the same value at the map's corner (0, 0), where their lattice
                // points coincide.
                sum += valueNoise(u * freq, v * freq, s.seed + uint32_t(o) * 101u) * amp;
                norm += amp;
                amp *= s.roughness;
                freq *= 2;
            }
            const float h = sum / norm;
            m.heights[size_t(z) * size_t(n) + size_t(x)] = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    // Stretch the noise over the height range above the base, then lift the rim.
    const float span = std::max(hi - lo, 1e-6f);
    // A second pass, because lo and hi are only final once every sample has been made. With
    // baseHeight 0.1 and edgeRise 0.3 the noise covers 0.1 to 0.7, leaving the last 0.3 for the
    // rim.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / float(n - 1), v = float(z) / float(n - 1);
            const float edge = std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2; // 0 centre, 1 rim
            // The rise begins at edge = 0.75, which is u = 0.125 or 0.875: the outer eighth of the
            // map along each side.
            const float rim = smooth(std::clamp((edge - 0.75f) / 0.25f, 0.0f, 1.0f)) * s.edgeRise;
            float& h = m.heights[size_t(z) * size_t(n) + size_t(x)];
            const float t = (h - lo) / span;
            h = std::clamp(s.baseHeight + t * (1 - s.baseHeight - s.edgeRise) + rim, 0.0f, 1.0f);
        }
    return m;
}

std::vector<float> carveRoad(Heightmap& map, const std::vector<host::Vec2>& points, float width,
                             float shoulder) {
    const int n = map.resolution;
    std::vector<float> road(size_t(n) * size_t(n), 0.0f);
    // Fewer than two points make no line: the map stays untouched and the mask is all zeros.
    if (points.size() < 2 || map.empty()) return road;

    // The road's height profile: the land's height every few metres along the line, averaged
    // over a long window so the road climbs hills gently instead of following every bump.
    std::vector<float> lengthAt{0};
    for (size_t i = 1; i < points.size(); ++i)
        lengthAt.push_back(lengthAt.back() + (points[i] - points[i - 1]).length());
    const float total = std::max(lengthAt.back(), 1e-6f);
    const int steps = 512;
    std::vector<float> profile(steps + 1);
    // Finds the point at distance s along the line by walking to the first segment that ends at or
    // beyond s. The walk stops at the last segment and t is clamped, so rounding past the end
    // still answers the last point.
    auto pointAt = [&](float s) {
        size_t i = 1;
        while (i + 1 < points.size() && lengthAt[i] < s)
            ++i;
        const float seg = std::max(lengthAt[i] - lengthAt[i - 1], 1e-6f);
        const float t = std::clamp((s - lengthAt[i - 1]) / seg, 0.0f, 1.0f);
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    };
    for (int k = 0; k <= steps; ++k) {
        host::Vec2 p = pointAt(total * float(k) / float(steps));
        profile[size_t(k)] = map.sample(p.x, p.y);
    }
    // Counted in profile steps to each side: up to 49 of the 513 samples are averaged. Near the
    // ends the window is cut short, so k = 0 averages samples 0 to 24 and divides by 25.
    const int window = 24;
    std::vector<float> smoothed(profile.size());
    for (int k = 0; k <= steps; ++k) {
        float sum = 0;
        int count = 0;
        for (int j = std::max(0, k - window); j <= std::min(steps, k + window); ++j, ++count)
            sum += profile[size_t(j)];
        smoothed[size_t(k)] = sum / float(count);
    }

    const float half = width * 0.5f, reach = half + std::max(shoulder, 1e-6f);
    std::vector<float> carved = map.heights;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const host::Vec2 q{float(x) / float(n - 1), float(z) / float(n - 1)};
            float best = 1e9f, bestS = 0;
            for (size_t i = 1; i < points.size(); ++i) {
                const host::Vec2 a = points[i - 1], d = points[i] - a;
                // The floor keeps a repeated point, a segment of no length, from dividing by zero.
                const float len2 = std::max(d.x * d.x + d.y * d.y, 1e-12f);
                const float t = std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / len2, 0.0f, 1.0f);
                const float dist = (a + d * t - q).length();
                if (dist < best) {
                    best = dist;
                    bestS = lengthAt[i - 1] + std::sqrt(len2) * t;
                }
            }
            if (best >= reach) continue;
            // Turns the distance along the road into a place in the profile. k stops at steps - 1
            // so that k + 1 stays inside the array when the nearest point is the road's end.
            const float f = std::clamp(bestS / total, 0.0f, 1.0f) * float(steps);
            const int k = std::min(int(f), steps - 1);
            const float target =
                smoothed[size_t(k)] + (smoothed[size_t(k) + 1] - smoothed[size_t(k)]) * (f - float(k));
            // Full weight across the road, easing to none at `reach`. With half = 0.01 and reach =
            // 0.03, a sample 0.02 from the line is moved halfway to the road's height.
            const float w = best <= half ? 1.0f : 1.0f - smooth((best - half) / (reach - half));
            float& h = carved[size_t(z) * size_t(n) + size_t(x)];
            h = h + (target - h) * w;
            // The mask has its own, narrower edge: 1 up to `half`, then down to 0 over a further
            // quarter of it. At 1.125 * half it is 0.5, while the land is levelled further out
            // across the shoulder.
            road[size_t(z) * size_t(n) + size_t(x)] =
                std::clamp((half - best) / (half * 0.25f) + 1.0f, 0.0f, 1.0f);
        }
    map.heights = std::move(carved);
    return road;
}

} // namespace engine::terrain
