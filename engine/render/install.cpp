/*
 * Ties the scene's camera, mesh, light and sky components to the renderer and answers the host's
 * questions about them. Components add themselves to the RenderService's lists when created, and
 * componentDestroyed takes them out again. Once a frame endFrame moves the clock and the effects
 * on, then draw submits what is to be seen and draws it through each active camera. Model files
 * are read once, kept by path, and uploaded when a renderer first needs them. The host functions
 * at the end find a component by id, or the service through the current engine, and fall back to a
 * default value or do nothing when there is none.
 */
#include "engine/render/install.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/model.h"
#include "engine/scene/registry.h"
#include "engine/world/handle_access.h"
#include "host/render.h"

namespace engine {

namespace render {

glm::vec3 toGlm(host::Vec3 v) {
    return {v.x, v.y, v.z};
}
// glm's constructor takes w first; giving it x first would compile and yield a different rotation.
glm::quat toGlm(host::Quat q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
glm::vec4 toGlm(host::Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

namespace {

// Looked up afresh on each call. Null when no engine is current, so callers test the result before
// using it.
RenderService* service() {
    return RenderService::of(Engine::current());
}

host::Vec3 toHost(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

} // namespace

void CameraComponent::onCreated() {
    if (RenderService* s = service()) s->add(this);
}

// Turns the mesh and surface names into the values kept in primitive_ and surface_. An unknown
// name is logged with its object, and the component still joins the service's list.
void MeshRendererComponent::onCreated() {
    primitive_ = primitiveFromName(mesh);
    // A mesh generated in code needs no built-in name, so the name is only an error when neither
    // is there.
    if (!primitive_ && !generated_)
        host::log::error("MeshRenderer on '" + object().name() + "': no mesh named '" + mesh +
                             "' (expected box, sphere, cylinder, capsule, plane, cone, wheel or quad)",
                         object());
    // An empty name means plain. An unknown one leaves surface_ at the value it already had.
    if (surface == "plain" || surface.empty()) surface_ = Surface::Plain;
    else if (surface == "asphalt") surface_ = Surface::Asphalt;
    else if (surface == "water") surface_ = Surface::Water;
    else if (surface == "ground") surface_ = Surface::Ground;
    else
        host::log::error("MeshRenderer on '" + object().name() + "': no surface named '" + surface +
                             "' (expected plain, asphalt, water or ground)",
                         object());
    if (RenderService* s = service()) s->add(this);
}

void LightComponent::onCreated() {
    if (RenderService* s = service()) s->add(this);
}

void SkyComponent::onCreated() {
    if (RenderService* s = service()) s->add(this);
}

// Built from the fields on each call, so a changed field counts from the next draw or screen
// conversion. The viewport is packed as x, y, width, height in fractions of the screen.
CameraLens CameraComponent::lens() const {
    CameraLens l;
    l.orthographic = orthographic;
    l.fieldOfView = fieldOfView;
    l.orthographicSize = orthographicSize;
    l.nearPlane = nearClip;
    l.farPlane = farClip;
    l.viewport = {viewportPosition.x, viewportPosition.y, viewportSize.x, viewportSize.y};
    return l;
}

CameraPose CameraComponent::pose() const {
    return {toGlm(transform().position()), toGlm(transform().rotation())};
}

// Any text not matched here, a misspelt one included, gives the sky without a message.
ClearMode CameraComponent::clearMode() const {
    if (clear == "color" || clear == "colour") return ClearMode::Colour;
    if (clear == "depth") return ClearMode::DepthOnly;
    if (clear == "nothing") return ClearMode::Nothing;
    return ClearMode::Sky;
}

// The world is handed a bare pointer to this service, so the destructor has to withdraw it, and
// the engine's world must still exist then.
RenderService::RenderService(Engine& engine) : engine_(engine) {
    engine_.world().addSystem(this);
}

RenderService::~RenderService() {
    engine_.world().removeSystem(this);
}

RenderService* RenderService::of(Engine* engine) {
    return engine ? engine->service<RenderService>() : nullptr;
}

// A size set on the service wins, but only when both sides are positive; otherwise the input's
// screen size is used. Drawing and the host's point and ray conversions all ask here, which keeps
// them in agreement.
ScreenSize RenderService::screen() const {
    if (screen_.width > 0 && screen_.height > 0) return screen_;
    return {engine_.input().screenWidth(), engine_.input().screenHeight()};
}

// Active cameras in drawing order, lowest depth first, so a higher depth is drawn later. The sort
// is stable: cameras of equal depth keep their order in the list and do not swap between frames.
std::vector<CameraComponent*> RenderService::cameras() const {
    std::vector<CameraComponent*> out;
    for (CameraComponent* c : cameras_)
        if (c->activeAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    return out;
}

// The first active camera tagged MainCamera, or else the first active one. List order decides, not
// depth. Null when no camera is active.
CameraComponent* RenderService::mainCamera() const {
    CameraComponent* first = nullptr;
    for (CameraComponent* c : cameras_) {
        if (!c->activeAndEnabled()) continue;
        if (c->object().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// One light and one sky count: the first active one of each list. Without an active sky, the
// Environment's own starting values stay.
Environment RenderService::environment() const {
    Environment env;
    for (LightComponent* l : lights_) {
        if (!l->activeAndEnabled()) continue;
        env.lightDirection = toGlm(l->transform().forward());
        env.lightColour = glm::vec3(l->color.r, l->color.g, l->color.b);
        env.lightIntensity = l->intensity;
        env.shadows = l->shadows;
        env.shadowStrength = l->shadowStrength;
        env.shadowDistance = l->shadowDistance;
        break;
    }
    // With no active light the scene must not be lit by the Environment's starting values, so
    // intensity and shadows are switched off explicitly.
    if (std::none_of(lights_.begin(), lights_.end(), [](auto* l) { return l->activeAndEnabled(); })) {
        env.lightIntensity = 0;
        env.shadows = false;
    }
    for (SkyComponent* s : skies_) {
        if (!s->activeAndEnabled()) continue;
        env.skyTop = glm::vec3(toGlm(s->top));
        env.skyHorizon = glm::vec3(toGlm(s->horizon));
        env.skyGround = glm::vec3(toGlm(s->ground));
        env.ambient = glm::vec3(toGlm(s->ambient));
        env.fog = s->fog;
        env.fogStart = s->fogStart;
        env.fogEnd = s->fogEnd;
        break;
    }
    return env;
}

// Reads each file at most once. Failures are kept as well, so asking again returns the same
// message without another read. The path is normalised first, so "a/./b" and "a/b" share an entry.
host::Id RenderService::loadModel(const std::filesystem::path& file, std::string& error) {
    const std::string key = file.lexically_normal().string();
    auto it = modelByFile_.find(key);
    if (it == modelByFile_.end()) {
        LoadedModel m;
        m.file = key;
        // An empty error is what marks a model as usable everywhere below, so a failed load must
        // never leave it empty.
        if (!render::loadModel(file, m.mesh, m.error) && m.error.empty()) m.error = "model file " + key + " failed";
        models_.push_back(std::move(m));
        // The size is taken after the push, so indices count from one: the first model gets 1,
        // stored at models_[0]. Index 0 is left to mean no model.
        it = modelByFile_.emplace(key, uint32_t(models_.size())).first;
    }
    const LoadedModel& m = models_[it->second - 1];
    if (!m.error.empty()) {
        error = m.error;
        return {};
    }
    return host::Id{it->second, 1};
}

// Null for an unset id, an index out of range or a model that failed to load. Zero is refused
// before one is subtracted from the index.
const MeshData* RenderService::modelMesh(host::Model m) const {
    if (m.id.unset() || m.id.index == 0 || m.id.index > models_.size()) return nullptr;
    const LoadedModel& l = models_[m.id.index - 1];
    return l.error.empty() ? &l.mesh : nullptr;
}

// Uploads the model on first use and returns the kept id afterwards. The result is 0 without a
// renderer, for a bad id or for a failed model, and draw then keeps the primitive's mesh.
MeshId RenderService::modelMeshId(host::Model m) {
    if (!renderer_ || m.id.unset() || m.id.index == 0 || m.id.index > models_.size()) return 0;
    if (modelsUploadedTo_ != renderer_) {
        // Meshes belong to the renderer they were uploaded to; a new one starts afresh.
        for (LoadedModel& l : models_)
            l.uploaded = 0;
        modelsUploadedTo_ = renderer_;
    }
    LoadedModel& l = models_[m.id.index - 1];
    if (!l.error.empty()) return 0;
    if (!l.uploaded) l.uploaded = renderer_->addMesh(l.mesh);
    return l.uploaded;
}

// Everything is submitted once, before the first camera is drawn; the cameras then share those
// items and each picks with its own culling mask.
void RenderService::draw() {
    if (!renderer_) return;
    Renderer& r = *renderer_;
    for (MeshRendererComponent* m : meshes_) {
        if (!m->activeAndEnabled()) continue;
        MeshId id = 0;
        if (const auto& data = m->generated()) {
            // A generated mesh is uploaded once per renderer. An id from another renderer means
            // nothing to this one, so a change of renderer uploads it again.
            if (m->uploadedTo != &r) {
                m->uploaded = r.addMesh(*data);
                m->uploadedTo = &r;
            }
            id = m->uploaded;
        } else if (m->primitive()) {
            id = r.mesh(*m->primitive());
        } else {
            continue;
        }
        host::Transform t = m->transform();
        // Applied right to left: scale, rotate, then move. With scale 2, a quarter turn about y
        // and position (5, 0, 0), the corner (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then
        // (5, 0, -2).
        glm::mat4 model = glm::translate(glm::mat4(1), toGlm(t.position())) *
                          glm::mat4_cast(toGlm(t.rotation())) *
                          glm::scale(glm::mat4(1), toGlm(t.lossyScale()));
        // A loaded model replaces the primitive chosen above; if it has no usable mesh, the
        // primitive is drawn in its place. Generated meshes take precedence over both.
        if (!m->generated() && !m->model.empty())
            if (MeshId fromModel = modelMeshId(m->model)) id = fromModel;
        DrawItem item{id, model, toGlm(m->color), m->object().layer(), m->castShadows};
        item.surface = m->surfaceKind();
        r.submit(item);
    }
    for (DrawSource* s : sources_)
        s->submit(r);
    // Effects are submitted once, with the main camera's rotation, and other cameras see that same
    // submission. Without an active camera they are not submitted.
    if (CameraComponent* c = mainCamera()) effects_.submit(r, toGlm(c->transform().rotation()));
    Environment env = environment();
    env.time = time_;
    for (CameraComponent* c : cameras()) {
        CameraView view;
        view.lens = c->lens();
        view.pose = c->pose();
        view.cullingMask = c->cullingMask.bits;
        view.clear = c->clearMode();
        view.clearColour = toGlm(c->background);
        r.drawCamera(view, env);
    }
}

// Finds the highest active water surface over or under the point; its own height is not compared.
// When none is found, `level` is left untouched.
bool RenderService::waterLevel(glm::vec3 point, float& level) const {
    bool found = false;
    for (MeshRendererComponent* m : meshes_) {
        if (m->surfaceKind() != Surface::Water || !m->activeAndEnabled() || !m->primitive()) continue;
        const bool plane = *m->primitive() == Primitive::Plane;
        // Half the mesh's width in its own space: the built-in plane is 10 wide, the box 1.
        const float half = plane ? 5.0f : 0.5f;
        host::Transform t = m->transform();
        // Testing in the mesh's own space takes care of its position, turn and scale. For a plane
        // scaled by 3, a point 12 from the centre is at local 4, inside the limit of 5; one at 18
        // is at local 6 and misses.
        const host::Vec3 local = t.inverseTransformPoint({point.x, point.y, point.z});
        if (std::abs(local.x) > half || std::abs(local.z) > half) continue;
        const host::Vec3 top = t.transformPoint({local.x, plane ? 0.0f : 0.5f, local.z});
        if (!found || top.y > level) level = top.y;
        found = true;
    }
    return found;
}

// Time and effects advance even without a renderer; only the drawing is skipped.
void RenderService::endFrame(float dt) {
    time_ += dt;
    const EffectBudget budget = effectBudget(engine_.qualityLevel());
    // The quality level is compared every frame, so a change takes effect at the next one, while
    // setBudget runs only when a count differs.
    if (budget.particles != effects_.budget().particles || budget.skidSegments != effects_.budget().skidSegments)
        effects_.setBudget(budget);
    effects_.advance(dt);
    if (!renderer_) return;
    const ScreenSize s = screen();
    renderer_->beginFrame(s.width, s.height);
    draw();
}

void RenderService::componentDestroyed(host::Component* c) {
    // A component is in one list at most; each test is a look-up by its slot.
    if (meshes_.contains(c)) {
        // Being in meshes_ is what proves the type, so the cast must come after that test.
        auto* m = static_cast<MeshRendererComponent*>(c);
        // The id is given back only to the renderer that issued it; in another one the same number
        // could name a different mesh.
        if (m->uploaded && renderer_ && m->uploadedTo == renderer_) renderer_->removeMesh(m->uploaded);
        meshes_.remove(c);
    } else if (cameras_.remove(c)) {
        // The scene went with its last camera: its dust and marks go too.
        if (cameras_.empty()) effects_.clear();
    } else {
        lights_.remove(c) || skies_.remove(c);
    }
}

} // namespace render

// The service is added first because the model loader registered below captures a pointer to it,
// so it has to live as long as that loader may be called.
void installRender(Engine& engine) {
    using namespace render;
    RenderService* s = &engine.addService<RenderService>(engine);
    ComponentRegistry& r = engine.registry();
    r.component<CameraComponent>("Camera")
        .field("fieldOfView", &CameraComponent::fieldOfView)
        .field("orthographic", &CameraComponent::orthographic)
        .field("orthographicSize", &CameraComponent::orthographicSize)
        .field("nearClip", &CameraComponent::nearClip)
        .field("farClip", &CameraComponent::farClip)
        .field("depth", &CameraComponent::depth)
        .field("viewportPosition", &CameraComponent::viewportPosition)
        .field("viewportSize", &CameraComponent::viewportSize)
        .field("cullingMask", &CameraComponent::cullingMask)
        .field("clear", &CameraComponent::clear)
        .field("background", &CameraComponent::background);
    r.component<MeshRendererComponent>("MeshRenderer")
        .field("mesh", &MeshRendererComponent::mesh)
        .field("model", &MeshRendererComponent::model)
        .optional()
        .field("color", &MeshRendererComponent::color)
        .field("castShadows", &MeshRendererComponent::castShadows)
        .field("surface", &MeshRendererComponent::surface);
    r.component<LightComponent>("Light")
        .field("color", &LightComponent::color)
        .field("intensity", &LightComponent::intensity)
        .field("shadows", &LightComponent::shadows)
        .field("shadowStrength", &LightComponent::shadowStrength)
        .field("shadowDistance", &LightComponent::shadowDistance);
    r.component<SkyComponent>("Sky")
        .field("top", &SkyComponent::top)
        .field("horizon", &SkyComponent::horizon)
        .field("ground", &SkyComponent::ground)
        .field("ambient", &SkyComponent::ambient)
        .field("fog", &SkyComponent::fog)
        .field("fogStart", &SkyComponent::fogStart)
        .field("fogEnd", &SkyComponent::fogEnd);
    r.resourceKind(host::Model::kKind,
                   [s](const std::filesystem::path& file, std::string& error) { return s->loadModel(file, error); });
    r.handleKind<CameraComponent>(host::Camera::kKind);
    r.handleKind<MeshRendererComponent>(host::Renderer::kKind);
}

} // namespace engine

// --- host/render.h -------------------------------------------------------------------------------

namespace host {

using engine::render::CameraComponent;
using engine::render::MeshRendererComponent;

namespace {
// The result may be null, and each caller tests it before use.
template <class T> T* get(Id id, const char* what, const char* op) {
    return engine::componentAt<T>(id, what, op);
}
} // namespace

bool Renderer::empty() const { return !engine::componentAt<MeshRendererComponent>(id); }
Object Renderer::object() const { return engine::objectOf(engine::componentAt<MeshRendererComponent>(id)); }
Rgba Renderer::color() const {
    auto* c = get<MeshRendererComponent>(id, "renderer", "read its colour");
    return c ? c->color : Rgba();
}
// Writes the component's field directly; draw copies it into the item at the next frame.
void Renderer::setColor(Rgba col) const {
    if (auto* c = get<MeshRendererComponent>(id, "renderer", "set its colour")) c->color = col;
}
std::string Renderer::surface() const {
    auto* c = get<MeshRendererComponent>(id, "renderer", "read its surface");
    return c ? c->surface : std::string();
}
bool Renderer::enabled() const {
    auto* c = get<MeshRendererComponent>(id, "renderer", nullptr);
    return c && c->enabled();
}
void Renderer::setEnabled(bool on) const {
    if (auto* c = get<MeshRendererComponent>(id, "renderer", "enable it")) c->setEnabled(on);
}

bool Camera::empty() const { return !engine::componentAt<CameraComponent>(id); }
Object Camera::object() const { return engine::objectOf(engine::componentAt<CameraComponent>(id)); }
bool Camera::enabled() const {
    auto* c = get<CameraComponent>(id, "camera", nullptr);
    return c && c->enabled();
}
void Camera::setEnabled(bool on) const {
    if (auto* c = get<CameraComponent>(id, "camera", "enable it")) c->setEnabled(on);
}
// Uses the same lens, pose and screen size as drawing, so the ray matches what is on screen.
// Without the camera or the service an empty ray comes back.
Ray Camera::screenPointToRay(Vec2 p) const {
    auto* c = get<CameraComponent>(id, "camera", "cast a ray");
    auto* s = engine::render::service();
    if (!c || !s) return {};
    engine::render::Ray r = engine::render::screenPointToRay(c->lens(), c->pose(), s->screen(), {p.x, p.y});
    return {engine::render::toHost(r.origin), engine::render::toHost(r.direction)};
}
Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    auto* c = get<CameraComponent>(id, "camera", "convert a point");
    auto* s = engine::render::service();
    if (!c || !s) return {};
    return engine::render::toHost(
        engine::render::worldToScreenPoint(c->lens(), c->pose(), s->screen(), engine::render::toGlm(w)));
}

namespace effects {
void emit(Kind kind, Vec3 position, Vec3 velocity, int count) {
    // The kind is passed across by number, so the host's enum and EffectKind must keep equal
    // values for equal kinds.
    if (auto* s = engine::render::service())
        s->effects().emit(engine::render::EffectKind(int(kind)), engine::render::toGlm(position),
                          engine::render::toGlm(velocity), count);
}
void skid(Object wheel, Vec3 point, float width) {
    // Packs the wheel's id into one key, index in the high half and generation in the low: index
    // 3, generation 2 gives 0x0000000300000002. The index is widened before the shift so its bits
    // are not lost, and a reused index with a new generation gets a different key.
    if (auto* s = engine::render::service())
        s->effects().skid((uint64_t(wheel.id().index) << 32) | wheel.id().generation, engine::render::toGlm(point),
                          width);
}
bool waterLevel(Vec3 point, float& level) {
    auto* s = engine::render::service();
    return s && s->waterLevel(engine::render::toGlm(point), level);
}
} // namespace effects

namespace render {
Camera mainCamera() {
    auto* s = engine::render::service();
    CameraComponent* c = s ? s->mainCamera() : nullptr;
    return c ? Camera{c->id()} : Camera{};
}
Renderer rendererOf(Object o) { return engine::handleOn<Renderer, MeshRendererComponent>(o); }
} // namespace render

} // namespace host
