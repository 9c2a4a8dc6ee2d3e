// What the game sees of audio: sources on objects and one-shot clips at a point. Served by
// engine/audio; with no audio device everything works and nothing is heard.
#pragma once

#include "host/handle.h"
#include "host/object.h"
#include "host/types.h"

namespace host {

// A sound loaded from a WAV file under assets (a resource field in a scene file).
struct AudioClip : ResourceHandle<AudioClip> {
    static constexpr const char* kKind = "AudioClip";
    bool empty() const { return id.unset(); }
};

struct AudioSource : ComponentHandle<AudioSource> {
    static constexpr const char* kKind = "AudioSource";
    bool empty() const;
    Object object() const;
    float volume() const;
    void setVolume(float v) const; // 0..1
    float pitch() const;
    void setPitch(float p) const; // 1 is the clip's own pitch
    AudioClip clip() const;
    void setClip(AudioClip c) const;
    bool loop() const;
    void setLoop(bool on) const;
    bool isPlaying() const;
    void play() const;
    void stop() const;
};

namespace audio {
// Plays a clip once at a world position, on a source of its own that goes when the clip ends.
void playClipAt(AudioClip clip, Vec3 position, float volume = 1);
AudioSource sourceOf(Object o);
} // namespace audio

} // namespace host
