// What the level-flow tests share: a headless game over a scratch assets folder and a data
// folder of its own. The scratch folder holds the real assets, except that its scenes are only
// the real menu plus the fixture copies a test asks for, under the names the test gives them
// (the level completions read the scene's name), and its configuration files may be replaced.
// The data folder outlives restarts of the engine within one test, as the player's does; what
// the game keeps for a run (the points score) starts afresh with each engine, as in a new run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "host/host.h"
#include "progression/level_select.h"
#include "progression/score.h"

namespace progression::testing {

namespace fs = std::filesystem;

inline fs::path sourceAssets() {
    return fs::path(GW_SOURCE_DIR) / "assets";
}

inline std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Game {
  public:
    Game() {
        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("gw-progression-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(root_);
        fs::create_directories(assets() / "scenes");
        fs::create_directories(assets() / "config");
        fs::create_directories(data());
        for (const auto& entry : fs::directory_iterator(sourceAssets())) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes" || name == "config") continue;
            fs::create_directory_symlink(entry.path(), assets() / name);
        }
        for (const auto& entry : fs::directory_iterator(sourceAssets() / "config"))
            fs::copy_file(entry.path(), assets() / "config" / entry.path().filename());
        scene("menu", "menu.yaml");
    }
    ~Game() {
        engine_.reset();
        fs::remove_all(root_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    fs::path assets() const { return root_ / "assets"; }
    fs::path data() const { return root_ / "data"; }

    // A scene named `name` made of the fixture at assets/scenes/<fixture>.
    void scene(const std::string& name, const std::string& fixture) {
        sceneText(name, readText(sourceAssets() / "scenes" / fixture));
    }
    void sceneText(const std::string& name, const std::string& text) {
        std::ofstream(assets() / "scenes" / (name + ".yaml")) << text;
    }
    void configText(const std::string& file, const std::string& text) {
        std::ofstream(assets() / "config" / file) << text;
    }
    void removeConfig(const std::string& file) { fs::remove(assets() / "config" / file); }

    // A new engine on the same data folder (the previous one goes first, as when the game is
    // quit and started again), in scene `first`. Nothing has run but the scene's onCreated.
    engine::Engine& start(const std::string& first) {
        engine_.reset();
        engine::EngineOptions o;
        o.assets = assets();
        o.dataDir = data();
        o.echoLog = false;
        o.keepLog = true;
        engine_ = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine_);
        EXPECT_TRUE(engine_->loadSceneNow(first)) << first;
        EXPECT_EQ(engine_->sceneErrors(), std::vector<std::string>{}) << first;
        return *engine_;
    }
    engine::Engine& e() { return *engine_; }

    void frames(int n, float dt = 1.0f / 50) { engine_->run(n, dt); }
    // Presses and releases a UI element by its object path, then lets the frame run.
    void tap(const std::string& path) {
        ASSERT_TRUE(engine_->hasUserInterface()) << "this build has no user interface";
        engine_->pressUiElement(path, 0);
        frames(2);
    }

    host::Object at(const std::string& path) const {
        host::Id id = engine_->world().findByPath(path);
        EXPECT_FALSE(id.unset()) << "no object " << path;
        return host::Object(id);
    }
    template <class T> T* get(const std::string& path) const {
        T* c = at(path).get<T>();
        EXPECT_NE(c, nullptr) << "no such component on " << path;
        return c;
    }
    bool canvasOn(const std::string& path) const { return host::ui::canvasOf(at(path)).enabled(); }
    host::Body body(const std::string& path) const { return host::physics::bodyOf(at(path)); }
    bool frozen(const std::string& path) const {
        host::Body b = body(path);
        return b.kinematic() && !b.detectCollisions();
    }
    void moveTo(const std::string& path, host::Vec3 p) const { at(path).transform().setPosition(p); }

    std::vector<std::string> info() const { return engine_->log().texts(engine::LogLevel::Info); }
    std::vector<std::string> warnings() const { return engine_->log().texts(engine::LogLevel::Warning); }
    std::vector<std::string> errors() const { return engine_->log().texts(engine::LogLevel::Error); }

    int32_t stored(std::string_view key) const { return engine_->store().read(key); }
    // Every unlock key that holds anything, as "levelN=value".
    std::vector<std::string> unlockKeys() const {
        std::vector<std::string> out;
        for (int n = 2; n <= 41; ++n) {
            std::string key = "level" + std::to_string(n);
            if (int32_t v = engine_->store().read(key)) out.push_back(key + "=" + std::to_string(v));
        }
        return out;
    }

  private:
    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
};

// Which of the menu's level buttons show the padlock, level 1 first (none outside the menu).
inline std::vector<bool> lockedLevels(Game& g) {
    auto* menu = g.get<LevelKilitSistemi>("Menu");
    std::vector<bool> out;
    if (!menu) return out;
    for (const host::Image& i : menu->Leveller)
        out.push_back(i.sprite() == menu->kilittexture);
    return out;
}

} // namespace progression::testing
