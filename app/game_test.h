// What tests of the game's components share: a headless engine with every service and game
// component of the build, its progress store in memory, fixed frame deltas, and small helpers
// to load a fixture scene, reach its objects and components, and feed input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "host/host.h"

namespace app::testing {

constexpr float kFrame = 1.0f / 60;

struct GameTest : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        engine::EngineOptions o;
        o.memoryStore = true;
        o.echoLog = false;
        o.keepLog = true;
        engine = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine);
    }
    void TearDown() override { engine.reset(); }

    // Loads a scene by name or file and insists that it loaded cleanly.
    void load(const std::string& name) {
        ASSERT_TRUE(engine->loadSceneNow(name)) << name;
        ASSERT_TRUE(engine->sceneErrors().empty()) << engine->sceneErrors().front();
    }
    host::Object find(const std::string& name) const {
        host::Object o = host::scene::find(name);
        EXPECT_FALSE(o.empty()) << "no object " << name;
        return o;
    }
    template <class T> T* component(const std::string& objectName) const {
        T* c = find(objectName).get<T>();
        EXPECT_NE(c, nullptr) << objectName;
        return c;
    }

    void frame(float dt = kFrame) { engine->frame(dt); }
    void frames(int n, float dt = kFrame) { engine->run(n, dt); }

    void hold(const std::string& axis, float value) {
        engine->input().push(engine::InputEvent::axisHold(axis, value));
    }
    void press(const std::string& button) { engine->input().push(engine::InputEvent::buttonDown(button)); }
    void screen(int width, int height) { engine->input().push(engine::InputEvent::screenSize(width, height)); }
    void pointerDown(host::Vec2 p, int id = 1) { engine->input().push(engine::InputEvent::pointerDown(id, p)); }
    void pointerMove(host::Vec2 p, int id = 1) { engine->input().push(engine::InputEvent::pointerMove(id, p)); }
    void pointerUp(host::Vec2 p, int id = 1) { engine->input().push(engine::InputEvent::pointerUp(id, p)); }

    std::vector<std::string> lines(engine::LogLevel level) const { return engine->log().texts(level); }
    long count(engine::LogLevel level, const std::string& text) const {
        auto l = lines(level);
        return std::count(l.begin(), l.end(), text);
    }
};

inline void expectNear(host::Vec3 actual, host::Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace app::testing
