// The host:: services, each served by the current engine. Without one (a component used
// outside any engine) queries answer neutral values and commands do nothing.
#include <cctype>
#include <filesystem>
#include <string>

#include <yaml-cpp/yaml.h>

#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "host/input.h"
#include "host/services.h"

namespace {
// Looked up again on each call, so a service follows whichever engine is current at that moment;
// null when there is none.
engine::Engine* E() { return engine::Engine::current(); }
// currentName() returns a reference, so its answer without an engine needs a string that outlives
// the call.
const std::string kNoScene;
} // namespace

namespace host {

namespace time {
float delta() { return E() ? E()->delta() : 0.f; }
// Unlike delta(), the fallback is not zero, so dividing by it stays defined outside an engine.
float fixedDelta() { return E() ? E()->fixedDelta() : 0.02f; }
double sinceStart() { return E() ? E()->time() : 0.0; }
int64_t frameCount() { return E() ? E()->frameCount() : 0; }
void setPaused(bool paused) {
    if (E()) E()->setPaused(paused);
}
bool paused() { return E() && E()->paused(); }
} // namespace time

namespace log {
void info(std::string_view text) {
    if (E()) E()->log().info(text);
}
void warning(std::string_view text) {
    if (E()) E()->log().warning(text);
}
void error(std::string_view text, Object about) {
    if (E()) E()->log().error(text, about.id());
}
} // namespace log

bool Template::empty() const { return id.unset(); }

namespace scene {
// True means the request was accepted, not that the scene is loaded: the running frame finishes
// first and the change follows it.
bool load(std::string_view name) { return E() && E()->requestScene(name); }
bool load(int index) { return E() && E()->requestScene(index); }
const std::string& currentName() { return E() ? E()->sceneName() : kNoScene; }
int currentIndex() { return E() ? E()->sceneIndex() : -1; }
int count() { return E() ? E()->sceneCount() : 0; }

Object instantiate(Template t, Vec3 position, Quat rotation) {
    if (!E()) return {};
    if (t.empty()) {
        E()->log().error("cannot instantiate: the template handle is empty");
        return {};
    }
    return Object(E()->instantiate(t, position, rotation));
}
Object create(std::string_view name) { return E() ? Object(E()->world().createObject(name)) : Object{}; }
void destroy(Object o) {
    if (!E()) return;
    if (o.empty()) {
        detail::reportEmptyHandle("object", "destroy an object");
        return;
    }
    // Only a request: the object keeps its handles and its remaining hooks until the frame ends.
    E()->world().requestDestroy(o.id());
}
Object find(std::string_view name) { return E() ? Object(E()->world().findByName(name)) : Object{}; }
} // namespace scene

namespace store {
int32_t read(std::string_view key) { return E() ? E()->store().read(key) : 0; }
void write(std::string_view key, int32_t value) {
    if (E()) E()->store().write(key, value);
}
void deleteAll() {
    if (E()) E()->store().deleteAll();
}
} // namespace store

namespace random {
float value() {
    if (!E()) return 0.f;
    // The distribution is built anew on each call, so the only state that lasts is the engine's
    // generator. The range is half-open, with 0 included and 1 not.
    return std::uniform_real_distribution<float>(0.f, 1.f)(E()->random());
}
float range(float min, float max) {
    // Written as !(max > min) so that a NaN bound also takes this way out; the distribution
    // requires min <= max.
    if (!E() || !(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(E()->random());
}
int range(int min, int maxExclusive) {
    // Tested before the subtraction below, so maxExclusive - 1 cannot overflow or fall under min.
    // uniform_int_distribution includes both ends: range(0, 3) draws 0, 1 or 2.
    if (!E() || maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(E()->random());
}
} // namespace random

namespace ads {
void showInterstitial() {
    if (E()) E()->requestAdvert();
}
} // namespace ads

namespace app {
void quit() {
    if (E()) E()->requestQuit();
}
bool openUrl(std::string_view address) {
    return E() && E()->openUrl(address);
}
void showMessage(std::string_view text) {
    if (E()) E()->showMessage(text);
}
int qualityLevel() { return E() ? E()->qualityLevel() : 0; }
std::string setting(std::string_view file, std::string_view name) {
    if (!E() || file.empty()) return {};
    // A name may hold just letters, digits, '-' and '_', so "../save" or "a/b" gives an empty
    // answer and the path stays directly in the config folder. The cast is needed because isalnum
    // is undefined for negative char values.
    for (char c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return {};
    std::filesystem::path path = E()->assets() / "config" / (std::string(file) + ".yaml");
    try {
        YAML::Node root = YAML::LoadFile(path.string());
        if (!root.IsMap()) return {};
        YAML::Node value = root[std::string(name)];
        if (!value || !value.IsScalar()) return {};
        return value.Scalar();
    } catch (const YAML::Exception&) {
        return {};  // no file, or not YAML: the same as a missing setting
    }
}
} // namespace app

namespace input {
float axis(std::string_view n) { return E() ? E()->input().axis(n) : 0.f; }
float axisRaw(std::string_view n) { return E() ? E()->input().axisRaw(n) : 0.f; }
bool button(std::string_view n) { return E() && E()->input().button(n); }
bool buttonDown(std::string_view n) { return E() && E()->input().buttonDown(n); }
bool buttonUp(std::string_view n) { return E() && E()->input().buttonUp(n); }
bool key(Key k) { return E() && E()->input().key(k); }
bool keyDown(Key k) { return E() && E()->input().keyDown(k); }
bool keyUp(Key k) { return E() && E()->input().keyUp(k); }
bool mouseButton(int i) { return E() && E()->input().mouseButton(i); }
bool mouseButtonDown(int i) { return E() && E()->input().mouseButtonDown(i); }
bool mouseButtonUp(int i) { return E() && E()->input().mouseButtonUp(i); }
Vec2 pointerPosition() { return E() ? E()->input().pointerPosition() : Vec2{}; }
int screenWidth() { return E() ? E()->input().screenWidth() : 0; }
int screenHeight() { return E() ? E()->input().screenHeight() : 0; }
} // namespace input

namespace strings {
std::string text(std::string_view key) {
    // Without an engine the key stands in for its text, and format() then fills the arguments into
    // the key itself.
    return E() ? E()->strings().text(key) : std::string(key);
}
std::string format(std::string_view key, const std::vector<std::string>& args) {
    return engine::fillIn(text(key), args);
}
std::string language() {
    return E() ? E()->strings().language() : std::string(engine::StringTable::kBase);
}
std::vector<std::string> languages() {
    return E() ? E()->strings().languages() : std::vector<std::string>{};
}
bool setLanguage(std::string_view language) {
    return E() && E()->setLanguage(language);
}
} // namespace strings

namespace settings {
std::string get(std::string_view name) {
    return E() ? E()->setting(name) : std::string();
}
void keep(std::string_view name, std::string_view value) {
    if (E()) E()->keepSetting(name, value);
}
} // namespace settings

std::string_view registeredName(const Component& c) {
    // typeid on a reference to a polymorphic class gives the object's real class, so a Lamp passed
    // as a Component is looked up as Lamp.
    const TypeInfo* type = E() ? E()->registry().find(typeid(c)) : nullptr;
    return type ? std::string_view(type->name) : std::string_view();
}

// Walks the registered fields of the class and returns the name of the first required reference
// that is empty. For a Lamp, watts is a plain value and is passed over, an unset bulb is returned
// as "bulb", and shade is skipped as optional. An empty result can also mean that there is no
// engine or that the class is not registered.
std::string_view unsetReference(const Component& c) {
    const TypeInfo* type = E() ? E()->registry().find(typeid(c)) : nullptr;
    if (!type) return {};
    const engine::World& world = E()->world();
    auto* component = const_cast<Component*>(&c); // the field's address only; nothing is written
    for (const FieldInfo& f : type->fields) {
        if (f.access != Access::Scene || f.optional) continue;
        const void* v = f.address(component);
        bool empty = false;
        switch (f.type->kind) {
        case FieldKind::Object:
            // Asks the world instead of looking at the id alone, so a reference to a destroyed
            // object counts as empty too.
            empty = !world.alive(static_cast<const Object*>(v)->id());
            break;
        case FieldKind::Transform:
            empty = !world.alive(static_cast<const Transform*>(v)->id());
            break;
        case FieldKind::Handle:
        case FieldKind::Ref:
            empty = world.component(f.type->getId(v)) == nullptr;
            break;
        case FieldKind::Resource:
            empty = f.type->getId(v).unset();
            break;
        default:
            continue;
        }
        if (empty) return f.name;
    }
    return {};
}

namespace run {
// Null without an engine, so the caller then has to supply a value of its own. Otherwise the value
// filed under key belongs to this engine's run, and a second engine has a separate one.
Value* slot(const void* key, std::unique_ptr<Value> (*make)()) { return E() ? &E()->runState(key, make) : nullptr; }
} // namespace run

} // namespace host
