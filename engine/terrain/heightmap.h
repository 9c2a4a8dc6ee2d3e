// The terrain's height grid: loaded from a 16-bit greyscale PNG or grown from a seed, with the
// roads and tracks of a map pressed into it. Heights are fractions 0..1 of the terrain's height
// range; samples run row by row along z, each row along x.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/types.h"

namespace engine::terrain {

struct Heightmap {
    int resolution = 0;         // samples per side
    std::vector<float> heights; // resolution², 0..1

    bool empty() const { return resolution < 2; }
    float at(int x, int z) const;
    // Bilinear between the four samples around (u, v), each 0..1 across the map; clamped.
    float sample(float u, float v) const;
};

// A flat map of `resolution` samples per side, all at `height`.
Heightmap flatHeightmap(int resolution, float height = 0);

// Reads a square 16-bit greyscale PNG. On failure (missing, unreadable, not 16-bit, not square)
// answers false and a message naming the file and what was wrong.
bool loadHeightmap(const std::string& path, Heightmap& out, std::string& error);

struct HillSettings {
    int resolution = 257; // samples per side
    uint32_t seed = 1;
    float hillSize = 0.25f;  // the widest hills, as a fraction of the map's side
    int octaves = 5;         // finer layers of hills, each half the size of the one before
    float roughness = 0.5f;  // how much each finer layer keeps of the one before's height
    float baseHeight = 0.1f; // the lowest the land goes, as a fraction of the height range
    float edgeRise = 0.3f;   // how much the rim of the map rises, so the world ends in hills
};

// Rolling hills from value noise: the same seed and settings give the same map anywhere.
Heightmap generateHills(const HillSettings& s);

// A road: a line through points (fractions 0..1 of the map's x and z), `width` and `shoulder`
// as fractions of the map's side. The land under the road is levelled across its width to a
// smoothed height along it, and eased into the land beside it over the shoulder. Answers, per
// sample, how much of it is road surface (1 on the road, 0 off it).
std::vector<float> carveRoad(Heightmap& map, const std::vector<host::Vec2>& points, float width,
                             float shoulder);

} // namespace engine::terrain
