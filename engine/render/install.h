// The render service: installs the camera, mesh renderer, light and sky components and the
// System that draws them each frame through a Renderer, once the window loop attaches one.
// Without a renderer (headless runs, tests) cameras still answer rays and screen points for the
// screen size the input reports.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/component_list.h"
#include "engine/render/components.h"
#include "engine/render/effects.h"
#include "engine/render/renderer.h"
#include "engine/world/world.h"

namespace engine {

void installRender(Engine& engine);

namespace render {

// Something of another service that draws items of its own (the terrain's ground, trees and
// grass): called once a frame, after the mesh renderers are submitted and before the cameras draw.
class DrawSource {
  public:
    virtual ~DrawSource() = default;
    virtual void submit(Renderer& renderer) = 0;
};

class RenderService : public Service, public System {
  public:
    explicit RenderService(Engine& engine);
    ~RenderService() override;

    static RenderService* of(Engine* engine);

    // The window loop hands over its renderer; nullptr detaches it.
    void attach(Renderer* renderer) { renderer_ = renderer; }
    // The drawable's size in pixels, from the window; until set, the input's screen size.
    void setScreen(int width, int height) { screen_ = {width, height}; }
    Renderer* renderer() const { return renderer_; }
    ScreenSize screen() const;

    CameraComponent* mainCamera() const;
    // Enabled cameras of active objects, in drawing order (rising depth, then creation).
    std::vector<CameraComponent*> cameras() const;
    const ComponentList<MeshRendererComponent>& meshRenderers() const { return meshes_; }
    Environment environment() const;

    void add(CameraComponent* c) { cameras_.add(c); }
    void add(MeshRendererComponent* m) { meshes_.add(m); }
    void add(LightComponent* l) { lights_.add(l); }
    void add(SkyComponent* s) { skies_.add(s); }
    void addSource(DrawSource* s) { sources_.push_back(s); }

    // Models: each file is read once (a `model` field's loader); the answer is the model's id,
    // or an unset id and the reason naming the file. The mesh is uploaded to a renderer the
    // first time it is drawn there.
    host::Id loadModel(const std::filesystem::path& file, std::string& error);
    const MeshData* modelMesh(host::Model m) const;
    // The renderer's mesh for a model (uploading it on first use); 0 with no renderer or model.
    MeshId modelMeshId(host::Model m);
    void removeSource(DrawSource* s) { std::erase(sources_, s); }

    // Particles and skid marks; they move each frame, with or without a renderer.
    Effects& effects() { return effects_; }
    // The top of the water surface (a mesh renderer whose surface is water) under a point, if
    // any: a box's top face or a plane, as placed, scaled and turned.
    bool waterLevel(glm::vec3 point, float& level) const;

    // System
    void endFrame(float dt) override;
    void componentDestroyed(host::Component* c) override;

    // Draws the scene's cameras into the attached renderer (endFrame does this each frame).
    void draw();

  private:
    Engine& engine_;
    Renderer* renderer_ = nullptr;
    float time_ = 0; // seconds of frames drawn, for the water's motion
    Effects effects_;
    ScreenSize screen_;
    ComponentList<CameraComponent> cameras_;
    ComponentList<MeshRendererComponent> meshes_;
    ComponentList<LightComponent> lights_;
    ComponentList<SkyComponent> skies_;
    std::vector<DrawSource*> sources_;
    struct LoadedModel {
        std::string file;
        MeshData mesh;
        std::string error; // why it could not be loaded; empty when it was
        MeshId uploaded = 0;
    };
    std::vector<LoadedModel> models_; // id.index - 1
    std::unordered_map<std::string, uint32_t> modelByFile_;
    Renderer* modelsUploadedTo_ = nullptr;
};

glm::vec3 toGlm(host::Vec3 v);
glm::quat toGlm(host::Quat q);
glm::vec4 toGlm(host::Rgba c);

} // namespace render
} // namespace engine
