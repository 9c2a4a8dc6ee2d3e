// The 3D renderer and the 2D layer the UI draws with.
//
// A frame: beginFrame(size) → submit() every visible mesh renderer → drawCamera() for each
// camera, deepest first → ui().… for the canvases → endFrame(). Everything is drawn into an
// offscreen target of the drawable's size, so a screenshot reads the same pixels the window
// shows. Opaque meshes are drawn instanced, one draw call per mesh (the colour travels with
// each instance); transparent ones after them, back to front.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace engine::render {

using MeshId = uint32_t;    // 0 is no mesh
using TextureId = uint32_t; // 0 is the plain white texture

// How a surface is shaded beyond its colour. Patterns are drawn per pixel in the shader, so they
// cost no textures and no extra draw calls: an item's surface travels with its instance.
enum class Surface : int {
    Plain = 0,
    Asphalt = 1,  // grained, with a dashed centre line and edge lines along the object's local z
    Water = 2,    // moving ripples that reflect the sky, more so at a glancing view
    Ground = 3,   // grass, dirt and rock grain: rock on steep slopes, grass up high, dirt low down
    Particle = 4, // a soft round spot (smoke, dust, spray) on a quad
};

struct DrawItem {
    MeshId mesh = 0;
    glm::mat4 model{1};
    glm::vec4 colour{1}; // straight alpha; below 1 the item is drawn with the transparent ones
    int layer = 0;
    bool castShadows = true;
    // Drawn with the opaque items, its alpha thinning it out in a fixed screen pattern instead of
    // blending: two of these at alphas a and 1 - a cross-fade without sorting or extra draws.
    bool dissolve = false;
    Surface surface = Surface::Plain;
};

struct Environment {
    glm::vec3 lightDirection{-0.35f, -0.8f, 0.45f}; // the way the light travels
    glm::vec3 lightColour{1.0f, 0.96f, 0.88f};
    float lightIntensity = 1.0f;
    bool shadows = true;
    float shadowDistance = 50; // metres from the camera that shadows reach
    float shadowStrength = 0.85f;
    glm::vec3 ambient{0.34f, 0.37f, 0.44f};
    bool fog = true;
    float fogStart = 60, fogEnd = 400; // metres; the fog takes the horizon's colour
    glm::vec3 skyTop{0.22f, 0.43f, 0.78f};
    glm::vec3 skyHorizon{0.78f, 0.86f, 0.94f};
    glm::vec3 skyGround{0.42f, 0.41f, 0.38f};
    float time = 0; // seconds of play, for surfaces that move (water)
};

enum class ClearMode { Sky, Colour, DepthOnly, Nothing };

struct CameraView {
    CameraLens lens;
    CameraPose pose;
    uint32_t cullingMask = 0xffffffffu; // one bit per object layer
    ClearMode clear = ClearMode::Sky;
    glm::vec4 clearColour{0, 0, 0, 1};
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0; // mesh instances drawn (shadow pass not counted)
    int shadowDrawCalls = 0;
    int shadowInstances = 0; // casters drawn into the shadow map: those inside the light's box
    // Time on this thread in drawCamera: all of it (the GL driver's share included), and the
    // renderer's own part of it (culling, sorting, filling the instance buffer).
    double cameraMilliseconds = 0;
    double prepareMilliseconds = 0;
};

// One corner of a 2D quad: screen pixels (bottom-left origin), texture coordinates, colour.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL 3.3 context. Compiles the shaders and uploads the built-in meshes.
    bool init(std::string& error);

    MeshId mesh(Primitive p) const { return MeshId(p) + 1; }
    MeshId addMesh(const MeshData& data);
    // Frees a mesh added with addMesh; its id then draws nothing.
    void removeMesh(MeshId id);

    TextureId createTexture(const Image& image, bool smooth = true);
    void updateTexture(TextureId id, const Image& image);
    void destroyTexture(TextureId id);
    glm::ivec2 textureSize(TextureId id) const;

    void beginFrame(int width, int height);
    void submit(const DrawItem& item) { items_.push_back(item); }
    void drawCamera(const CameraView& camera, const Environment& env);

    // The 2D layer: quads in screen pixels, drawn in the order given, over the 3D picture.
    void uiQuad(TextureId texture, const UiVertex corners[4]);
    void uiFlush();

    // Flushes the 2D layer, copies the picture to the window (unless offscreen) and keeps
    // the frame's statistics.
    void endFrame(bool toWindow);
    // The last finished frame's picture, rows top to bottom.
    Image readPixels() const;

    const FrameStats& stats() const { return last_; } // of the last finished frame
    const FrameStats& current() const { return stats_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    // Links the mesh program on first use; false (said once) when the driver refuses it.
    bool meshProgram();
    struct Gpu;
    // The shadow map's box along the light, for one camera.
    struct ShadowBox;
    // One camera's items by index: shadow casters and opaque items by mesh, transparent ones
    // far to near.
    struct DrawLists {
        std::vector<uint32_t> opaque, transparent, casters;
    };
    DrawLists sortItems(const CameraView& camera, const Environment& env, const glm::mat4& viewProj,
                        const ShadowBox& box) const;
    void uploadInstances(const DrawLists& lists);
    void drawRuns(const std::vector<uint32_t>& list, size_t base, bool counted);
    void clearViewport(const CameraView& camera, const Environment& env, const glm::mat4& viewProj);
    void setMeshUniforms(const CameraView& camera, const Environment& env, const glm::mat4& viewProj,
                         const glm::mat4& lightViewProj, bool shadows);
    std::unique_ptr<Gpu> gpu_;
    std::vector<DrawItem> items_;
    FrameStats stats_, last_;
    int width_ = 0, height_ = 0;
};

} // namespace engine::render
