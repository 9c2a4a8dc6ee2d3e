#include "engine/terrain/service.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/install.h"
#include "engine/render/install.h"
#include "engine/terrain/drawing.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/tree_colliders.h"

namespace engine::terrain {

namespace {

// Meshes go straight to the renderer that draws them.
class RendererMeshes : public MeshStore {
  public:
    explicit RendererMeshes(render::Renderer& r) : r_(r) {}
    render::MeshId add(const render::MeshData& data) override { return r_.addMesh(data); }
    void remove(render::MeshId id) override { r_.removeMesh(id); }

  private:
    render::Renderer& r_;
};

// Hands the active terrain to the renderer each frame, seen from the main camera.
class TerrainSource : public render::DrawSource {
  public:
    explicit TerrainSource(TerrainService& s) : service_(s) {}
    void submit(render::Renderer& r) override {
        render::RenderService* rs = render::RenderService::of(&service_.engine());
        TerrainComponent* t = service_.active();
        if (!rs || !t) return;
        if (&r != renderer_) {
            // A new renderer knows none of the meshes made for the old one.
            for (TerrainComponent* each : service_.terrains())
                each->drawing().release(forget_);
            renderer_ = &r;
        }
        render::CameraComponent* cam = rs->mainCamera();
        if (!cam) return;
        const render::CameraLens lens = cam->lens();
        const render::CameraPose pose = cam->pose();
        const render::ScreenSize screen{r.width(), r.height()};
        TerrainView view;
        view.position = pose.position;
        view.viewProjection = render::projectionMatrix(lens, screen) * render::viewMatrix(pose);
        const float h = std::max(1.0f, float(screen.height) * lens.viewport.w);
        view.pixelsPerUnit = lens.orthographic
                                 ? h / std::max(2 * lens.orthographicSize, 1e-3f)
                                 : h / (2 * std::tan(lens.fieldOfView * 0.5f * host::kDegToRad));
        const uint32_t layerBit = 1u << (t->object().layer() & 31);
        for (render::CameraComponent* other : rs->cameras())
            if (other != cam && (other->cullingMask.bits & layerBit))
                view.alsoSeenBy.push_back(render::projectionMatrix(other->lens(), screen) *
                                          render::viewMatrix(other->pose()));
        RendererMeshes meshes(r);
        items_.clear();
        t->drawing().collect(view, meshes, items_);
        for (const render::DrawItem& item : items_)
            r.submit(item);
    }

  private:
    // Releasing against a renderer that is gone must not touch the GPU: ids are just dropped.
    struct Forget : MeshStore {
        render::MeshId add(const render::MeshData&) override { return 0; }
        void remove(render::MeshId) override {}
    } forget_;
    TerrainService& service_;
    render::Renderer* renderer_ = nullptr;
    std::vector<render::DrawItem> items_;
};

} // namespace

TerrainService::TerrainService(Engine& engine) : engine_(engine) {
    engine_.world().addSystem(this);
    if (render::RenderService* rs = render::RenderService::of(&engine_)) {
        auto* source = new TerrainSource(*this);
        rs->addSource(source);
        drawHook_ = source;
    }
}

TerrainService::~TerrainService() {
    trunks_.reset();
    if (auto* source = static_cast<TerrainSource*>(drawHook_)) {
        if (render::RenderService* rs = render::RenderService::of(&engine_)) rs->removeSource(source);
        delete source;
    }
    engine_.world().removeSystem(this);
}


void TerrainService::add(TerrainComponent* t) {
    if (TerrainComponent* other = active(); other && t->object().activeInHierarchy())
        host::log::warning("Terrain on '" + t->object().name() +
                           "': the scene already has an active terrain on '" + other->object().name() +
                           "'; only that one is drawn and used");
    terrains_.push_back(t);
}

TerrainComponent* TerrainService::active() const {
    for (TerrainComponent* t : terrains_)
        if (t->activeAndEnabled()) return t;
    return nullptr;
}

void TerrainService::fixedStep(float dt) {
    TerrainComponent* t = active();
    if (!t) {
        if (trunks_) trunks_->clear();
        return;
    }
    if (!trunks_) {
        physics::PhysicsService* ps = engine_.service<physics::PhysicsService>();
        if (!ps) return;
        trunks_ = std::make_unique<TreeColliders>(ps->world());
    }
    // What could meet a trunk: every body the last step moved, and the main camera, whose ray
    // from the vehicle it follows must stop at a tree between them.
    interest_.clear();
    for (const physics::MovedPose& m : trunks_->world().movedPoses())
        interest_.push_back(m.position);
    if (render::RenderService* rs = render::RenderService::of(&engine_))
        if (render::CameraComponent* cam = rs->mainCamera()) interest_.push_back(cam->transform().position());
    trunks_->update(*t, interest_, dt);
}

void TerrainService::treesChanged(TerrainComponent* t) {
    if (trunks_ && trunks_->terrain() == t) trunks_->clear();
}

void TerrainService::componentDestroyed(host::Component* c) {
    auto* t = dynamic_cast<TerrainComponent*>(c);
    if (!t) return;
    treesChanged(t);
    // Its meshes go with it; the renderer frees them when they are next replaced or at exit.
    if (render::RenderService* rs = render::RenderService::of(&engine_); rs && rs->renderer()) {
        RendererMeshes meshes(*rs->renderer());
        t->drawing().release(meshes);
    }
    std::erase(terrains_, t);
}

} // namespace engine::terrain
