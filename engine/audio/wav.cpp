/*
 * Converts between WAV bytes and interleaved 16-bit samples. Reading pulls the whole file into
 * memory and hands it to the decoder, which walks the chunks, checks the format and only then
 * fills the output, so a refused sound leaves the caller's clip untouched. Writing builds the
 * complete file image in memory before opening the output. Both directions assemble integers byte
 * by byte, low byte first, so the host's byte order does not matter.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::audio {

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

} // namespace

bool decodeWav(const std::vector<uint8_t>& b, const std::string& name, ClipData& out, std::string& error) {
    auto fail = [&](const char* why) {
        error = "could not load the sound " + name + ": " + why;
        return false;
    };
    // The RIFF length at offset 4 is not consulted; the walk below is bounded by the real byte
    // count.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    // These zeros stand when there is no format chunk, and the PCM check then refuses the file.
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + at;
        const size_t size = le32(chunk + 4);
        const size_t body = at + 8;
        if (size > b.size() - body) {
            // A data chunk cut short by a truncated file still plays what it holds.
            if (std::memcmp(chunk, "data", 4) != 0) return fail("a chunk runs past the end of the file");
        }
        const size_t avail = std::min(size, b.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) return fail("the format chunk is too short");
            format = le16(b.data() + body);
            channels = le16(b.data() + body + 2);
            rate = int(le32(b.data() + body + 4));
            bits = le16(b.data() + body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b.data() + body;
            dataSize = avail;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6. After a cut-short data
        // chunk this lands past the end and stops the loop.
        at = body + size + (size & 1);
    }
    if (format != 1) return fail("only uncompressed PCM is supported");
    if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
    if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are supported");
    // A stored rate of 2^31 or more turns negative in the int, so the lower bound catches it too.
    if (rate <= 0 || rate > 384000) return fail("the sample rate is out of range");
    if (!data) return fail("there is no data chunk");
    out.sampleRate = rate;
    out.channels = channels;
    out.samples.clear();
    if (bits == 16) {
        // An odd last byte is dropped by the division.
        out.samples.resize(dataSize / 2);
        for (size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] = int16_t(le16(data + 2 * i));
    } else {
        out.samples.resize(dataSize);
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < dataSize; ++i)
            out.samples[i] = int16_t((int(data[i]) - 128) << 8);
    }
    // Keep whole frames only.
    out.samples.resize(out.samples.size() - out.samples.size() % size_t(channels));
    return true;
}

bool readWav(const std::string& path, ClipData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "could not load the sound " + path + ": the file cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeWav(bytes, path, out, error);
}

bool writeWav(const std::string& path, const ClipData& clip, std::string& error) {
    std::vector<uint8_t> v;
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The 36 is 4 bytes for WAVE, 24 for the format chunk and 8 for the data chunk's header.
    put32(v, 36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(v, 16);
    put16(v, 1);
    put16(v, uint16_t(clip.channels));
    put32(v, uint32_t(clip.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(v, uint32_t(clip.sampleRate * clip.channels * 2));
    put16(v, uint16_t(clip.channels * 2));
    put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, dataBytes);
    for (int16_t s : clip.samples)
        put16(v, uint16_t(s));
    std::ofstream out(path, std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()))) {
        error = "could not write the sound " + path;
        return false;
    }
    return true;
}

} // namespace engine::audio
