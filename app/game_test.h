// The game as its tests see it: a headless engine with every service and game component of the
// build, set up the way a test asks (the progress store in memory or in a data folder of the
// test's own; the real assets or a scratch copy of them with the test's scenes and files; the
// quality level; edit mode; the frame delta), with helpers to load a scene, reach its objects
// and components by name or by path, play frames, feed input, read the log and the store.
//
// `Game` is the game itself, for a test that holds one (or restarts one, as a player quits and
// starts again: the data folder outlives the engine). `GameTest` is a test fixture that is a
// game started before each test. Only tests include this; the game's own code never does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "host/host.h"

namespace app::testing {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

inline fs::path sourceAssets() {
    return fs::path(GW_SOURCE_DIR) / "assets";
}

inline std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void expectNear(host::Vec3 actual, host::Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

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

// How a test's game is set up. The defaults: the real assets, the progress store in memory, the
// engine's own quality level, play mode, sixty frames a second.
struct GameOptions {
    // Progress and settings in a folder of the test's own (it outlives restarts of the engine
    // within the test); otherwise the store is kept in memory and nothing is written.
    bool dataFolder = false;
    // A scratch assets folder: the real one's folders linked in, except that those named in
    // `copied` are copies the test may change, and those in `emptied` start empty (the test
    // writes what it needs into them). Empty both: the real assets folder itself.
    std::vector<std::string> copied;
    std::vector<std::string> emptied;
    // The quality level for every engine the game starts; none: the engine's own choice.
    std::optional<int> quality;
    bool editMode = false;
    // The device's language, as a platform reports it; empty: English.
    std::string deviceLanguage;
    // The frame delta of frame() and frames() when a test names none.
    float frame = kFrame;
};

class Game {
  public:
    explicit Game(GameOptions options = {}) : options_(std::move(options)) {
        if (!options_.dataFolder && options_.copied.empty() && options_.emptied.empty()) return;
        makeRoot();
        if (options_.dataFolder) fs::create_directories(data());
        if (options_.copied.empty() && options_.emptied.empty()) return;
        scratch_ = true;
        fs::create_directories(assets());
        auto listed = [](const std::vector<std::string>& list, const std::string& name) {
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        for (const auto& entry : fs::directory_iterator(sourceAssets())) {
            const std::string name = entry.path().filename().string();
            if (listed(options_.emptied, name)) {
                fs::create_directory(assets() / name);
            } else if (listed(options_.copied, name)) {
                fs::create_directory(assets() / name);
                for (const auto& file : fs::directory_iterator(entry.path()))
                    fs::copy(file.path(), assets() / name / file.path().filename(), fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), assets() / name);
            }
        }
    }
    virtual ~Game() {
        engine_.reset();
        if (!root_.empty()) fs::remove_all(root_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameOptions& options() { return options_; }
    // The assets folder the engine reads, and the test's data folder (when it has one).
    fs::path assets() const { return scratch_ ? root_ / "assets" : sourceAssets(); }
    fs::path data() const { return root_ / "data"; }

    // Files of a scratch assets folder (in its copied or emptied folders).
    void assetText(const std::string& file, const std::string& text) {
        ASSERT_TRUE(scratch_) << "the real assets are not the test's to write: " << file;
        std::ofstream(assets() / file) << text;
    }
    // A scene named `name` made of the fixture at assets/scenes/<fixture>.
    void scene(const std::string& name, const std::string& fixture) {
        sceneText(name, readText(sourceAssets() / "scenes" / fixture));
    }
    void sceneText(const std::string& name, const std::string& text) { assetText("scenes/" + name + ".yaml", text); }
    void configText(const std::string& file, const std::string& text) { assetText("config/" + file, text); }
    void removeConfig(const std::string& file) {
        ASSERT_TRUE(scratch_) << "the real assets are not the test's to change: " << file;
        fs::remove(assets() / "config" / file);
    }

    // A scene file written from `text` into the game's own temporary folder (gone with the
    // game), for scenes a test builds at run time; the test loads it when it likes.
    fs::path sceneFile(const std::string& text, const std::string& name = "scene") {
        if (root_.empty()) makeRoot();
        fs::create_directories(root_ / "files");
        const fs::path file = root_ / "files" / (name + ".yaml");
        std::ofstream(file) << text;
        return file;
    }

    // A new engine (the previous one goes first, as when the game is quit and started again),
    // with no scene loaded.
    engine::Engine& start() {
        engine_.reset();
        // Without a scratch folder the engine finds the real assets from the build.
        engine::EngineOptions o = engine::testing::quietOptions(scratch_ ? assets() : fs::path());
        if (options_.dataFolder) {
            o.memoryStore = false;
            o.dataDir = data();
        }
        if (options_.quality) o.quality = *options_.quality;
        o.editMode = options_.editMode;
        o.deviceLanguage = options_.deviceLanguage;
        engine_ = std::make_unique<engine::Engine>(o);
        app::setUpEngine(*engine_);
        if (options_.quality) engine_->setQualityLevel(*options_.quality);
        return *engine_;
    }
    // A new engine in scene `first`. Nothing has run but the scene's onCreated.
    engine::Engine& start(const std::string& first) {
        start();
        EXPECT_TRUE(engine_->loadSceneNow(first)) << first;
        EXPECT_EQ(engine_->sceneErrors(), std::vector<std::string>{}) << first;
        return *engine_;
    }
    void stop() { engine_.reset(); }
    bool started() const { return engine_ != nullptr; }
    engine::Engine& e() const { return *engine_; }

    // Loads a scene by name or file and insists that it loaded cleanly.
    void load(const std::string& name) {
        ASSERT_TRUE(engine_->loadSceneNow(name)) << name;
        ASSERT_TRUE(engine_->sceneErrors().empty()) << engine_->sceneErrors().front();
    }

    // Objects by name (the first live one) or by path from the scene's roots, and their components.
    host::Object find(const std::string& name) const {
        host::Object o = host::scene::find(name);
        EXPECT_FALSE(o.empty()) << "no object " << name;
        return o;
    }
    host::Object at(const std::string& path) const {
        host::Id id = engine_->world().findByPath(path);
        EXPECT_FALSE(id.unset()) << "no object " << path;
        return host::Object(id);
    }
    template <class T> T* component(const std::string& name) const {
        T* c = find(name).get<T>();
        EXPECT_NE(c, nullptr) << "no such component on " << name;
        return c;
    }
    template <class T> T* get(const std::string& path) const {
        T* c = at(path).get<T>();
        EXPECT_NE(c, nullptr) << "no such component on " << path;
        return c;
    }
    // Every live root object with this name, oldest first.
    std::vector<host::Object> named(const std::string& name) const {
        std::vector<host::Object> out;
        for (host::Id id : engine_->world().roots())
            if (host::Object(id).name() == name) out.push_back(host::Object(id));
        return out;
    }
    // A new object, optionally turned (local Euler angles) and under a parent.
    host::Object make(const std::string& name, host::Vec3 localEuler = {}, host::Object parent = {}) const {
        host::Object o = host::scene::create(name);
        if (parent) o.transform().setParent(parent.transform(), false);
        o.transform().setLocalEulerAngles(localEuler);
        return o;
    }
    void moveTo(const std::string& path, host::Vec3 p) const { at(path).transform().setPosition(p); }
    bool canvasOn(const std::string& path) const { return host::ui::canvasOf(at(path)).enabled(); }
    host::Body body(const std::string& path) const { return host::physics::bodyOf(at(path)); }
    // Held still and passed through: what the level flow does to a machine that may not move.
    bool frozen(const std::string& path) const {
        host::Body b = body(path);
        return b.kinematic() && !b.detectCollisions();
    }

    void frame() { engine_->frame(options_.frame); }
    void frame(float dt) { engine_->frame(dt); }
    void frames(int n) { engine_->run(n, options_.frame); }
    void frames(int n, float dt) { engine_->run(n, dt); }
    // Plays frames until `done` holds or `limit` seconds have passed; the seconds it took.
    template <class F> float until(F done, float limit) {
        float t = 0;
        while (!done() && t < limit) {
            frame();
            t += options_.frame;
        }
        return t;
    }

    void hold(const std::string& axis, float value) {
        engine_->input().push(engine::InputEvent::axisHold(axis, value));
    }
    void keyDown(host::Key k) { engine_->input().push(engine::InputEvent::keyDown(k)); }
    void keyUp(host::Key k) { engine_->input().push(engine::InputEvent::keyUp(k)); }
    void press(const std::string& button) { engine_->input().push(engine::InputEvent::buttonDown(button)); }
    void release(const std::string& button) { engine_->input().push(engine::InputEvent::buttonUp(button)); }
    void screen(int width, int height) { engine_->input().push(engine::InputEvent::screenSize(width, height)); }
    void pointerDown(host::Vec2 p, int id = 1) { engine_->input().push(engine::InputEvent::pointerDown(id, p)); }
    void pointerMove(host::Vec2 p, int id = 1) { engine_->input().push(engine::InputEvent::pointerMove(id, p)); }
    void pointerUp(host::Vec2 p, int id = 1) { engine_->input().push(engine::InputEvent::pointerUp(id, p)); }
    // Presses and releases a UI element by its object path, then lets two frames run.
    void tap(const std::string& path) {
        ASSERT_TRUE(engine_->hasUserInterface()) << "this build has no user interface";
        engine_->pressUiElement(path, 0);
        frames(2);
    }

    std::vector<std::string> lines(engine::LogLevel level) const { return engine_->log().texts(level); }
    long count(engine::LogLevel level, const std::string& text) const {
        auto l = lines(level);
        return std::count(l.begin(), l.end(), text);
    }
    std::vector<std::string> info() const { return lines(engine::LogLevel::Info); }
    std::vector<std::string> warnings() const { return lines(engine::LogLevel::Warning); }
    std::vector<std::string> errors() const { return lines(engine::LogLevel::Error); }

    int32_t stored(std::string_view key) const { return engine_->store().read(key); }
    // Every level unlock key that holds anything, as "levelN=value".
    std::vector<std::string> unlockKeys() const {
        std::vector<std::string> out;
        for (int n = 2; n <= 41; ++n) {
            std::string key = "level" + std::to_string(n);
            if (int32_t v = engine_->store().read(key)) out.push_back(key + "=" + std::to_string(v));
        }
        return out;
    }

  private:
    void makeRoot() {
        static int serial = 0;
        root_ = fs::temp_directory_path() / ("gw-game-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    GameOptions options_;
    fs::path root_;
    bool scratch_ = false;
    std::unique_ptr<engine::Engine> engine_;
};

// A test fixture that is a game, started before each test and stopped after it. A fixture that
// wants other options passes them up: `struct Mine : GameTest { Mine() : GameTest(someOptions()) {} };`.
struct GameTest : ::testing::Test, Game {
    explicit GameTest(GameOptions options = {}) : Game(std::move(options)) {}
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

} // namespace app::testing
