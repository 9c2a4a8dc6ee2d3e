/*
 * Joins the mixer to the engine's components, its scene files and the host API. installAudio()
 * registers the service, the AudioSource component with its fields, and the loader for audio
 * clips. A component gets its mixer source in onCreated() and joins the service's list; endFrame()
 * then copies the fields and positions of the listed components into the mixer before moving its
 * time on. The host::AudioSource setters look the component up by id and change field and mixer
 * together, so a change applies at once and outlasts the next endFrame().
 */
#include "engine/audio/install.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "engine/world/handle_access.h"
#include "host/render.h"

namespace engine {

namespace audio {

namespace {
AudioService* service() {
    return AudioService::of(Engine::current());
}
glm::vec3 g(host::Vec3 v) {
    return {v.x, v.y, v.z};
}
} // namespace

void AudioSourceComponent::onCreated() {
    AudioService* s = service();
    if (!s) return;
    Mixer& m = s->mixer();
    source = m.createSource();
    m.setClip(source, s->clipOf(clip));
    m.setLoop(source, loop);
    m.setVolume(source, volume);
    m.setPitch(source, pitch);
    m.setSpatial(source, spatial);
    // Set already here, so that a source playing from creation starts at its object and not at the
    // origin.
    m.setPosition(source, g(transform().position()));
    s->add(this);
    // Has to come last: play() does nothing audible without a clip, and setClip() would stop a
    // source already playing.
    if (playOnCreate) m.play(source);
}

AudioSourceComponent::~AudioSourceComponent() = default;

// The warning function keeps a reference to the engine, so the engine must outlive the mixer.
AudioService::AudioService(Engine& engine)
    : engine_(engine), mixer_([&engine](const std::string& s) { engine.log().warning(s); }) {
    engine_.world().addSystem(this);
}

AudioService::~AudioService() {
    // The world was given a pointer to this service, which must not stay behind once the service
    // is gone.
    engine_.world().removeSystem(this);
}

AudioService* AudioService::of(Engine* engine) {
    return engine ? engine->service<AudioService>() : nullptr;
}

host::Id AudioService::loadClip(const std::filesystem::path& file) {
    const std::string path = file.string();
    // Paths are compared as text, so another spelling of the same file counts as another clip.
    for (auto& [p, id] : clips_)
        if (p == path) return id;
    ClipData data;
    std::string error;
    ClipId clip;
    if (!readWav(path, data, error)) {
        // A broken clip plays as silence of no length; the game goes on.
        engine_.log().error(error + "; it plays as silence");
        // The empty clip gives the broken file an id of its own, so the lookup above finds it next
        // time and the error is logged once per path.
        clip = mixer_.addClip(ClipData{22050, 1, {}}, path);
    } else {
        clip = mixer_.addClip(data, path);
    }
    host::Id id{clip, 1};
    clips_.emplace_back(path, id);
    return id;
}

void AudioService::endFrame(float dt) {
    for (AudioSourceComponent* s : sources_) {
        // The source follows its object; the component's fields are the truth each frame.
        mixer_.setPosition(s->source, g(s->transform().position()));
        // A paused game is silent; the sources keep their place and sound again on resume.
        mixer_.setVolume(s->source, engine_.paused() ? 0.0f : s->volume);
        mixer_.setPitch(s->source, s->pitch);
        mixer_.setLoop(s->source, s->loop);
    }
    // Without a main camera the listener stays where it was last put.
    if (host::Camera cam = host::render::mainCamera()) {
        host::Transform t = cam.object().transform();
        mixer_.setListener(g(t.position()), g(t.forward()), g(t.up()));
    }
    // Comes after the copying, so this frame's pitch and loop flag decide whether a sound ends.
    mixer_.advance(dt);
}

void AudioService::componentDestroyed(host::Component* c) {
    // Only components added in onCreated() are in the list, so this check is also what makes the
    // cast below valid.
    if (!sources_.contains(c)) return;
    mixer_.destroySource(static_cast<AudioSourceComponent*>(c)->source);
    sources_.remove(c);
}

} // namespace audio

void installAudio(Engine& engine) {
    using namespace audio;
    AudioService& svc = engine.addService<AudioService>(engine);
    ComponentRegistry& r = engine.registry();
    r.component<AudioSourceComponent>("AudioSource")
        .field("clip", &AudioSourceComponent::clip)
        .optional()
        .field("loop", &AudioSourceComponent::loop)
        .field("playOnCreate", &AudioSourceComponent::playOnCreate)
        .field("volume", &AudioSourceComponent::volume)
        .field("pitch", &AudioSourceComponent::pitch)
        .field("spatial", &AudioSourceComponent::spatial);
    r.handleKind<AudioSourceComponent>(host::AudioSource::kKind);
    AudioService* s = &svc;
    // The loader is kept after this function returns, so it holds a copy of the service pointer.
    // It ignores its error string because loadClip() logs a failure itself and still returns an
    // id.
    r.resourceKind(host::AudioClip::kKind,
                   [s](const std::filesystem::path& file, std::string&) { return s->loadClip(file); });
}

} // namespace engine

// --- host/audio.h --------------------------------------------------------------------------------

namespace host {

using engine::audio::AudioService;
using engine::audio::AudioSourceComponent;

namespace {
// op says what the caller was trying to do; empty(), object() and isPlaying() pass none.
AudioSourceComponent* get(Id id, const char* op = nullptr) {
    return engine::componentAt<AudioSourceComponent>(id, "audio source", op);
}
// Null when no engine is current or it has no audio service, so callers test it first.
engine::audio::Mixer* mixer() {
    AudioService* s = AudioService::of(engine::Engine::current());
    return s ? &s->mixer() : nullptr;
}
} // namespace

bool AudioSource::empty() const { return !get(id); }
Object AudioSource::object() const { return engine::objectOf(get(id)); }
float AudioSource::volume() const {
    auto* c = get(id, "read its volume");
    return c ? c->volume : 0.0f;
}
void AudioSource::setVolume(float v) const {
    if (auto* c = get(id, "set its volume")) {
        // The field has to change too: endFrame() copies it to the mixer and would undo a change
        // made there alone.
        c->volume = clamp(v, 0, 1);
        if (auto* m = mixer()) m->setVolume(c->source, c->volume);
    }
}
float AudioSource::pitch() const {
    auto* c = get(id, "read its pitch");
    return c ? c->pitch : 0.0f;
}
void AudioSource::setPitch(float p) const {
    if (auto* c = get(id, "set its pitch")) {
        // The field keeps the value as given, while the mixer limits its own copy: a pitch of 0
        // reads back as 0 but plays at 0.01.
        c->pitch = p;
        if (auto* m = mixer()) m->setPitch(c->source, p);
    }
}
AudioClip AudioSource::clip() const {
    auto* c = get(id, "read its clip");
    return c ? c->clip : AudioClip{};
}
void AudioSource::setClip(AudioClip clip) const {
    auto* c = get(id, "set its clip");
    AudioService* s = AudioService::of(engine::Engine::current());
    if (!c || !s) return;
    c->clip = clip;
    // endFrame() does not copy the clip, so it must be handed over here. A source that is playing
    // stops and needs a new play().
    s->mixer().setClip(c->source, s->clipOf(clip));
}
bool AudioSource::loop() const {
    auto* c = get(id, "read its loop flag");
    return c && c->loop;
}
void AudioSource::setLoop(bool on) const {
    if (auto* c = get(id, "set its loop flag")) {
        c->loop = on;
        if (auto* m = mixer()) m->setLoop(c->source, on);
    }
}
bool AudioSource::isPlaying() const {
    auto* c = get(id);
    auto* m = mixer();
    // The mixer is asked because the component has no record of when its clip runs out.
    return c && m && m->playing(c->source);
}
void AudioSource::play() const {
    if (auto* c = get(id, "play it"))
        if (auto* m = mixer()) m->play(c->source);
}
void AudioSource::stop() const {
    if (auto* c = get(id, "stop it"))
        if (auto* m = mixer()) m->stop(c->source);
}

namespace audio {
void playClipAt(AudioClip clip, Vec3 position, float volume) {
    AudioService* s = AudioService::of(engine::Engine::current());
    if (!s || clip.empty()) return;
    // A one-shot has no component, so endFrame() neither moves it nor changes its volume
    // afterwards.
    s->mixer().playAt(s->clipOf(clip), {position.x, position.y, position.z}, volume);
}
AudioSource sourceOf(Object o) { return engine::handleOn<AudioSource, AudioSourceComponent>(o); }
} // namespace audio

} // namespace host
