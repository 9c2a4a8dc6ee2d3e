/*
 * Draws frames with OpenGL into an offscreen target, which can then be copied to the window or
 * read back as a picture. beginFrame clears the target and the item list; each drawCamera then
 * sorts the same items into shadow casters, opaque and transparent, and draws the shadow map
 * before the view. 2D quads gather on the CPU until the texture changes or the frame ends. All of
 * it needs a current GL context, and init must come first. Mesh and texture ids are positions in
 * growing lists, so a freed slot is emptied and not reused.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl.h"
#include "engine/render/shaders.h"

namespace engine::render {

namespace {

// Texels along each side of the square shadow map. The texture, the shadow viewport, the snapping
// in ShadowBox and the uShadowTexel uniform must agree on it.
constexpr int kShadowSize = 2048;

// A default-constructed one, with indexCount 0, marks a removed mesh's slot. The centre and radius
// give a bounding sphere in the mesh's own space, used for culling.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, cbo = 0; // cbo: per-vertex colours, if the mesh has them
    GLsizei indexCount = 0;
    glm::vec3 centre{0};
    float radius = 0;
};

// The model matrix's bottom row is always (0, 0, 0, 1) for the transforms drawn here, so the
// first column's last element carries the item's Surface instead; the shaders put the 0 back.
struct Instance {
    float model[16];
    // An alpha of 2 or more marks a dissolving item; toInstance packs it.
    float colour[4];
};

struct Program {
    GLuint id = 0;
    // Asks GL for the location on each call. A name the linked program does not use gives -1,
    // which the glUniform calls ignore.
    GLint uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

// Compiles both stages and links them into p. On failure it returns false with the GL log in
// error; a failed compile leaves p.id untouched.
bool link(Program& p, const char* vs, const char* fs, std::string& error) {
    GLuint v = compileShader(GL_VERTEX_SHADER, shaders::kVersion, vs, error);
    if (!v) return false;
    GLuint f = compileShader(GL_FRAGMENT_SHADER, shaders::kVersion, fs, error);
    if (!f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // GL only flags an attached shader for deletion, so the linked program keeps what it needs and
    // the shaders go when it does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader did not link: ") + log;
        return false;
    }
    return true;
}

// The six planes of a view-projection matrix, each as (normal, distance) with the inside
// positive; used to skip meshes wholly outside a camera's view.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    // glm stores columns, so after the transpose t[i] is row i of the matrix.
    glm::mat4 t = glm::transpose(m);
    // A point is in view when -w <= x <= w in clip space, and likewise for y and z. Each half of
    // that is one plane: x >= -w becomes row 3 plus row 0 being at least 0, x <= w becomes row 3
    // minus row 0.
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With normals of length 1, the dot product in sortItems is a true distance and can be
    // compared with a sphere's radius.
    for (glm::vec4& q : p)
        q /= glm::length(glm::vec3(q));
    return p;
}

} // namespace

// The version line and the body go in as two strings that GL joins, so the bodies must not carry a
// #version of their own. Returns 0 on failure, with the shader already deleted; otherwise the
// caller owns the shader.
GLuint compileShader(GLenum stage, const char* version, const char* body, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* parts[2] = {version, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Renderer::Gpu {
    std::vector<GpuMesh> meshes; // index = MeshId - 1
    Program mesh, shadow, sky, ui;
    GLuint instanceVbo = 0;
    // Holds no attributes. The sky is drawn without vertex buffers, but a core profile still wants
    // a vertex array bound for any draw.
    GLuint skyVao = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint targetFbo = 0, targetColour = 0, targetDepth = 0;
    // The size the target was last allocated at. It starts at 0 and beginFrame asks for at least 1
    // by 1, so the first frame allocates.
    int targetW = 0, targetH = 0;
    std::vector<GLuint> textures{0}; // index = TextureId; 0 is the white texture
    // Kept in step with textures: both lists grow together in createTexture and share the same
    // index.
    std::vector<glm::ivec2> textureSizes{{1, 1}};
    // Refilled for each camera, in the order casters, opaque, transparent.
    std::vector<Instance> instances;
    std::vector<UiVertex> uiVerts;
    // The texture that the quads waiting in uiVerts will be drawn with.
    TextureId uiTexture = 0;
    bool meshProgramFailed = false;
};

Renderer::Renderer() : gpu_(std::make_unique<Gpu>()) {}

Renderer::~Renderer() {
    // The UI program is the last that init links before it makes meshes and buffers, so an id of 0
    // means there are none to free and no GL call is made. Otherwise the context must still be
    // current.
    if (!gpu_ || !gpu_->ui.id) return;
    Gpu& g = *gpu_;
    for (GpuMesh& m : g.meshes) {
        // GL ignores the name 0 in these deletes, so removed meshes and meshes without a colour
        // buffer need no test.
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.cbo);
    }
    for (GLuint t : g.textures)
        if (t) glDeleteTextures(1, &t);
    glDeleteBuffers(1, &g.instanceVbo);
    glDeleteBuffers(1, &g.uiVbo);
    glDeleteVertexArrays(1, &g.uiVao);
    glDeleteVertexArrays(1, &g.skyVao);
    glDeleteFramebuffers(1, &g.shadowFbo);
    glDeleteTextures(1, &g.shadowTex);
    glDeleteFramebuffers(1, &g.targetFbo);
    glDeleteTextures(1, &g.targetColour);
    glDeleteRenderbuffers(1, &g.targetDepth);
    for (Program* p : {&g.mesh, &g.shadow, &g.sky, &g.ui})
        glDeleteProgram(p->id);
}

bool Renderer::init(std::string& error) {
    Gpu& g = *gpu_;
    // The mesh program, much the largest, is linked when a camera first sees a mesh: a menu or a
    // 2D scene starts without paying for it.
    if (!link(g.shadow, shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !link(g.sky, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !link(g.ui, shaders::kUiVertex, shaders::kUiFragment, error))
        return false;
    glGenBuffers(1, &g.instanceVbo);
    glGenVertexArrays(1, &g.skyVao);
    // These must be the first meshes added: their ids then equal the Primitive value plus 1, which
    // removeMesh relies on to protect them.
    for (int p = 0; p <= int(Primitive::Quad); ++p)
        addMesh(makePrimitive(Primitive(p)));

    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, colour));
    glBindVertexArray(0);

    // The white texture lets untextured quads share the textured path.
    GLuint white = 0;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Fills the placeholder at index 0, so texture id 0 is valid from here on.
    g.textures[0] = white;

    glGenTextures(1, &g.shadowTex);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a given depth with the stored one and returns how far the test passes, not
    // the depth itself. With linear filtering that result can be blended between neighbouring
    // texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth only. Without turning off the colour draw and read buffers, OpenGL
    // 3.3 may report it as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Copies the mesh into GL buffers and records its attribute layout in a vertex array, so data is
// not needed afterwards. The returned id is the slot's index plus 1, which leaves 0 free to mean
// no mesh.
MeshId Renderer::addMesh(const MeshData& data) {
    Gpu& g = *gpu_;
    GpuMesh m;
    m.indexCount = GLsizei(data.indices.size());
    // The sphere encloses the bounding box: bounds (-1, 2, 0) to (0, 3, 0) give the centre (-0.5,
    // 2.5, 0) and a radius of half the diagonal, about 0.707.
    m.centre = (data.boundsMin + data.boundsMax) * 0.5f;
    m.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
    // Colours count only when there is exactly one per vertex. Otherwise attribute 7 stays
    // disabled and reads the constant white that drawCamera sets.
    if (!data.colours.empty() && data.colours.size() == data.vertices.size()) {
        glGenBuffers(1, &m.cbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.cbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.colours.size() * sizeof(glm::vec4)),
                     data.colours.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    }
    // The index buffer binding is part of the vertex array's state, so it must be made while m.vao
    // is bound and not undone before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Attributes 2 to 5 are the model matrix's columns and 6 is the item's colour. A divisor of 1
    // advances them once per instance; bindInstances sets their pointers before each draw.
    for (GLuint a = 2; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.meshes.push_back(m);
    return MeshId(g.meshes.size());
}

// Empties the slot without erasing it, because erasing would shift the ids of all later meshes.
// Items still naming the id are skipped by sortItems, since the index count is then 0, and a
// second removal does nothing.
void Renderer::removeMesh(MeshId id) {
    Gpu& g = *gpu_;
    if (id <= MeshId(Primitive::Quad) + 1 || id > g.meshes.size()) return; // built-ins stay
    GpuMesh& m = g.meshes[id - 1];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteBuffers(1, &m.cbo);
    m = GpuMesh{};
}

TextureId Renderer::createTexture(const Image& image, bool smooth) {
    Gpu& g = *gpu_;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The slot must exist before updateTexture runs, since that finds the texture by id. An empty
    // image leaves it without pixels and with size (0, 0).
    g.textures.push_back(t);
    g.textureSizes.push_back({0, 0});
    TextureId id = TextureId(g.textures.size() - 1);
    updateTexture(id, image);
    return id;
}

// Replaces the whole picture, so the new image may have another size. The white texture, unknown
// or destroyed ids and empty images are ignored; rgba must hold width * height * 4 bytes.
void Renderer::updateTexture(TextureId id, const Image& image) {
    Gpu& g = *gpu_;
    if (id == 0 || id >= g.textures.size() || !g.textures[id] || image.empty()) return;
    glBindTexture(GL_TEXTURE_2D, g.textures[id]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    g.textureSizes[id] = {image.width, image.height};
}

// The slot stays with the name 0 so that other ids keep their meaning. UI quads that still use
// this id are drawn with the white texture.
void Renderer::destroyTexture(TextureId id) {
    Gpu& g = *gpu_;
    if (id == 0 || id >= g.textures.size() || !g.textures[id]) return;
    glDeleteTextures(1, &g.textures[id]);
    g.textures[id] = 0;
}

glm::ivec2 Renderer::textureSize(TextureId id) const {
    return id < gpu_->textureSizes.size() ? gpu_->textureSizes[id] : glm::ivec2(0);
}

void Renderer::beginFrame(int width, int height) {
    Gpu& g = *gpu_;
    // A size of 0 or less becomes 1, so the target has storage and no projection has to divide by
    // a zero height.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    items_.clear();
    stats_ = {};
    // Storage is reallocated only when the size changes; the GL names are made once and kept.
    if (g.targetW != width_ || g.targetH != height_) {
        if (!g.targetFbo) {
            glGenFramebuffers(1, &g.targetFbo);
            glGenTextures(1, &g.targetColour);
            glGenRenderbuffers(1, &g.targetDepth);
        }
        glBindTexture(GL_TEXTURE_2D, g.targetColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindRenderbuffer(GL_RENDERBUFFER, g.targetDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glBindFramebuffer(GL_FRAMEBUFFER, g.targetFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.targetColour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.targetDepth);
        g.targetW = width_;
        g.targetH = height_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.targetFbo);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor rectangle, so it has to be off for the whole target to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

namespace {

// OpenGL 3.3 has no base instance for draws, so the attribute pointers are moved to the first
// instance instead. They are stored in the bound vertex array, so the mesh's must be bound before
// this call. An Instance is 80 bytes: with first = 3 the matrix starts at byte 240 and the colour
// at 304.
void bindInstances(GLuint vbo, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          (void*)(base + offsetof(Instance, colour)));
}

Instance toInstance(const DrawItem& item) {
    Instance in;
    std::copy_n(glm::value_ptr(item.model), 16, in.model);
    std::copy_n(glm::value_ptr(item.colour), 4, in.colour);
    // Adding 2 lets one float carry both the flag and the amount: a dissolving alpha of 0.4
    // becomes 2.4. The clamp keeps the result between 2 and 3.
    if (item.dissolve) in.colour[3] = std::clamp(item.colour.a, 0.0f, 1.0f) + 2.0f;
    // Element 3 is the bottom of the first column, where the shaders look for the Surface.
    in.model[3] = float(int(item.surface));
    return in;
}

} // namespace

// The shadow map is an orthographic view along the light, centred ahead of the camera and
// snapped to whole texels so that shadow edges do not crawl as the camera moves. A caster counts
// when its bounding sphere reaches into that box, seen or not by the camera.
struct Renderer::ShadowBox {
    glm::mat4 lightView;
    glm::vec4 centre; // in the light's view
    // radius is half the box's width and height, depth half its length along the light.
    float radius, depth;

    // L must have length 1. With a shadowDistance of 100 the radius is 50 and the depth 200: the
    // box is 100 wide and centred 50 ahead of the camera. The extra depth takes in casters that
    // stand well outside that width along the light.
    ShadowBox(const CameraView& camera, const Environment& env, const glm::vec3& L) {
        const glm::vec3 forward = camera.pose.rotation * glm::vec3(0, 0, 1);
        radius = env.shadowDistance * 0.5f;
        depth = radius * 4;
        // The view is placed at the origin and depends on the light alone, so the texel grid used
        // for snapping stays put as the camera moves. Near a vertical light the usual up vector
        // would be almost parallel to L and give a degenerate matrix, so z is used instead.
        lightView =
            glm::lookAt(glm::vec3(0), L, std::abs(L.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
        centre = lightView * glm::vec4(camera.pose.position + forward * radius, 1);
        // One texel's width in world units: a radius of 50 gives 100 / 2048, about 0.049.
        const float texel = 2 * radius / float(kShadowSize);
        centre.x = std::floor(centre.x / texel) * texel;
        centre.y = std::floor(centre.y / texel) * texel;
    }
    // Takes a sphere in world space and tests each axis on its own. A sphere just off a corner may
    // be accepted, which costs a draw, but one that touches the box is not refused.
    bool reaches(const glm::vec3& c, float r) const {
        const glm::vec4 p = lightView * glm::vec4(c, 1);
        return std::abs(p.x - centre.x) <= radius + r && std::abs(p.y - centre.y) <= radius + r &&
               std::abs(p.z - centre.z) <= depth + r;
    }
    // Near and far are the z of the box's ends with the sign turned: centre.z = -50 and depth =
    // 200 give -150 to 250. A negative near is fine in an orthographic projection.
    glm::mat4 viewProjection() const {
        return glm::ortho(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                          -centre.z - depth, -centre.z + depth) *
               lightView;
    }
};

// Returns indices into items_, not copies. An item can be in casters and also in opaque, or in
// casters alone when it is out of view.
Renderer::DrawLists Renderer::sortItems(const CameraView& camera, const Environment& env,
                                        const glm::mat4& viewProj, const ShadowBox& box) const {
    const Gpu& g = *gpu_;
    const auto planes = frustumPlanes(viewProj);
    const glm::vec3 forward = camera.pose.rotation * glm::vec3(0, 0, 1);
    DrawLists lists;
    std::vector<float> depth(items_.size());
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const DrawItem& it = items_[i];
        if (it.mesh == 0 || it.mesh > g.meshes.size() || g.meshes[it.mesh - 1].indexCount == 0) continue;
        // Masking with 31 keeps the shift in range, so layer 33 is tested as layer 1.
        if (!((camera.cullingMask >> (it.layer & 31)) & 1u)) continue;
        if (it.colour.a <= 0.0f) continue;
        const GpuMesh& m = g.meshes[it.mesh - 1];
        // Dissolving items count as solid whatever their alpha, so they write depth, cast shadows
        // and need no sorting by distance.
        const bool solid = it.colour.a >= 1.0f || it.dissolve;
        glm::vec3 c = glm::vec3(it.model * glm::vec4(m.centre, 1));
        // The longest column is the largest scale on any axis. Scales of 1, 2 and 3 multiply the
        // radius by 3, so a stretched mesh may be drawn needlessly but is not culled while
        // visible.
        float scale = std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                                glm::length(glm::vec3(it.model[2]))});
        float r = m.radius * scale;
        // Tested before the frustum, since a mesh outside the view can still throw a shadow into
        // it.
        if (env.shadows && it.castShadows && solid && box.reaches(c, r)) lists.casters.push_back(i);
        bool inside = true;
        // A sphere is outside once its centre lies more than r behind one plane; a sphere that
        // only crosses a plane is kept.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) {
                inside = false;
                break;
            }
        if (!inside) continue;
        // Distance along the view direction, not straight-line distance. It is filled only for
        // visible items, the only ones whose depth is compared.
        depth[i] = glm::dot(c - camera.pose.position, forward);
        (solid ? lists.opaque : lists.transparent).push_back(i);
    }
    // Putting equal meshes side by side lets drawRuns cover them with one instanced call. The
    // stable sort keeps the order of submission within a mesh.
    auto byMesh = [&](uint32_t a, uint32_t b) { return items_[a].mesh < items_[b].mesh; };
    std::stable_sort(lists.opaque.begin(), lists.opaque.end(), byMesh);
    std::stable_sort(lists.casters.begin(), lists.casters.end(), byMesh);
    // Blending needs the farthest first. These share a call only where neighbours in depth happen
    // to have the same mesh.
    std::stable_sort(lists.transparent.begin(), lists.transparent.end(),
                     [&](uint32_t a, uint32_t b) { return depth[a] > depth[b]; });
    return lists;
}

// One instance buffer for the frame's three lists: casters, opaque, transparent.
void Renderer::uploadInstances(const DrawLists& lists) {
    // Fills the CPU copy only; drawCamera sends it to the GPU. The order here fixes the bases
    // passed to drawRuns: with 2 casters, 5 opaque and 3 transparent items the lists start at 0, 2
    // and 7. An item in two lists is stored twice.
    Gpu& g = *gpu_;
    g.instances.clear();
    g.instances.reserve(lists.casters.size() + lists.opaque.size() + lists.transparent.size());
    for (auto* list : {&lists.casters, &lists.opaque, &lists.transparent})
        for (uint32_t i : *list)
            g.instances.push_back(toInstance(items_[i]));
}

// Draws runs of equal meshes from `list` whose instances start at `base`.
void Renderer::drawRuns(const std::vector<uint32_t>& list, size_t base, bool counted) {
    Gpu& g = *gpu_;
    size_t i = 0;
    // Each pass takes the longest stretch of one mesh from i up to j. Meshes 1, 1, 3 become a call
    // with two instances and a call with one.
    while (i < list.size()) {
        size_t j = i + 1;
        MeshId mesh = items_[list[i]].mesh;
        while (j < list.size() && items_[list[j]].mesh == mesh)
            ++j;
        // Needs no range check, because sortItems lets only ids of existing meshes into the lists.
        const GpuMesh& m = g.meshes[mesh - 1];
        glBindVertexArray(m.vao);
        bindInstances(g.instanceVbo, base + i);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
        if (counted) {
            stats_.drawCalls++;
            // Two instances of a mesh with 36 indices add 12 * 2 = 24 triangles.
            stats_.triangles += int(m.indexCount / 3 * (j - i));
            stats_.instances += int(j - i);
        } else {
            stats_.shadowDrawCalls++;
            stats_.shadowInstances += int(j - i);
        }
        i = j;
    }
}

// Clears the camera's viewport as its lens asks and draws the sky behind everything.
void Renderer::clearViewport(const CameraView& camera, const Environment& env, const glm::mat4& viewProj) {
    Gpu& g = *gpu_;
    // The caller must have set the scissor to the viewport, or these clears would wipe other
    // cameras' areas. Depth writes must be on as well, or the depth clear has no effect.
    if (camera.clear == ClearMode::Colour) {
        glClearColor(camera.clearColour.r, camera.clearColour.g, camera.clearColour.b, camera.clearColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == ClearMode::Sky || camera.clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (camera.clear != ClearMode::Sky) return;
    // With the depth test off GL writes no depth either, so the sky covers the viewport and
    // everything drawn later still lands in front of it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.sky.id);
    glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(g.sky.uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(g.sky.uniform("uSkyTop"), 1, glm::value_ptr(env.skyTop));
    glUniform3fv(g.sky.uniform("uSkyHorizon"), 1, glm::value_ptr(env.skyHorizon));
    glUniform3fv(g.sky.uniform("uSkyGround"), 1, glm::value_ptr(env.skyGround));
    glBindVertexArray(g.skyVao);
    // No vertex data is bound; the vertex shader has to place the three corners by itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls++;
    stats_.triangles++;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void Renderer::setMeshUniforms(const CameraView& camera, const Environment& env, const glm::mat4& viewProj,
                               const glm::mat4& lightViewProj, bool shadows) {
    Gpu& g = *gpu_;
    // A light direction of zero length cannot be normalised, so env must supply a real one.
    const glm::vec3 L = glm::normalize(env.lightDirection);
    glUseProgram(g.mesh.id);
    glUniformMatrix4fv(g.mesh.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(g.mesh.uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(g.mesh.uniform("uLightDirection"), 1, glm::value_ptr(L));
    glm::vec3 light = env.lightColour * env.lightIntensity;
    glUniform3fv(g.mesh.uniform("uLightColour"), 1, glm::value_ptr(light));
    glUniform3fv(g.mesh.uniform("uAmbient"), 1, glm::value_ptr(env.ambient));
    glUniform3fv(g.mesh.uniform("uCameraPosition"), 1, glm::value_ptr(camera.pose.position));
    // Fog takes the horizon's colour, so distant meshes fade into the sky behind them.
    glUniform3fv(g.mesh.uniform("uFogColour"), 1, glm::value_ptr(env.skyHorizon));
    glUniform3fv(g.mesh.uniform("uSkyTop"), 1, glm::value_ptr(env.skyTop));
    glUniform1f(g.mesh.uniform("uTime"), env.time);
    glUniform2f(g.mesh.uniform("uFogRange"), env.fogStart, env.fogEnd);
    glUniform1f(g.mesh.uniform("uFogOn"), env.fog ? 1.0f : 0.0f);
    glUniform1f(g.mesh.uniform("uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform1f(g.mesh.uniform("uShadowStrength"), env.shadowStrength);
    glUniform2f(g.mesh.uniform("uShadowTexel"), 1.0f / kShadowSize, 1.0f / kShadowSize);
    glActiveTexture(GL_TEXTURE0);
    // Bound even when there are no shadows to draw; uShadowOn tells the shader whether the map
    // holds anything for this camera.
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glUniform1i(g.mesh.uniform("uShadowMap"), 0);
}

// Draws the frame's items as one camera sees them, between beginFrame and endFrame. The items are
// left in place, so several cameras can draw the same ones, each with its own shadow map contents
// and instance data.
void Renderer::drawCamera(const CameraView& camera, const Environment& env) {
    Gpu& g = *gpu_;
    const ScreenSize screen{width_, height_};
    const glm::vec4 vp = viewportPixels(camera.lens, screen);
    // A viewport less than one pixel wide or high is skipped before any GL state changes.
    if (vp.z < 1 || vp.w < 1) return;
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto msSince = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    const glm::mat4 viewProj = projectionMatrix(camera.lens, screen) * viewMatrix(camera.pose);
    const ShadowBox box(camera, env, glm::normalize(env.lightDirection));
    const DrawLists lists = sortItems(camera, env, viewProj, box);
    uploadInstances(lists);
    // Covers culling, sorting and filling the instances, but not the transfer to the GPU, which
    // falls under cameraMilliseconds.
    stats_.prepareMilliseconds += msSince(started);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    // Passing null first gives the buffer fresh storage, so the driver need not wait for an
    // earlier camera's draws that may still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instances.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(g.instances.size() * sizeof(Instance)),
                    g.instances.data());

    glm::mat4 lightViewProj(1);
    // Without a caster the whole shadow pass is skipped and the map keeps old contents, so this
    // flag also has to reach the mesh shader.
    const bool shadows = env.shadows && !lists.casters.empty();
    // Meshes without colours of their own read this constant for their per-vertex colour.
    glVertexAttrib4f(7, 1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces are clockwise on screen, the reverse of GL's default. With the other setting,
    // culling would remove the outsides of meshes.
    glFrontFace(GL_CW);
    if (shadows) {
        lightViewProj = box.viewProjection();
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        // The entire map must be cleared, not just a camera's rectangle.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(g.shadow.id);
        glUniformMatrix4fv(g.shadow.uniform("uLightViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        // Thin ground planes have no back faces, so the shadow pass draws both sides.
        glDisable(GL_CULL_FACE);
        drawRuns(lists.casters, 0, false);
        glEnable(GL_CULL_FACE);
        // The shadow pass leaves its own framebuffer and viewport set; both must be put back
        // before the view is cleared and drawn.
        glBindFramebuffer(GL_FRAMEBUFFER, g.targetFbo);
    }

    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.z), GLsizei(vp.w));
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.z), GLsizei(vp.w));
    clearViewport(camera, env, viewProj);

    // The mesh program is asked for only when something is visible, which puts off its linking.
    // This early way out must restore the scissor and viewport just as the end of the method does.
    if ((lists.opaque.empty() && lists.transparent.empty()) || !meshProgram()) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width_, height_);
        stats_.cameraMilliseconds += msSince(started);
        return;
    }
    setMeshUniforms(camera, env, viewProj, lightViewProj, shadows);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawRuns(lists.opaque, lists.casters.size(), true);
    if (!lists.transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha uses a source factor of 1 so that the target's coverage stays right: alpha 0.5
        // over 1 gives 0.5 + 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by opaque ones, but write no depth themselves, so
        // they cannot cut away parts of each other.
        glDepthMask(GL_FALSE);
        drawRuns(lists.transparent, lists.casters.size() + lists.opaque.size(), true);
        // Also needed by the next camera, as glClear leaves the depth buffer alone while the mask
        // is off.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    stats_.cameraMilliseconds += msSince(started);
}

bool Renderer::meshProgram() {
    Gpu& g = *gpu_;
    if (g.mesh.id) return true;
    if (g.meshProgramFailed) return false;
    std::string error;
    if (link(g.mesh, shaders::kMeshVertex, shaders::kMeshFragment, error)) return true;
    // Shaders are checked by the tests; a driver that still refuses this one draws no meshes.
    g.meshProgramFailed = true;
    std::fprintf(stderr, "%s; meshes are not drawn\n", error.c_str());
    return false;
}

// Only queues the quad. The triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner
// 2, so the corners must follow the outline, in either direction.
void Renderer::uiQuad(TextureId texture, const UiVertex corners[4]) {
    Gpu& g = *gpu_;
    // Must come before uiTexture changes, because the waiting quads belong to the old texture.
    if (texture != g.uiTexture && !g.uiVerts.empty()) uiFlush();
    g.uiTexture = texture;
    // Two triangles; the 2D layer does not cull, so the corners' order does not matter.
    for (int i : {0, 1, 2, 0, 2, 3})
        g.uiVerts.push_back(corners[i]);
}

// Draws the waiting quads in one call over whatever is in the target, later quads covering earlier
// ones. With nothing waiting it returns without touching GL state.
void Renderer::uiFlush() {
    Gpu& g = *gpu_;
    if (g.uiVerts.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, g.targetFbo);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.ui.id);
    glUniform2f(g.ui.uniform("uScreen"), float(width_), float(height_));
    glUniform1i(g.ui.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Looked up now and not when the quad was queued, so a texture destroyed in between falls back
    // to white.
    GLuint tex =
        g.uiTexture < g.textures.size() && g.textures[g.uiTexture] ? g.textures[g.uiTexture] : g.textures[0];
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.uiVerts.size() * sizeof(UiVertex)), g.uiVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(g.uiVerts.size()));
    stats_.drawCalls++;
    stats_.triangles += int(g.uiVerts.size() / 3);
    g.uiVerts.clear();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Finishes the picture but does not swap the window's buffers; that is left to the caller.
void Renderer::endFrame(bool toWindow) {
    Gpu& g = *gpu_;
    uiFlush();
    if (toWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.targetFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies pixel for pixel without scaling, which is why the window should have the size
        // given to beginFrame.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, g.targetFbo);
    }
    // Keeps the finished counts, since the next beginFrame resets stats_.
    last_ = stats_;
}

// Reads what has been drawn into the target so far. Quads still waiting for uiFlush are not in it,
// so call it after endFrame.
Image Renderer::readPixels() const {
    Image img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(size_t(width_) * size_t(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->targetFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL reads bottom row first; pictures are stored top row first.
    const size_t row = size_t(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &img.rgba[size_t(y) * row];
        uint8_t* b = &img.rgba[size_t(height_ - 1 - y) * row];
        std::copy_n(a, row, tmp.data());
        std::copy_n(b, row, a);
        std::copy_n(tmp.data(), row, b);
    }
    // Clear colours and blending can leave alpha below 1 in the target; the picture is made opaque
    // so that it does not show as see-through.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

} // namespace engine::render
