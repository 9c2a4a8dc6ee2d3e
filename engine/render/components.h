// The renderer's scene components: cameras, mesh renderers, the directional light and the sky.
// Each registers itself with the render service when created and leaves it when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "host/component.h"
#include "host/render.h"
#include "host/types.h"

namespace engine::render {

enum class ClearMode;

class CameraComponent : public host::Component {
  public:
    float fieldOfView = 60; // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height, metres
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;                   // cameras draw in rising depth: a minimap draws over the main view
    host::Vec2 viewportPosition{0, 0}; // fractions of the screen, from the bottom-left corner
    host::Vec2 viewportSize{1, 1};
    host::LayerMask cullingMask = host::LayerMask::all();
    std::string clear = "sky"; // sky, color, depth or nothing
    host::Rgba background{0.19f, 0.3f, 0.47f, 1};

    void onCreated() override;
    CameraLens lens() const;
    CameraPose pose() const;
    ClearMode clearMode() const;
};

// Draws a built-in mesh, or the model file `model` names (under assets, .glb or .gltf) when
// set. A model that could not be loaded is one error naming the file, and the renderer draws
// its built-in mesh (a box unless `mesh` says otherwise) in its place.
class MeshRendererComponent : public host::Component {
  public:
    std::string mesh = "box"; // box, sphere, cylinder, capsule, plane, cone, wheel, quad
    host::Model model;
    host::Rgba color{1, 1, 1, 1};
    bool castShadows = true;
    std::string surface = "plain"; // plain, asphalt, water or ground (see render::Surface)

    void onCreated() override;
    std::optional<Primitive> primitive() const { return primitive_; }
    Surface surfaceKind() const { return surface_; }

    // A mesh made by engine code (a road, a basin, a gate), drawn in place of `mesh`, in the
    // object's own axes. Set it before the component is attached; the renderer uploads it the
    // first time it draws it and frees it with the component.
    void setGenerated(std::shared_ptr<const MeshData> data) { generated_ = std::move(data); }
    const std::shared_ptr<const MeshData>& generated() const { return generated_; }

    // Where the generated mesh was uploaded; kept by the render service.
    uint32_t uploaded = 0; // a Renderer MeshId
    const void* uploadedTo = nullptr;

  private:
    std::optional<Primitive> primitive_;
    Surface surface_ = Surface::Plain;
    std::shared_ptr<const MeshData> generated_;
};

// The sun: its object's forward axis is the way the light travels.
class LightComponent : public host::Component {
  public:
    host::Rgba color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.85f;
    float shadowDistance = 50;

    void onCreated() override;
};

// Ambient light, fog and the sky's gradient for the scene.
class SkyComponent : public host::Component {
  public:
    host::Rgba top{0.22f, 0.43f, 0.78f, 1};
    host::Rgba horizon{0.78f, 0.86f, 0.94f, 1};
    host::Rgba ground{0.42f, 0.41f, 0.38f, 1};
    host::Rgba ambient{0.34f, 0.37f, 0.44f, 1};
    bool fog = true;
    float fogStart = 60;
    float fogEnd = 400;

    void onCreated() override;
};

} // namespace engine::render
