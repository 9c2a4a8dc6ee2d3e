// Audio sources on scene objects, headless (the mixer is silent and keeps time itself).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/runner.h"
#include "engine/audio/install.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "host/host.h"

namespace {

// Writes a small game folder with one clip and a scene of three sources, then runs the engine
// frame by frame. Horn plays from creation, Idle loops but waits for play(), and Broken names a
// file that is not there.
struct AudioScene : ::testing::Test {
    engine::testing::TempFolder assets{"gw-audio-scene"};
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        assets.write("config/scenes.yaml", "scenes: [menu]\n");
        std::filesystem::create_directories(assets.dir() / "sounds");
        // 4000 mono samples at 8000 a second make 0.5 s.
        engine::audio::ClipData half{8000, 1, std::vector<int16_t>(4000, 100)};
        std::string err;
        ASSERT_TRUE(engine::audio::writeWav((assets.dir() / "sounds/half.wav").string(), half, err)) << err;
        assets.write("scenes/noise.yaml", R"(objects:
  - name: Horn
    components:
      - type: AudioSource
        clip: sounds/half.wav
        playOnCreate: true
  - name: Idle
    components:
      - type: AudioSource
        clip: sounds/half.wav
        loop: true
  - name: Broken
    components:
      - type: AudioSource
        clip: sounds/missing.wav
)");
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions(assets.dir()));
        app::setUpEngine(*engine);
        ASSERT_TRUE(engine->loadSceneNow("noise"));
    }
    // The engine goes first, while its asset folder still exists.
    void TearDown() override { engine.reset(); }
    host::AudioSource source(const char* name) { return host::audio::sourceOf(host::scene::find(name)); }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count, since the cast alone would cut 0.999 down
        // to 0: 0.4 s gives 20 frames and 0.02 s gives 1.
        for (int i = 0; i < int(s * 50 + 0.5f); ++i)
            engine->frame(0.02f);
    }
};

TEST_F(AudioScene, SourcesPlayForTheirClipsLengthAndLoopsUntilStopped) {
    host::AudioSource horn = source("Horn"), idle = source("Idle");
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_FALSE(idle.isPlaying());
    idle.play();
    idle.setPitch(2); // twice as fast: still playing, for it loops
    seconds(0.4f);
    EXPECT_TRUE(horn.isPlaying());
    // Horn has now run 0.6 s of its 0.5 s clip. Idle, at double speed, has covered 1.2 s and goes
    // on only because it loops.
    seconds(0.2f);
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_TRUE(idle.isPlaying());
    idle.stop();
    EXPECT_FALSE(idle.isPlaying());
}

TEST_F(AudioScene, OneShotsAtAPointEndAndABrokenClipIsSilence) {
    auto* service = engine::audio::AudioService::of(engine.get());
    host::audio::playClipAt(source("Horn").clip(), {1, 2, 3});
    // Horn is still playing as well, but it is a component's source and not counted among the
    // one-shots.
    EXPECT_EQ(service->mixer().oneShotsPlaying(), 1);
    seconds(0.6f);
    EXPECT_EQ(service->mixer().oneShotsPlaying(), 0);

    std::vector<std::string> errors = engine->log().texts(engine::LogLevel::Error);
    // The error is already there before Broken is played: a clip that cannot be read is reported
    // when it is loaded.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sounds/missing.wav"), std::string::npos) << errors[0];
    host::AudioSource broken = source("Broken");
    broken.play();
    seconds(0.1f);
    EXPECT_FALSE(broken.isPlaying());
    // A source whose object is gone is an empty handle; using it logs and does nothing.
    host::AudioSource horn = source("Horn");
    EXPECT_FALSE(horn.empty());
    host::scene::destroy(host::scene::find("Horn"));
    seconds(0.02f);
    EXPECT_TRUE(horn.empty());
    horn.play();
    EXPECT_FALSE(horn.isPlaying());
}

} // namespace
