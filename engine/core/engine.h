// The engine: one running instance owns the world, the log, the input, the progress store, the
// component registry and the scenes, and drives the frame. host:: calls reach the current one.
// Tests make their own, headless, with a store in a temporary folder and fixed frame deltas.
//
// The frame, in order:
//   input          the devices' events for this frame are applied
//   first frames   onFirstFrame of components about to have their first active frame
//   fixed steps    for each 0.02 s of accumulated time: onPhysicsStep hooks, then the
//                  systems' fixedStep (the physics simulates and delivers trigger contacts)
//   onFrame
//   sequences      timed sequences whose wait is over
//   onLateFrame
//   end of frame   the systems' endFrame (drawing, audio)
//   destruction    objects destroyed during the frame go
//   scene load     a requested scene replaces the current one
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/strings.h"
#include "engine/input/input.h"
#include "host/services.h"
#include "engine/store/progress_store.h"
#include "engine/world/log.h"
#include "engine/world/world.h"

namespace engine {

class ComponentRegistry;
class SceneList;
class TemplateLibrary;

// A platform service installed on an engine (physics, rendering, UI …). The engine owns it and
// destroys it, last installed first, after every object of the last scene is gone.
class Service {
public:
    virtual ~Service() = default;
};

// What a user interface does for the engine's core: the house advert, opening a web address,
// the on-screen message and pressing an element by its path. The UI service (engine/ui) is one.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual void showAdvert() = 0;
    virtual bool openAddress(const std::string& address) = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual void press(std::string_view path, int holdFrames) = 0;
};

struct EngineOptions {
    std::filesystem::path assets;                 // the assets folder; empty: found from the build
    std::optional<std::filesystem::path> dataDir; // the progress store's folder; none: the user's
    bool memoryStore = false;                     // keep progress in memory only (tests, benchmarks)
    float fixedDelta = 0.02f;
    // A frame longer than this (a stall, a debugger) counts as this long, so the fixed steps
    // cannot run away. A third of a second keeps slow devices playable.
    float maxDelta = 1.0f / 3.0f;
    uint32_t seed = 1;  // random numbers repeat from run to run unless the app picks a seed
    bool echoLog = true;
    bool keepLog = false;
    int quality = 3;
    // The quality came from the command line: it wins over the player's kept choice, even when
    // it equals the default.
    bool qualityGiven = false;
    // The level the platform judges right for this device on a first start, when it knows
    // better than the machine's threads and memory (a browser on a phone); none: from those.
    std::optional<int> deviceQuality;
    bool editMode = false;
    // The device's language as its platform reports it ("tr_TR.UTF-8", "tr-TR", "en"); the game
    // speaks it unless the player chose another in the settings. Empty: English.
    std::string deviceLanguage;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that host:: calls reach: the one loading a scene or running a frame, else the
    // most recently constructed one still alive.
    static Engine* current();

    Log& log() { return log_; }
    World& world() { return world_; }
    Input& input() { return input_; }
    ProgressStore& store() { return *store_; }
    ComponentRegistry& registry() { return *registry_; }
    SceneList& scenes() { return *sceneList_; }
    TemplateLibrary& templates() { return *templates_; }
    // The on-screen texts in the player's language (assets/strings/).
    const StringTable& strings() const { return strings_; }
    // Speaks another language from now on and keeps the choice in the player's settings. False,
    // with one error line, for a language without a file.
    bool setLanguage(std::string_view language);
    // Speaks a language for now without keeping it (the layout check tries each in turn).
    bool useLanguage(std::string_view language);
    // The player's settings (settings.yaml in the data folder; in memory with a memory store):
    // a value by name, empty when unset, and a change, written through at once.
    std::string setting(std::string_view name) const;
    void keepSetting(std::string_view name, std::string_view value);
    const EngineOptions& options() const { return options_; }
    const std::filesystem::path& assets() const { return options_.assets; }

    // --- services --------------------------------------------------------------------------
    template <class T> T* service() const {
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T, class... Args> T& addService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        services_.push_back(std::move(owned));
        return ref;
    }

    // --- scenes ----------------------------------------------------------------------------
    // Loads a scene at once by name ("menu", "samples/joysticks") or from a .yaml file path,
    // replacing the current one. False, with one error line, when it cannot be found, read or
    // parsed as YAML; the current scene then stays.
    bool loadSceneNow(std::string_view nameOrFile);
    // Requests a load after this frame's hooks (what host::scene::load does).
    bool requestScene(std::string_view name);
    bool requestScene(int index);
    int sceneCount() const;
    // A copy of an object template, placed (what host::scene::instantiate does).
    host::Id instantiate(host::Template t, host::Vec3 position, host::Quat rotation);
    // Every authoring error of every scene and template file, one formatted line each; notes
    // (remarks that are not errors) go to `notes` when given.
    std::vector<std::string> validate(std::vector<std::string>* notes = nullptr) const;
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    // Errors of the last scene load (already logged), one formatted line each.
    const std::vector<std::string>& sceneErrors() const { return sceneErrors_; }

    // --- the frame -------------------------------------------------------------------------
    void frame(float dt);
    void run(int frames, float dt);
    double time() const { return time_; }
    float delta() const { return delta_; }
    float fixedDelta() const { return options_.fixedDelta; }
    int64_t frameCount() const { return frameCount_; }
    int physicsStepsLastFrame() const { return stepsLastFrame_; }

    // Paused, game time stands still: no fixed steps (so no physics, no trigger contacts), no
    // timed sequences, a frame delta of 0 for the hooks, and sources fall silent. Input, the UI
    // and drawing go on, so a pause panel can be used. Resuming picks up exactly where the pause
    // began (the step accumulator is kept). A scene load ends a pause.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // --- platform services the game calls, served by the user interface when there is one --
    std::mt19937& random() { return random_; }
    // Shows an advert (the desktop build's house advert); counted whatever shows it.
    void requestAdvert();
    int advertRequests() const { return advertRequests_; }
    // Opens an https address with the user interface's opener; anything else is refused with a
    // warning. Every address handed on is also kept. True when the opener took it (without a user
    // interface, as in tests, or while addresses are only kept, every address handed on counts as
    // taken).
    bool openUrl(std::string_view address);
    // Keeps the addresses handed on without opening any (a monkey run must start no browser).
    void keepUrlsOnly() { keepUrlsOnly_ = true; }
    // A short message shown on screen for a few seconds over every canvas ("Level 3 opens when
    // level 2 is won"), by the user interface when the build has one. The last one is kept for tests.
    void showMessage(std::string_view text);
    const std::string& lastMessage() const { return lastMessage_; }
    const std::vector<std::string>& urlsOpened() const { return urlsOpened_; }
    // Presses a UI element by its object path, as a scripted `tap` (holdFrames 0) or `hold`
    // does; nothing without a user interface.
    void pressUiElement(std::string_view path, int holdFrames);
    // The user interface that serves adverts, addresses, messages and presses (the UI service
    // attaches itself when installed and lets go when it goes); nullptr in a build without one.
    void attachUserInterface(UserInterface* ui) { ui_ = ui; }
    bool hasUserInterface() const { return ui_ != nullptr; }
    int qualityLevel() const { return options_.quality; }
    void setQualityLevel(int q) { options_.quality = q; }

    // --- what the game keeps for this run (host::run::state) --------------------------------
    // The value under `key`, made by `make` the first time it is asked for; it survives every
    // scene load and goes with the engine.
    host::run::Value& runState(const void* key, std::unique_ptr<host::run::Value> (*make)());

private:
    void applyPendingScene();
    void chooseLanguageAtStart();
    LogSink storeSink();

    EngineOptions options_;
    Log log_;
    World world_;
    Input input_;
    std::unique_ptr<ProgressStore> store_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<SceneList> sceneList_;
    std::unique_ptr<TemplateLibrary> templates_;
    StringTable strings_;
    std::map<std::string, std::string, std::less<>> settings_;
    std::mt19937 random_;
    std::vector<std::unique_ptr<Service>> services_;

    std::string sceneName_;
    int sceneIndex_ = -1;
    std::vector<std::string> sceneErrors_;
    std::optional<std::string> pendingScene_;

    double time_ = 0;
    float delta_ = 0;
    double accumulator_ = 0;
    int64_t frameCount_ = 0;
    int stepsLastFrame_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    int advertRequests_ = 0;
    std::vector<std::string> urlsOpened_;
    std::string lastMessage_;
    UserInterface* ui_ = nullptr;
    bool keepUrlsOnly_ = false;
    // Few entries (one per type the game keeps), so a short list searched in order.
    std::vector<std::pair<const void*, std::unique_ptr<host::run::Value>>> runState_;

    Engine* previous_ = nullptr;
};

// The service of type T (physics, navigation …) of the engine that host:: calls reach, or nullptr.
template <class T> T* currentService() {
    Engine* e = Engine::current();
    return e ? e->service<T>() : nullptr;
}

// Finds the assets folder: $GW_ASSETS, else the one beside the build that made this program.
std::filesystem::path findAssets();

} // namespace engine
