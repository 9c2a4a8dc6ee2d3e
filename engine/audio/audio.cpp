/*
 * Keeps clips and sources in tables where the id handed out is the index plus one. Setters record
 * a value in the source first and pass it to OpenAL only if the source has an OpenAL name, so the
 * same calls work without a device. In the silent case advance() moves each playing source's clock
 * and ends it; with a device, OpenAL's own state decides. open() has to come before clips and
 * sources are added, because their OpenAL objects are made only at that moment.
 */
#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>

#ifdef GW_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace engine::audio {

struct Mixer::Clip {
    std::string path;
    // Stays 0 for a clip added without a device or without samples; OpenAL reads 0 as no buffer.
    ALuint buffer = 0;
    double seconds = 0;
};

// An al of 0 marks a source made without a device, and that is what puts it on the silent clock.
struct Mixer::Source {
    ALuint al = 0;
    ClipId clip = 0;
    bool loop = false, spatial = true;
    float volume = 1, pitch = 1;
    glm::vec3 position{0};
    // The silent clock: where playback stands, so a clip still ends on time without a device.
    bool playingFlag = false, paused = false;
    // Seconds within the clip, not of game time: advance() scales each step by the pitch.
    double elapsed = 0;
};

namespace {
#ifdef GW_HAVE_ALSA
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
// OpenAL's space is right-handed; ours has z forward with x right, so z changes sign.
ALfloat alz(float z) {
    return -z;
}
} // namespace

Mixer::Mixer(std::function<void(const std::string&)> warn) : warn_(std::move(warn)) {}

Mixer::~Mixer() {
    // The order matters: a buffer still attached to a source cannot be deleted, and both deletions
    // need the context, which therefore goes after them. Slots of destroyed sources are null.
    for (auto& s : sources_)
        if (s && s->al) alDeleteSources(1, &s->al);
    for (auto& c : clips_)
        if (c->buffer) alDeleteBuffers(1, &c->buffer);
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool Mixer::open(bool silent) {
    if (device_) return true;
    if (!silent) {
        // The library's own chatter would drown the one line the player needs.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifdef GW_HAVE_ALSA
        snd_lib_error_set_handler(quietAlsa);
#endif
        ALCdevice* d = alcOpenDevice(nullptr);
        if (d) {
            ALCcontext* c = alcCreateContext(d, nullptr);
            if (c && alcMakeContextCurrent(c)) {
                device_ = d;
                context_ = c;
                // Gain falls with distance, but stops rising once a source is nearer than its
                // reference distance.
                alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
                return true;
            }
            // The members are set only when device and context both work, so a half-finished
            // opening is undone here and audible() stays false.
            if (c) alcDestroyContext(c);
            alcCloseDevice(d);
        }
        if (warn_) warn_("no audio device: the game runs silent");
    }
    return false;
}

// Does not look the name up: adding the same name twice gives two ids. loadClip() does the lookup.
ClipId Mixer::addClip(const ClipData& data, const std::string& name) {
    auto c = std::make_unique<Clip>();
    c->path = name;
    c->seconds = data.seconds();
    if (device_ && !data.samples.empty()) {
        alGenBuffers(1, &c->buffer);
        // The size is in bytes, and the sample count already covers both channels of a stereo
        // clip.
        alBufferData(c->buffer, data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     data.samples.data(), ALsizei(data.samples.size() * sizeof(int16_t)), data.sampleRate);
    }
    clips_.push_back(std::move(c));
    return ClipId(clips_.size());
}

ClipId Mixer::loadClip(const std::string& path) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i]->path == path) return ClipId(i + 1);
    ClipData data;
    std::string error;
    if (!readWav(path, data, error)) {
        // A failure is not remembered, so asking for the same path again reads the file and warns
        // again.
        if (warn_) warn_(error);
        return 0;
    }
    return addClip(data, path);
}

double Mixer::clipSeconds(ClipId clip) const {
    return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1]->seconds : 0.0;
}

// Null for 0, for an id past the table and for a destroyed source, which callers treat as nothing
// to do. Once createSource() refills the slot, the old id means the new source, so ids must be
// dropped after destroySource().
Mixer::Source* Mixer::find(SourceId id) {
    return id >= 1 && id <= sources_.size() ? sources_[id - 1].get() : nullptr;
}
const Mixer::Source* Mixer::find(SourceId id) const {
    return id >= 1 && id <= sources_.size() ? sources_[id - 1].get() : nullptr;
}

void Mixer::applyAll(Source& s) {
    if (!s.al) return;
    alSourcei(s.al, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s.al, AL_GAIN, s.volume);
    alSourcef(s.al, AL_PITCH, s.pitch);
    alSourcei(s.al, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
    // A flat source sits at 0, 0, 0 relative to the listener, so its distance stays zero wherever
    // the listener goes.
    if (s.spatial)
        alSource3f(s.al, AL_POSITION, s.position.x, s.position.y, alz(s.position.z));
    else
        alSource3f(s.al, AL_POSITION, 0, 0, 0);
}

SourceId Mixer::createSource() {
    auto s = std::make_unique<Source>();
    if (device_) {
        alGenSources(1, &s->al);
        applyAll(*s);
    }
    // Reuse a freed slot so that long games with many one-shots do not grow the table.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (!sources_[i]) {
            sources_[i] = std::move(s);
            return SourceId(i + 1);
        }
    sources_.push_back(std::move(s));
    return SourceId(sources_.size());
}

void Mixer::destroySource(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    if (s->al) {
        alSourceStop(s->al);
        alDeleteSources(1, &s->al);
    }
    // The slot is emptied, not erased, so that the ids of later sources do not shift.
    sources_[id - 1].reset();
}

void Mixer::setClip(SourceId id, ClipId clip) {
    Source* s = find(id);
    if (!s) return;
    if (s->playingFlag) stop(id);
    // Clips are never removed, so once an id has passed this check it can index clips_ from then
    // on.
    s->clip = clip >= 1 && clip <= clips_.size() ? clip : 0;
    if (s->al) alSourcei(s->al, AL_BUFFER, s->clip ? ALint(clips_[s->clip - 1]->buffer) : 0);
}

ClipId Mixer::clip(SourceId id) const {
    const Source* s = find(id);
    return s ? s->clip : 0;
}

void Mixer::setLoop(SourceId id, bool loop) {
    if (Source* s = find(id)) {
        s->loop = loop;
        if (s->al) alSourcei(s->al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void Mixer::setVolume(SourceId id, float volume) {
    if (Source* s = find(id)) {
        s->volume = std::clamp(volume, 0.0f, 1.0f);
        if (s->al) alSourcef(s->al, AL_GAIN, s->volume);
    }
}

void Mixer::setPitch(SourceId id, float pitch) {
    if (Source* s = find(id)) {
        // OpenAL refuses a pitch of 0 or below; a stopped engine is better expressed as volume.
        s->pitch = std::clamp(pitch, 0.01f, 8.0f);
        if (s->al) alSourcef(s->al, AL_PITCH, s->pitch);
    }
}

void Mixer::setPosition(SourceId id, glm::vec3 p) {
    if (Source* s = find(id)) {
        s->position = p;
        if (s->al && s->spatial) alSource3f(s->al, AL_POSITION, p.x, p.y, alz(p.z));
    }
}

void Mixer::setSpatial(SourceId id, bool spatial) {
    if (Source* s = find(id)) {
        s->spatial = spatial;
        // While the source was flat, setPosition() only stored the position, so it has to be sent
        // again along with the flag.
        applyAll(*s);
    }
}

void Mixer::play(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    // Only a paused source keeps its place; play() on one already playing starts it over, as
    // alSourcePlay() does.
    if (!s->paused) s->elapsed = 0;
    s->paused = false;
    s->playingFlag = s->clip != 0;
    if (s->al && s->clip) alSourcePlay(s->al);
}

void Mixer::pause(SourceId id) {
    Source* s = find(id);
    if (!s || !s->playingFlag) return;
    s->paused = true;
    s->playingFlag = false;
    if (s->al) alSourcePause(s->al);
}

void Mixer::stop(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    s->playingFlag = s->paused = false;
    s->elapsed = 0;
    if (s->al) alSourceStop(s->al);
}

bool Mixer::playing(SourceId id) const {
    const Source* s = find(id);
    if (!s) return false;
    // With a device nothing clears playingFlag when a clip runs out, so OpenAL has to be asked.
    if (s->al) {
        ALint state = 0;
        alGetSourcei(s->al, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return s->playingFlag;
}

void Mixer::playAt(ClipId clip, glm::vec3 position, float volume) {
    if (clip == 0) return;
    SourceId id = createSource();
    setClip(id, clip);
    setVolume(id, volume);
    setPosition(id, position);
    play(id);
    // Each one-shot has a source of its own, so a clip can overlap itself.
    oneShots_.push_back(id);
}

int Mixer::oneShotsPlaying() const {
    // Includes a sound that has ended since the last advance(), which has yet to reclaim it.
    return int(oneShots_.size());
}

void Mixer::setListener(glm::vec3 p, glm::vec3 f, glm::vec3 u) {
    if (!device_) return;
    alListener3f(AL_POSITION, p.x, p.y, alz(p.z));
    // Forward comes first, then up. The flip must match the one for positions: forward 0, 0, 1
    // becomes -1 in z, and a source at z 5 becomes -5, still ahead.
    ALfloat o[6] = {f.x, f.y, alz(f.z), u.x, u.y, alz(u.z)};
    alListenerfv(AL_ORIENTATION, o);
}

void Mixer::advance(double seconds) {
    for (auto& s : sources_) {
        if (!s || !s->playingFlag || s->al) continue;
        // At pitch 2, a step of 0.3 s moves the clock by 0.6, past the end of a 0.5 s clip.
        s->elapsed += seconds * s->pitch;
        const double length = clipSeconds(s->clip);
        if (!s->loop && s->elapsed >= length) {
            s->playingFlag = false;
            s->elapsed = 0;
        }
    }
    // Runs after the clocks have moved, so a one-shot that ends in this step is reclaimed in it.
    // destroySource() leaves oneShots_ alone, so the list can be filtered meanwhile.
    std::erase_if(oneShots_, [&](SourceId id) {
        if (playing(id)) return false;
        destroySource(id);
        return true;
    });
}

} // namespace engine::audio
