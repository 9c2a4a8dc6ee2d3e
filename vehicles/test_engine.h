// What the vehicle tests share: a headless engine with every service and game component of the
// build, its progress store in memory, and a few helpers for building small scenes in code.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "host/host.h"

namespace vehicles::test {

inline engine::EngineOptions headless(bool editMode = false) {
    engine::EngineOptions o;
    o.memoryStore = true;
    o.echoLog = false;
    o.keepLog = true;
    o.editMode = editMode;
    return o;
}

struct EngineTest : ::testing::Test {
    engine::Engine e{headless()};
    EngineTest() { app::setUpEngine(e); }

    host::Object make(const std::string& name, host::Vec3 localEuler = {}, host::Object parent = {}) {
        host::Object o = host::scene::create(name);
        if (parent) o.transform().setParent(parent.transform(), false);
        o.transform().setLocalEulerAngles(localEuler);
        return o;
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            e.frame(dt);
    }
    std::vector<std::string> errors() const {
        return const_cast<engine::Engine&>(e).log().texts(engine::LogLevel::Error);
    }
};

} // namespace vehicles::test
