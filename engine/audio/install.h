// The audio service: audio source components on objects (their position follows the object),
// one-shot clips at a point, WAV clips as a resource kind, and the listener at the main camera.
// The mixer starts silent; the window loop opens the device (one warning when there is none).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/world/component_list.h"
#include "engine/world/world.h"
#include "host/audio.h"
#include "host/component.h"

namespace engine {

void installAudio(Engine& engine);

namespace audio {

class AudioSourceComponent : public host::Component {
  public:
    host::AudioClip clip;
    bool loop = false;
    bool playOnCreate = false; // starts playing as soon as the object is created
    float volume = 1;
    float pitch = 1;
    bool spatial = true; // fades with distance from the listener

    void onCreated() override;
    ~AudioSourceComponent() override;
    SourceId source = 0;
};

class AudioService : public Service, public System {
  public:
    explicit AudioService(Engine& engine);
    ~AudioService() override;
    static AudioService* of(Engine* engine);

    Mixer& mixer() { return mixer_; }
    // Tries the audio device; silent play (after one warning) when there is none.
    bool openDevice() { return mixer_.open(false); }

    ClipId clipOf(host::AudioClip c) const { return c.id.unset() ? 0 : ClipId(c.id.index); }
    host::Id loadClip(const std::filesystem::path& file);

    void add(AudioSourceComponent* s) { sources_.add(s); }
    void endFrame(float dt) override;
    void componentDestroyed(host::Component* c) override;

  private:
    Engine& engine_;
    Mixer mixer_;
    ComponentList<AudioSourceComponent> sources_;
    std::vector<std::pair<std::string, host::Id>> clips_;
};

} // namespace audio
} // namespace engine
