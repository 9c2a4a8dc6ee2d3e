// What the camera tests share: a headless engine with the whole game registered, fixed frame
// deltas, and small helpers to reach the objects and components of a fixture scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "host/host.h"

namespace cameras::test {

constexpr float kFrame = 1.0f / 60;

struct Headless : ::testing::Test {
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

    // Loads a fixture scene and insists that it loaded cleanly.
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
    void hold(const std::string& axis, float value) {
        engine->input().push(engine::InputEvent::axisHold(axis, value));
    }
    void press(const std::string& button) { engine->input().push(engine::InputEvent::buttonDown(button)); }

    std::vector<std::string> lines(engine::LogLevel level) const { return engine->log().texts(level); }
};

inline void expectNear(host::Vec3 actual, host::Vec3 expected, float tolerance,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace cameras::test
