// What the terrain utilities' tests share: a headless engine with the whole game registered,
// fixed frame deltas, and helpers to reach a fixture scene's objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "host/host.h"
#include "host/terrain.h"

namespace terrain::test {

// At this step the explosion effect's default lifetime of 1.2 seconds takes about 72 frames.
constexpr float kFrame = 1.0f / 60;

// SetUp() gives each test an engine with default options; a test that needs another quality level
// or edit mode calls start() again, which replaces it.
struct Headless : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;

    void start(int quality = 3, bool editMode = false) {
        engine::EngineOptions o;
        o.memoryStore = true;
        o.echoLog = false;
        o.keepLog = true;
        o.quality = quality;
        o.editMode = editMode;
        // On a second start() the new engine is built before the assignment destroys the old one,
        // so both exist for a moment.
        engine = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine);
        // Set again after set-up, so the requested level is the one in force when the test begins.
        engine->setQualityLevel(quality);
    }
    void SetUp() override { start(); }
    void TearDown() override { engine.reset(); }

    // A failed ASSERT leaves only this helper, and the calling test carries on.
    void load(const std::string& file) {
        ASSERT_TRUE(engine->loadSceneNow("assets/scenes/tests/terrain/" + file)) << file;
        ASSERT_TRUE(engine->sceneErrors().empty()) << engine->sceneErrors().front();
    }
    // A missing object is recorded as a failure but still returned empty, so the test continues
    // with it.
    host::Object find(const std::string& name) const {
        host::Object o = host::scene::find(name);
        EXPECT_FALSE(o.empty()) << "no object " << name;
        return o;
    }
    // Every live root object with this name.
    int countNamed(const std::string& name) const {
        // Only roots are compared; a child object with the same name is not counted.
        int n = 0;
        for (host::Id id : engine->world().roots())
            if (host::Object(id).name() == name) ++n;
        return n;
    }
    void frame(float dt = kFrame) { engine->frame(dt); }
    void press(const std::string& button) { engine->input().push(engine::InputEvent::buttonDown(button)); }
    void release(const std::string& button) { engine->input().push(engine::InputEvent::buttonUp(button)); }
    std::vector<std::string> lines(engine::LogLevel level) const { return engine->log().texts(level); }
};

// The tolerance applies to each axis separately, so with 0.1 a point off by 0.1 on all three
// passes although it is about 0.17 away.
inline void expectNear(host::Vec3 actual, host::Vec3 expected, float tolerance,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace terrain::test
