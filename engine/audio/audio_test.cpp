/*
 * Tests the WAV reader and writer, then the mixer without a device. The WAV tests write generated
 * tones to a temporary folder and damage the bytes by hand to provoke each error. The mixer tests
 * step time with advance(), so half a second of sound takes no real time. The last test alone
 * tries to open a real device, and skips itself where there is one.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

// Folder for one test, removed with its contents at the end of the scope. The run's seed and the
// test's name are both in the path, which keeps tests apart.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("gw_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

// Makes a repeatable pattern between -1000 and 999 in which neighbouring samples differ, so a
// shifted sample or swapped channels would show. The count covers all channels: 0.25 s in stereo
// is 2000 frames, or 4000 samples.
ClipData tone(double seconds, int channels = 1) {
    ClipData c{8000, channels, {}};
    for (int i = 0; i < int(seconds * 8000) * channels; ++i)
        c.samples.push_back(int16_t((i * 37) % 2000 - 1000));
    return c;
}

TEST(Wav, WrittenClipReadsBackSampleForSample) {
    TempDir dir;
    for (int channels : {1, 2}) {
        ClipData a = tone(0.25, channels), b;
        std::string err;
        ASSERT_TRUE(writeWav(dir.file("t.wav"), a, err)) << err;
        ASSERT_TRUE(readWav(dir.file("t.wav"), b, err)) << err;
        EXPECT_EQ(b.sampleRate, 8000);
        EXPECT_EQ(b.channels, channels);
        EXPECT_EQ(b.samples, a.samples);
        // Stereo has twice the samples for the same 0.25 s, so the length must be counted in
        // frames.
        EXPECT_DOUBLE_EQ(b.seconds(), 0.25);
    }
}

TEST(Wav, BrokenFilesAreRefusedWithTheirNameAndReason) {
    TempDir dir;
    std::string err;
    ClipData good = tone(0.1);
    ASSERT_TRUE(writeWav(dir.file("good.wav"), good, err));
    std::ifstream in(dir.file("good.wav"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> compressed = bytes;
    compressed[20] = 3; // format tag: floating point
    std::vector<uint8_t> surround = bytes;
    // Low byte of the channel count in the WAV header.
    surround[22] = 6;
    // The first 36 bytes hold the RIFF header and the format chunk; the data chunk would start
    // right after them.
    std::vector<uint8_t> noData(bytes.begin(), bytes.begin() + 36);
    std::vector<Case> cases = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a WAV file"},
        {"float", compressed, "uncompressed PCM"},
        {"six channels", surround, "mono and stereo"},
        {"header only", noData, "no data chunk"},
    };
    for (const Case& c : cases) {
        ClipData out;
        // decodeWav() works on the bytes given and uses the name for its message, so no bad.wav
        // has to exist.
        EXPECT_FALSE(decodeWav(c.bytes, "bad.wav", out, err)) << c.what;
        EXPECT_NE(err.find("bad.wav"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
    // A file cut off in its data still plays the whole frames it holds.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 101);
    ClipData out;
    ASSERT_TRUE(decodeWav(cut, "cut.wav", out, err)) << err;
    // The 101 missing bytes are 50 samples and half of another. The half that remains is unusable,
    // so 51 samples are lost.
    EXPECT_EQ(out.samples.size(), good.samples.size() - 51);
}

// Without a device the mixer keeps time itself, so sounds start and end as they would aloud.
struct SilentMixer : ::testing::Test {
    std::vector<std::string> warnings;
    // warnings is declared first, so it exists before the mixer that writes to it and outlives it.
    Mixer mixer{[this](const std::string& w) { warnings.push_back(w); }};
    ClipId half = 0;
    void SetUp() override {
        // Passing true skips the device even on a machine that has one, so the times below come
        // from advance() alone.
        mixer.open(true);
        half = mixer.addClip(tone(0.5), "half");
    }
};

TEST_F(SilentMixer, ClipsEndOnTimeAndLoopsDoNot) {
    SourceId once = mixer.createSource(), looped = mixer.createSource(), fast = mixer.createSource();
    for (SourceId s : {once, looped, fast})
        mixer.setClip(s, half);
    mixer.setLoop(looped, true);
    mixer.setPitch(fast, 2.0f);
    for (SourceId s : {once, looped, fast})
        mixer.play(s);
    mixer.advance(0.3);
    EXPECT_TRUE(mixer.playing(once));
    EXPECT_FALSE(mixer.playing(fast)); // twice the speed: over after 0.25 s
    // Both once and looped are now at 0.6 of 0.5 s; the loop flag alone keeps looped going.
    mixer.advance(0.3);
    EXPECT_FALSE(mixer.playing(once));
    EXPECT_TRUE(mixer.playing(looped));
    mixer.stop(looped);
    EXPECT_FALSE(mixer.playing(looped));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SilentMixer, PauseKeepsThePlaceAndPlayResumesIt) {
    SourceId s = mixer.createSource();
    mixer.setClip(s, half);
    mixer.play(s);
    mixer.advance(0.4);
    mixer.pause(s);
    // advance() passes over a paused source, so these 5 s do not count and its place stays at 0.4.
    mixer.advance(5.0);
    EXPECT_FALSE(mixer.playing(s));
    mixer.play(s);
    mixer.advance(0.2); // 0.4 + 0.2 is past the end
    EXPECT_FALSE(mixer.playing(s));
}

TEST_F(SilentMixer, OneShotsAreReclaimedWhenTheyEnd) {
    mixer.playAt(half, {1, 2, 3});
    mixer.playAt(half, {4, 5, 6});
    EXPECT_EQ(mixer.oneShotsPlaying(), 2);
    mixer.advance(0.6);
    EXPECT_EQ(mixer.oneShotsPlaying(), 0);
    // The freed slots are reused rather than the table growing.
    SourceId a = mixer.createSource(), b = mixer.createSource();
    // The two one-shots had ids 1 and 2; a growing table would hand out 3 and 4.
    EXPECT_LE(std::max(a, b), 2u);
}

TEST_F(SilentMixer, AMissingFileIsNamedOnceAndPlaysSilence) {
    ClipId c = mixer.loadClip("/nonexistent/engine.wav");
    EXPECT_EQ(c, 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/nonexistent/engine.wav"), std::string::npos);
    SourceId s = mixer.createSource();
    mixer.setClip(s, c);
    mixer.play(s);
    // With clip 0, play() does not mark the source as playing, so it is silent even before any
    // advance().
    EXPECT_FALSE(mixer.playing(s));
}

TEST(Mixer, WithoutADeviceOpeningWarnsOnceAndGoesOnSilently) {
    std::vector<std::string> warnings;
    Mixer m([&](const std::string& w) { warnings.push_back(w); });
    // Opens for real, so the outcome depends on the machine; the warning can be checked only where
    // opening fails.
    bool audible = m.open();
    if (audible) GTEST_SKIP() << "this machine has an audio device";
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(m.audible());
}

} // namespace
} // namespace engine::audio
