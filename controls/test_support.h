// What the controls tests share: a headless engine with the whole game registered, fixed frame
// deltas, the screen of a given width, and the class-wide slots of the sticks emptied between
// tests (each test makes its own engine, whose ids start again from the beginning).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "controls/joysticks.h"
#include "engine/core/engine.h"
#include "host/host.h"

namespace controls::test {

constexpr float kFrame = 1.0f / 60;

struct Headless : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        JoystickMove::instance = {};
        JoystickRotate::instance = {};
        JoystickFire::instance = {};
        engine::EngineOptions o;
        o.memoryStore = true;
        o.echoLog = false;
        o.keepLog = true;
        engine = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine);
    }
    void TearDown() override { engine.reset(); }

    void screen(int width, int height) {
        engine->input().push(engine::InputEvent::screenSize(width, height));
    }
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
    void pointerDown(host::Vec2 p, int id = 1) {
        engine->input().push(engine::InputEvent::pointerDown(id, p));
    }
    void pointerMove(host::Vec2 p, int id = 1) {
        engine->input().push(engine::InputEvent::pointerMove(id, p));
    }
    void pointerUp(host::Vec2 p, int id = 1) { engine->input().push(engine::InputEvent::pointerUp(id, p)); }

    std::vector<std::string> lines(engine::LogLevel level) const { return engine->log().texts(level); }
    long count(engine::LogLevel level, const std::string& text) const {
        auto l = lines(level);
        return std::count(l.begin(), l.end(), text);
    }
};

// A language that writes a decimal comma and groups digits in threes with a full stop.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Makes that language the program's own for the life of the guard, without any system locale.
struct CommaLocale {
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    ~CommaLocale() { std::locale::global(previous); }
};

inline host::Vec2 xy(host::Vec3 v) {
    return {v.x, v.y};
}

} // namespace controls::test
