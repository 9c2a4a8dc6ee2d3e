// Built-in meshes, generated on the CPU so that their shape can be checked without a GPU.
// Sizes follow the scene authors' habits: a box and a sphere fit a 1 m cube, a cylinder and a
// capsule stand 2 m tall with a 0.5 m radius, a plane is 10 m square facing up, a cone stands
// 1 m tall on a 0.5 m radius base, and a wheel is 1 m across and 0.3 m wide, turning about x.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

enum class Primitive { Box, Sphere, Cylinder, Capsule, Plane, Cone, Wheel, Quad };

std::optional<Primitive> primitiveFromName(std::string_view name); // "box", "sphere", ...
std::string_view primitiveName(Primitive p);

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside
    // One colour per vertex, multiplied into the instance's colour; empty means white. Lets a
    // single mesh carry several colours (a terrain's ground, a tree's trunk and crown).
    std::vector<glm::vec4> colours;
    glm::vec3 boundsMin{0}, boundsMax{0};
    size_t triangles() const { return indices.size() / 3; }
};

MeshData makePrimitive(Primitive p);

} // namespace engine::render
