// Sound: clips, sources placed in the world, and one-shot sounds at a point, on OpenAL.
//
// Without an audio device the mixer runs silent: it warns once, and sources keep their state
// (a clip "plays" for its length, a looped one until stopped) so the game behaves the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/wav.h"

namespace engine::audio {

using ClipId = uint32_t;   // 0: no clip (or the silence that stands in for a broken file)
using SourceId = uint32_t; // 0: none

class Mixer {
  public:
    // Warnings (no device, a clip that cannot be read) go to `warn`, one line each.
    explicit Mixer(std::function<void(const std::string&)> warn);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default device; false (after one warning) when there is none, and the mixer
    // runs silent. `silent` skips the device altogether (headless runs, tests).
    bool open(bool silent = false);
    bool audible() const { return device_ != nullptr; }

    // Loads a WAV clip once per path; a file that cannot be read gives 0 after an error naming it.
    ClipId loadClip(const std::string& path);
    ClipId addClip(const ClipData& data, const std::string& name);
    double clipSeconds(ClipId clip) const;

    SourceId createSource();
    void destroySource(SourceId source);
    void setClip(SourceId source, ClipId clip);
    ClipId clip(SourceId source) const;
    void setLoop(SourceId source, bool loop);
    void setVolume(SourceId source, float volume); // 0..1
    void setPitch(SourceId source, float pitch);   // playback speed; 1 is as recorded
    void setPosition(SourceId source, glm::vec3 position);
    // Positional sources fade with distance; a flat one (2D) plays at its volume everywhere.
    void setSpatial(SourceId source, bool spatial);
    void play(SourceId source);
    void pause(SourceId source);
    void stop(SourceId source);
    bool playing(SourceId source) const;

    // A sound played once at a point of the world; its source is reclaimed when it ends.
    void playAt(ClipId clip, glm::vec3 position, float volume = 1.0f);
    int oneShotsPlaying() const;

    void setListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up);
    // Advances the silent clock and reclaims finished one-shots; once per frame.
    void advance(double seconds);

  private:
    struct Source;
    struct Clip;
    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    void applyAll(Source& s);

    std::function<void(const std::string&)> warn_;
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<std::unique_ptr<Clip>> clips_;     // index = ClipId - 1
    std::vector<std::unique_ptr<Source>> sources_; // index = SourceId - 1; null once destroyed
    std::vector<SourceId> oneShots_;
};

} // namespace engine::audio
