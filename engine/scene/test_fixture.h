// What the scene tests share: a few small component types covering every kind of field, an
// engine-side component that handle fields point at, a resource kind, and an assets folder in a
// temporary directory that each test fills with its own files.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/scene/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/templates.h"
#include "engine/world/world.h"
#include "host/host.h"

namespace scenetest {

// Stands in for an engine component such as a canvas: handle fields of kind "Lamp" name it.
struct Lamp : host::Component {
    float brightness = 1;
};
struct LampHandle {
    static constexpr const char* kKind = "Lamp";
    host::Id id;
    bool operator==(const LampHandle&) const = default;
};
// A file the engine loads; the test's loader hands out ids in load order.
struct Clip {
    static constexpr const char* kKind = "Clip";
    static constexpr bool kIsResource = true;
    host::Id id;
};

// Every onCreated of the fixture types writes here, so tests can see the order and what each
// component could already see.
struct CreatedLine {
    std::string object;
    bool referenceResolved;
};
inline std::vector<CreatedLine>& createdLog() {
    static std::vector<CreatedLine> log;
    return log;
}

struct Counter : host::Component {
    int32_t start = 7;
    host::Object watched;
    void onCreated() override { createdLog().push_back({object().name(), !watched.id().unset()}); }
    void reset() { start = 0; }
};

struct Gauge : host::Component {
    bool on = false;
    int32_t count = 3;
    int64_t big = 0;
    float speed = 1.5f;
    double precise = 0;
    std::string label = "gauge";
    host::Vec2 v2;
    host::Vec3 v3;
    host::Quat turn;
    host::Rgba tint;
    host::LayerMask mask;
    host::Object target;
    host::Transform anchor;
    LampHandle lamp;
    Clip clip;
    host::Template spawn;
    host::Ref<Counter> counter;
    std::vector<host::Object> levels;
    std::vector<LampHandle> lamps;
    std::array<int32_t, 3> triple{};
    int32_t secret = 11;  // hidden
    int32_t reading = 0;  // read-out
    int32_t internal = 5; // private
    void onCreated() override { createdLog().push_back({object().name(), !target.id().unset()}); }
    void setOn(bool b) { on = b; }
};

inline void registerFixtures(engine::ComponentRegistry& r) {
    r.component<Counter>("Counter")
        .field("start", &Counter::start)
        .field("watched", &Counter::watched)
        .optional()
        .operation("reset", &Counter::reset);
    r.component<Gauge>("Gauge")
        .field("on", &Gauge::on)
        .field("count", &Gauge::count)
        .field("big", &Gauge::big)
        .field("speed", &Gauge::speed)
        .field("precise", &Gauge::precise)
        .field("label", &Gauge::label)
        .field("v2", &Gauge::v2)
        .field("v3", &Gauge::v3)
        .field("turn", &Gauge::turn)
        .field("tint", &Gauge::tint)
        .field("mask", &Gauge::mask)
        .field("target", &Gauge::target)
        .field("anchor", &Gauge::anchor)
        .optional()
        .field("lamp", &Gauge::lamp)
        .optional()
        .field("clip", &Gauge::clip)
        .optional()
        .field("spawn", &Gauge::spawn)
        .optional()
        .field("counter", &Gauge::counter)
        .optional()
        .field("levels", &Gauge::levels)
        .field("lamps", &Gauge::lamps)
        .field("triple", &Gauge::triple)
        .field("secret", &Gauge::secret, host::Access::Hidden)
        .field("reading", &Gauge::reading, host::Access::ReadOut)
        .field("internal", &Gauge::internal, host::Access::Private)
        .operation("setOn", &Gauge::setOn);
    r.component<Lamp>("Lamp").field("brightness", &Lamp::brightness);
    r.handleKind<Lamp>("Lamp");
}

// An assets folder of its own under the system's temporary directory, removed afterwards.
class Assets {
  public:
    Assets() {
        static int serial = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("gw-scene-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets");
    }
    ~Assets() { std::filesystem::remove_all(root_); }
    std::filesystem::path dir() const { return root_ / "assets"; }
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = dir() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }

  private:
    std::filesystem::path root_;
};

// A world with the fixture registry and a template library over a fresh assets folder.
struct SceneTest : ::testing::Test {
    SceneTest() : world(log), templates(registry, assets.dir()) {
        log.setEcho(false);
        log.setKeep(true);
        registerFixtures(registry);
        registry.resourceKind("Clip",
                              [this](const std::filesystem::path& file, std::string& error) -> host::Id {
                                  if (!std::filesystem::exists(file)) {
                                      error = "no clip file " + file.filename().string();
                                      return {};
                                  }
                                  clipsLoaded.push_back(file);
                                  return host::Id{static_cast<uint32_t>(clipsLoaded.size()), 1};
                              });
        createdLog().clear();
        engine::setCurrentWorld(&world); // components reach their objects through host::
    }
    ~SceneTest() override { engine::setCurrentWorld(nullptr); }
    engine::LoadResult load(const std::string& yaml, const engine::LoadOptions& options = {}) {
        return engine::loadScene(world, templates, assets.write("scenes/test.yaml", yaml), options);
    }
    host::Id at(std::string_view path) const { return world.findByPath(path); }
    template <class T> T* get(std::string_view path) const {
        for (host::Component* c : world.componentsOf(at(path)))
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    std::vector<std::string> texts(const std::vector<engine::Diagnostic>& ds) const {
        std::vector<std::string> out;
        for (const auto& d : ds)
            out.push_back(d.text());
        return out;
    }

    Assets assets;
    engine::Log log;
    engine::ComponentRegistry registry{log};
    engine::World world;
    engine::TemplateLibrary templates;
    std::vector<std::filesystem::path> clipsLoaded;
};

} // namespace scenetest
