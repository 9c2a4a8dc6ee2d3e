#include "engine/core/engine.h"

#include <cstdlib>

#include "engine/core/player_settings.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/templates.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// While an engine loads a scene or runs a frame it is the one host:: calls reach, so that with
// two engines alive (a test comparing two runs) each one's components reach their own engine.
class Serving {
public:
    Serving(Engine* engine, World* world) : engine_(g_current), world_(currentWorld()) {
        g_current = engine;
        setCurrentWorld(world);
    }
    ~Serving() {
        g_current = engine_;
        setCurrentWorld(world_);
    }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

private:
    Engine* engine_;
    World* world_;
};
} // namespace

std::filesystem::path findAssets() {
    if (const char* env = std::getenv("GW_ASSETS"); env && *env) return env;
#ifdef GW_ASSETS_DIR
    return GW_ASSETS_DIR;
#else
    return "assets";
#endif
}

Engine* Engine::current() { return g_current; }

LogSink Engine::storeSink() {
    return [this](LogLevel level, std::string_view text) { log_.write(level, text); };
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), world_(log_), random_(options_.seed) {
    if (options_.assets.empty()) options_.assets = findAssets();
    log_.setEcho(options_.echoLog);
    log_.setKeep(options_.keepLog);
    world_.setEditMode(options_.editMode);
    previous_ = g_current;
    g_current = this;
    setCurrentWorld(&world_);

    if (options_.memoryStore)
        store_ = std::make_unique<ProgressStore>(ProgressStore::inMemory(storeSink()));
    else
        store_ = std::make_unique<ProgressStore>(options_.dataDir.value_or(ProgressStore::defaultDataDir()),
                                                 storeSink());
    registry_ = std::make_unique<ComponentRegistry>(log_);
    templates_ = std::make_unique<TemplateLibrary>(*registry_, options_.assets);
    std::vector<Diagnostic> problems;
    sceneList_ = std::make_unique<SceneList>(SceneList::load(options_.assets, problems));
    for (const Diagnostic& d : problems) log_.error(d.text());
    chooseLanguageAtStart();
}

void Engine::chooseLanguageAtStart() {
    const std::filesystem::path folder = options_.assets / "strings";
    const std::string device = languageCode(options_.deviceLanguage);
    std::string kept;
    const auto file = settings::file(*this);
    if (file) {
        // A broken settings file is reported once, by the quality levels that read it too.
        std::string error;
        for (auto& [k, v] : settings::read(*file, error))
            settings_[k] = v;
        kept = setting("language");
    }
    strings_.load(folder, kept.empty() ? device : kept, log_);
    if (!kept.empty() && strings_.language() != kept) {
        const int line = settings::lineOf(*file, "language");
        std::string spoken;
        for (const std::string& l : strings_.languages())
            spoken += (spoken.empty() ? "" : ", ") + l;
        log_.warning("settings: " + file->string() + ":" + std::to_string(line) + ": language '" + kept +
                     "' is not one the game speaks (" + spoken + "); using the device's language");
        strings_.load(folder, device, log_);
    }
}

bool Engine::useLanguage(std::string_view language) {
    if (!strings_.speaks(language)) {
        log_.error("the game does not speak '" + std::string(language) + "'; the language stays '" +
                   strings_.language() + "'");
        return false;
    }
    strings_.load(options_.assets / "strings", std::string(language), log_);
    return true;
}

bool Engine::setLanguage(std::string_view language) {
    if (!useLanguage(language)) return false;
    keepSetting("language", language);
    return true;
}

std::string Engine::setting(std::string_view name) const {
    auto it = settings_.find(name);
    return it == settings_.end() ? std::string() : it->second;
}

void Engine::keepSetting(std::string_view name, std::string_view value) {
    settings_[std::string(name)] = std::string(value);
    if (const auto file = settings::file(*this)) {
        std::string error;
        if (!settings::keep(*file, std::string(name), std::string(value), error)) log_.error(error);
    }
}

host::run::Value& Engine::runState(const void* key, std::unique_ptr<host::run::Value> (*make)()) {
    for (auto& [k, v] : runState_)
        if (k == key) return *v;
    runState_.emplace_back(key, make());
    return *runState_.back().second;
}

Engine::~Engine() {
    // Objects go first: their components may still reach the engine while being destroyed.
    world_.clear();
    while (!services_.empty()) services_.pop_back();
    templates_.reset();
    sceneList_.reset();
    registry_.reset();
    if (g_current == this) {
        g_current = previous_;
        setCurrentWorld(previous_ ? &previous_->world_ : nullptr);
    }
}

namespace {
// A scene by name from the list or under assets/scenes, or a scene file given by its path.
SceneRef resolveScene(const SceneList& list, std::string_view nameOrFile) {
    std::filesystem::path p(nameOrFile);
    if (p.extension() == ".yaml" || p.extension() == ".yml") {
        SceneRef ref;
        ref.file = p;
        ref.name = p.stem().string();
        ref.index = list.indexOf(ref.name);
        if (!std::filesystem::is_regular_file(p)) ref.error = "no scene file " + p.string();
        return ref;
    }
    return list.resolve(nameOrFile);
}
} // namespace

bool Engine::loadSceneNow(std::string_view nameOrFile) {
    Serving serving(this, &world_);
    SceneRef scene = resolveScene(*sceneList_, nameOrFile);
    if (!scene.ok()) {
        log_.error(scene.error);
        return false;
    }
    // A file that cannot be read, or is not YAML at all, is refused before anything of the
    // current scene goes, as an unknown name is. (The document is kept, so the load below does
    // not parse it again.)
    Diagnostic unreadable;
    if (!templates_->sceneDocument(scene.file, unreadable)) {
        log_.error(unreadable.text());
        return false;
    }
    world_.clear();
    paused_ = false;
    sceneName_ = scene.name;
    sceneIndex_ = scene.index;
    pendingScene_.reset();
    LoadResult result = loadScene(world_, *templates_, scene.file);
    sceneErrors_.clear();
    for (const Diagnostic& d : result.diagnostics) sceneErrors_.push_back(d.text());
    return true;
}

bool Engine::requestScene(std::string_view name) {
    // Checked now, so that an unknown name is one error line and the current scene simply stays.
    SceneRef scene = sceneList_->resolve(name);
    if (!scene.ok()) {
        log_.error(scene.error);
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

bool Engine::requestScene(int index) {
    SceneRef scene = sceneList_->resolve(index);
    if (!scene.ok()) {
        log_.error(scene.error);
        return false;
    }
    pendingScene_ = scene.name;
    return true;
}

int Engine::sceneCount() const { return sceneList_->count(); }

host::Id Engine::instantiate(host::Template t, host::Vec3 position, host::Quat rotation) {
    return templates_->instantiate(world_, t, position, rotation);
}

std::vector<std::string> Engine::validate(std::vector<std::string>* notes) const {
    std::vector<std::string> out;
    for (const Diagnostic& d : validateAll(options_.assets, *registry_)) {
        if (!d.note)
            out.push_back(d.text());
        else if (notes)
            notes->push_back(d.text());
    }
    return out;
}

void Engine::applyPendingScene() {
    if (!pendingScene_) return;
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    loadSceneNow(name);
    // Presses made while the old scene was going (a tap on the loading screen, a key struck
    // during the load) were aimed at it; they are not handed to the new one.
    input_.dropPendingPresses();
}

void Engine::frame(float dt) {
    Serving serving(this, &world_);
    if (!(dt >= 0)) dt = 0;  // also catches NaN
    if (dt > options_.maxDelta) dt = options_.maxDelta;
    const float realDt = dt;
    if (paused_) dt = 0;
    delta_ = dt;
    time_ += dt;
    ++frameCount_;
    world_.beginFrame(time_);

    input_.beginFrame(realDt);
    world_.runFirstFrames();

    // Fixed steps: the accumulator is kept in doubles so that 50 steps of 0.02 s make exactly
    // one second of frames; the slack absorbs float frame deltas such as 0.02f.
    accumulator_ += dt;
    const double step = options_.fixedDelta;
    stepsLastFrame_ = 0;
    float frameDelta = delta_;
    while (accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        ++stepsLastFrame_;
        delta_ = options_.fixedDelta;
        world_.runPhysicsStep();
        for (System* s : world_.systems()) s->fixedStep(options_.fixedDelta);
    }
    if (accumulator_ < 0) accumulator_ = 0;
    delta_ = frameDelta;

    world_.runFrame();
    if (!paused_) world_.resumeSequences();
    world_.runLateFrame();
    // The systems get the real frame time: the UI, the advert's countdown and drawing go on.
    for (System* s : world_.systems()) s->endFrame(realDt);

    world_.flushDestroyed();
    applyPendingScene();
}

void Engine::run(int frames, float dt) {
    for (int i = 0; i < frames && !quit_; ++i) frame(dt);
}

void Engine::requestAdvert() {
    ++advertRequests_;
    if (ui_) ui_->showAdvert();
}

bool Engine::openUrl(std::string_view address) {
    std::string a(address);
    if (a.rfind("https://", 0) != 0) {
        log_.warning("refused to open '" + a + "': only https addresses are opened");
        return false;
    }
    urlsOpened_.push_back(a);
    return ui_ && !keepUrlsOnly_ ? ui_->openAddress(a) : true;
}

void Engine::showMessage(std::string_view text) {
    lastMessage_ = std::string(text);
    if (ui_) ui_->showMessage(lastMessage_);
}

void Engine::pressUiElement(std::string_view path, int holdFrames) {
    if (ui_) ui_->press(path, holdFrames);
}

} // namespace engine
