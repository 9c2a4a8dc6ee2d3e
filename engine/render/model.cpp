/*
 * Flattens a glTF file into one MeshData. loadModel parses the file, walks the node tree from the
 * chosen roots with the combined parent matrix, and gives the primitives it meets to addPrimitive.
 * That reads attributes through readFloats and readIndices, which both find their bytes with
 * locate, and appends to the mesh built so far, with colours growing in step with vertices. The
 * first fault ends the walk, empties the mesh and becomes the error text; bounds are measured once
 * everything is in place.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

// The glTF reader is compiled here from its header; models carry no images, so its image
// decoding stays out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::render {

namespace {

// Where an accessor's elements lie in its buffer: the first one's bytes and the step between
// elements, each element `componentBytes` per component.
struct AccessorBytes {
    // Points into the model given to locate, as `first` does, so both last only as long as that
    // model's accessors and buffers stay put.
    const tinygltf::Accessor* accessor = nullptr;
    const unsigned char* first = nullptr;
    // May exceed components * componentBytes where attributes are interleaved.
    size_t stride = 0;
    int components = 0;
    int componentBytes = 0;
};

// Finds accessor `index` through its buffer view in its buffer. False when the accessor, the
// view or the buffer is out of range, or when its elements, each reading `readComponents` of
// its components (all of them when 0), would run past the view or the buffer.
bool locate(const tinygltf::Model& m, int index, int readComponents, AccessorBytes& out) {
    if (index < 0 || size_t(index) >= m.accessors.size()) return false;
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return false;
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) return false;
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    const int comps = readComponents ? readComponents : tinygltf::GetNumComponentsInType(uint32_t(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    const int stride = a.ByteStride(v);
    if (comps <= 0 || size <= 0 || stride <= 0) return false;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs its own bytes but not a full stride: 3 elements of 12 bytes at stride
    // 16 end at start + 2 * 16 + 12 = start + 44. An empty accessor is handled apart because count
    // - 1 would wrap round.
    const size_t end = a.count > 0 ? start + (a.count - 1) * size_t(stride) + size_t(comps * size) : start;
    if (v.byteOffset + v.byteLength > data.size() || end > v.byteOffset + v.byteLength) return false;
    out = {&a, data.data() + start, size_t(stride), comps, size};
    return true;
}

// Reads accessor `index` as `width` floats per element, unsigned integers as fractions of their
// largest value (as glTF's colours are). False when the accessor or its buffer is out of range.
bool readFloats(const tinygltf::Model& m, int index, int width, std::vector<float>& out) {
    AccessorBytes at;
    if (!locate(m, index, 0, at)) return false;
    const tinygltf::Accessor& a = *at.accessor;
    // Components the file lacks stay 0 and those beyond `width` are skipped: an RGB colour read at
    // width 4 comes out with alpha 0.
    out.assign(a.count * size_t(width), 0.0f);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = at.first + i * at.stride;
        for (int c = 0; c < std::min(at.components, width); ++c) {
            const unsigned char* q = p + c * at.componentBytes;
            float f = 0;
            switch (a.componentType) {
            // Copied with memcpy since the bytes need not be aligned for a float.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = float(*q) / 255.0f; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                f = float(s) / 65535.0f;
                break;
            }
            default: return false;
            }
            out[i * size_t(width) + size_t(c)] = f;
        }
    }
    return true;
}

// Fills `out` with indices local to the primitive, counted from 0. An indexed primitive fails on
// an index at or past vertexCount, a type other than the three unsigned ones, or a count that is
// not whole triangles; `out` may then be partly filled.
bool readIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<uint32_t>& out) {
    out.clear();
    if (index < 0) { // not indexed: the vertices in order
        out.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i)
            out[i] = uint32_t(i);
        return true;
    }
    AccessorBytes at;
    if (!locate(m, index, 1, at)) return false; // an index is one number
    const tinygltf::Accessor& a = *at.accessor;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = at.first + i * at.stride;
        uint32_t x = 0;
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: x = *p; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            x = s;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&x, p, 4); break;
        default: return false;
        }
        if (x >= vertexCount) return false;
        out[i] = x;
    }
    return out.size() % 3 == 0;
}

// A full matrix wins over separate parts. Otherwise the result is translation * rotation * scale,
// so a point is scaled first, then turned, then moved; a part the node leaves out counts as
// identity.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices column by column, so the 16 numbers copy straight
        // across.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
        return m;
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w while this constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                                      float(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
}

// Adds one primitive of a mesh, placed in the world, to `out`; what is wrong with it, or null.
// Primitives other than triangle lists, and those without positions, add nothing.
const char* addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const glm::mat4& placed,
                         const glm::mat3& normalMatrix, MeshData& out) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return nullptr;
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return nullptr;
    std::vector<float> positions, normals, colours;
    std::vector<uint32_t> indices;
    if (!readFloats(m, pos->second, 3, positions)) return "vertex positions outside its buffers";
    const size_t count = positions.size() / 3;
    if (auto n = p.attributes.find("NORMAL");
        n != p.attributes.end() && (!readFloats(m, n->second, 3, normals) || normals.size() != count * 3))
        return "normals that do not match its positions";
    if (auto c = p.attributes.find("COLOR_0"); c != p.attributes.end()) {
        const tinygltf::Accessor& a = m.accessors[size_t(c->second)];
        const bool rgb = a.type == TINYGLTF_TYPE_VEC3;
        if (!readFloats(m, c->second, 4, colours) || colours.size() != count * 4)
            return "vertex colours that do not match its positions";
        // A three-component colour has just been read with alpha 0; 1 lets the renderer's own
        // colour tint the vertex in full.
        if (rgb)
            for (size_t i = 0; i < count; ++i)
                colours[i * 4 + 3] = 1.0f;
    }
    if (!readIndices(m, p.indices, count, indices)) return "triangle indices outside its vertices";
    glm::vec4 base(1);
    if (p.material >= 0 && size_t(p.material) < m.materials.size()) {
        const auto& f = m.materials[size_t(p.material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) base = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
    }
    // The file counts indices from 0 in each primitive, so they are shifted by the vertices
    // already in `out`: after 24 of them, index 5 becomes 29.
    const uint32_t first = uint32_t(out.vertices.size());
    for (size_t i = 0; i < count; ++i) {
        glm::vec3 v(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        Vertex vert;
        vert.position = glm::vec3(placed * glm::vec4(v, 1));
        vert.normal = {0, 1, 0};
        if (!normals.empty()) {
            glm::vec3 n = normalMatrix * glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
            if (glm::length(n) > 1e-6f) vert.normal = glm::normalize(n);
        }
        out.vertices.push_back(vert);
        glm::vec4 c = colours.empty() ? glm::vec4(1)
                                      : glm::vec4(colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2],
                                                  colours[i * 4 + 3]);
        // The base colour's alpha is left out, because this alpha carries the tint amount: white
        // with alpha 1 times a base of (0.5, 0.2, 0.2, 0.4) gives (0.5, 0.2, 0.2, 1). Uncoloured
        // vertices get an entry too, which keeps this list as long as the vertices.
        out.colours.push_back(glm::vec4(glm::vec3(c) * glm::vec3(base), c.a));
    }
    // A mirror turns every triangle's winding, so two corners swap places.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = first + indices[t], b = first + indices[t + 1], c = first + indices[t + 2];
        out.indices.insert(out.indices.end(), {a, c, b});
        if (normals.empty()) {
            // No normals in the file: each corner takes its face's.
            glm::vec3 n = glm::cross(out.vertices[c].position - out.vertices[a].position,
                                     out.vertices[b].position - out.vertices[a].position);
            // A face with no area has no direction, so its corners keep the normal they had.
            if (glm::length(n) > 1e-12f)
                for (uint32_t k : {a, b, c})
                    out.vertices[k].normal = glm::normalize(n);
        }
    }
    return nullptr;
}

} // namespace

// `out` is emptied first and again on a later fault, so a false result leaves an empty mesh; on
// success `error` is not touched.
bool loadModel(const std::filesystem::path& file, MeshData& out, std::string& error) {
    out = MeshData{};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no model file " + file.string();
        return false;
    }
    tinygltf::TinyGLTF reader;
    tinygltf::Model m;
    std::string err, warn;
    std::string ext = file.extension().string();
    // Lower-cased so that .GLB is also read as binary; other extensions go to the JSON reader. The
    // unsigned char keeps tolower within the range it accepts.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool ok = ext == ".glb" ? reader.LoadBinaryFromFile(&m, &err, &warn, file.string())
                                  : reader.LoadASCIIFromFile(&m, &err, &warn, file.string());
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = "model file " + file.string() + " could not be read" + (err.empty() ? "" : ": " + err);
        return false;
    }

    bool broken = false;
    std::string why;
    // The mirror that takes glTF's right-handed frame into the world's left-handed one.
    const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    // A std::function so that the lambda can call itself. `parent` is the combined matrix of the
    // nodes above, unmirrored, and `broken` makes the calls still to come return at once, keeping
    // the first reason.
    std::function<void(int, const glm::mat4&, int)> visit = [&](int index, const glm::mat4& parent, int depth) {
        if (broken) return;
        // The depth limit ends a walk through nodes that list each other as children, which would
        // otherwise recurse without end; roots are at depth 0.
        if (index < 0 || size_t(index) >= m.nodes.size() || depth > 64) {
            broken = true;
            why = "a node that does not exist";
            return;
        }
        const tinygltf::Node& node = m.nodes[size_t(index)];
        const glm::mat4 world = parent * nodeMatrix(node);
        if (node.mesh >= 0) {
            if (size_t(node.mesh) >= m.meshes.size()) {
                broken = true;
                why = "a mesh that does not exist";
                return;
            }
            // The mirror goes outermost and is kept out of `world`, so it is applied once however
            // deep the node is: a point at x = 1 under a node moved by 2 sits at 3 and lands at
            // -3.
            const glm::mat4 placed = mirror * world;
            // The inverse transpose keeps normals perpendicular under uneven scale: with x
            // doubled, a normal along (1, 1, 0) must turn to (0.5, 1, 0), where the plain matrix
            // would give (2, 1, 0).
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placed)));
            for (const tinygltf::Primitive& p : m.meshes[size_t(node.mesh)].primitives)
                if (const char* bad = addPrimitive(m, p, placed, normalMatrix, out)) {
                    broken = true;
                    why = bad;
                    return;
                }
        }
        for (int child : node.children)
            visit(child, world, depth + 1);
    };
    std::vector<int> roots;
    // A default scene that is unset or out of range gives way to the first scene. Nodes the chosen
    // scene does not reach are left out.
    if (m.defaultScene >= 0 && size_t(m.defaultScene) < m.scenes.size())
        roots = m.scenes[size_t(m.defaultScene)].nodes;
    else if (!m.scenes.empty())
        roots = m.scenes[0].nodes;
    else
        for (size_t i = 0; i < m.nodes.size(); ++i)
            roots.push_back(int(i));
    for (int r : roots)
        visit(r, glm::mat4(1), 0);
    if (broken) {
        out = MeshData{};
        error = "model file " + file.string() + " is broken: " + why;
        return false;
    }
    // Reached by a file holding nothing but lines, points or primitives without positions. Past
    // this check vertices[0] exists, since readIndices accepts no index without a vertex behind
    // it.
    if (out.indices.empty()) {
        out = MeshData{};
        error = "model file " + file.string() + " holds no triangles";
        return false;
    }
    out.boundsMin = out.boundsMax = out.vertices[0].position;
    for (const Vertex& v : out.vertices) {
        out.boundsMin = glm::min(out.boundsMin, v.position);
        out.boundsMax = glm::max(out.boundsMax, v.position);
    }
    return true;
}

} // namespace engine::render
