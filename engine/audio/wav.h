// WAV clips: 8- or 16-bit PCM, mono or stereo, read into 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio {

struct ClipData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
    double seconds() const {
        return sampleRate > 0 && channels > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
    }
};

// Reads a WAV file. On failure returns false and a message naming the file and the reason.
bool readWav(const std::string& path, ClipData& out, std::string& error);
// Decodes WAV bytes already in memory; `name` is used in messages.
bool decodeWav(const std::vector<uint8_t>& bytes, const std::string& name, ClipData& out, std::string& error);
// Writes 16-bit PCM.
bool writeWav(const std::string& path, const ClipData& clip, std::string& error);

} // namespace engine::audio
