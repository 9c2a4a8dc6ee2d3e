// The services the engine offers the game. Each call is answered by the one running engine,
// on the main thread, and never fails loudly: a bad argument is logged and ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/handle.h"
#include "host/object.h"
#include "host/types.h"

namespace host {

namespace time {
float delta();        // this frame's duration in seconds (capped; see the frame loop)
float fixedDelta();   // the fixed physics step, 0.02 s; inside onPhysicsStep, delta() equals it
double sinceStart();  // game time since the engine started, in seconds
int64_t frameCount(); // frames begun since the engine started
// Pauses or resumes the game: while paused, game time stands still (delta() is 0, sinceStart()
// does not advance), nothing is simulated, timed sequences wait and sounds are silent; hooks,
// input and the UI go on. Lands at once; a scene load ends a pause.
void setPaused(bool paused);
bool paused();
} // namespace time

namespace log {
// One line each, exactly the text given: info to standard output, warnings and errors to
// standard error. An error may name the object it is about; that adds nothing to the line
// but lets tools and tests find the object.
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text, Object about = {});
} // namespace log

// An object template: a file under assets/templates that instantiate() copies into the scene.
struct Template : ResourceHandle<Template> {
    static constexpr const char* kKind = "Template";
    bool empty() const;
};

namespace scene {
// Requests a scene by name or by position in the scene list. The load happens after this
// frame's hooks have run; the caller's remaining code still runs, and every object of the
// current scene is destroyed when the new one arrives. An unknown name or position, or a
// listed scene without its file, logs one error, the current scene stays, and the call returns
// false; true means the scene will arrive.
bool load(std::string_view name);
bool load(int index);
const std::string& currentName();
int currentIndex();  // position of the current scene in the list, -1 for a file outside it
int count();         // scenes in the list

// A copy of the template placed at a world position and rotation; its onCreated hooks run now.
Object instantiate(Template t, Vec3 position, Quat rotation);
// A new empty object at the scene's root.
Object create(std::string_view name);
// Destroys the object and its children after this frame's hooks.
void destroy(Object o);
// The first active object with this name anywhere in the scene, or an empty handle.
Object find(std::string_view name);
} // namespace scene

namespace store {
// The persistent table of named signed 32-bit integers. A key never written reads 0. Every
// write is on disk when the call returns; an unchanged write costs nothing.
int32_t read(std::string_view key);
void write(std::string_view key, int32_t value);
void deleteAll();
} // namespace store

namespace random {
float value();                    // uniform in [0, 1]
float range(float min, float max);  // uniform in [min, max]
int range(int min, int maxExclusive);
} // namespace random

namespace ads {
// Asks for a full-screen advert now. Returns at once; the game never learns whether one showed.
void showInterstitial();
} // namespace ads

namespace app {
// Quits after this frame.
void quit();
// Hands an https address from the game's configuration to the system's handler; anything else
// is refused with a warning. Never waits. False when the address was refused or no handler could
// be started, so the caller can tell the player.
bool openUrl(std::string_view address);
// Shows a short message on screen for a few seconds, over every canvas; a new one replaces it.
void showMessage(std::string_view text);
// The quality level 0..5 chosen by the user or the command line.
int qualityLevel();
// A text setting of the build: the value under `name` in the top-level map of
// assets/config/<file>.yaml. Empty, with nothing logged, when the file, the name or a plain text
// value is missing, so the caller says what the missing setting means. `file` is a plain name
// of letters, digits, '-' and '_'; any other answers empty.
std::string setting(std::string_view file, std::string_view name);
} // namespace app

// The player's own settings beside the quality level and the language (the control choices):
// plain values by name, kept between runs in the settings file of the data folder.
namespace settings {
std::string get(std::string_view name); // empty when never set
void keep(std::string_view name, std::string_view value);
} // namespace settings

// The on-screen texts, in the player's language, from the string table under assets/strings/.
namespace strings {
// The text under `key` ("menu.settings"); English where the player's language lacks it, the key
// itself where the table lacks it altogether.
std::string text(std::string_view key);
// The text with {1}, {2} … replaced by the arguments in order ("Level {1} opens when level {2}
// is won").
std::string format(std::string_view key, const std::vector<std::string>& args);
// The language spoken now, by code ("en", "tr"), and every language there is a table for.
std::string language();
std::vector<std::string> languages();
// Speaks another language from now on (every label that names a key shows it at once) and keeps
// the choice in the player's settings. False, with one error line, for a language without a table.
bool setLanguage(std::string_view language);
} // namespace strings

// What the game keeps for the whole run rather than for one scene (the points level's score, the
// slot through which the controls reach the move stick): one value of each type per engine, made
// value-initialised on first use, kept across every scene load and gone with the engine, so a
// new run (and each test's engine) starts from the type's defaults. Without an engine the value
// holds nothing: each call answers a fresh default, and what is written to it is lost.
namespace run {

// The engine's side: one value per key, made by `make` on first use.
struct Value {
    virtual ~Value() = default;
};
Value* slot(const void* key, std::unique_ptr<Value> (*make)());

namespace detail {
template <class T> struct Held final : Value {
    T value{};
};
// One address per type, the same in every file of the program.
template <class T> inline constexpr char kKey = 0;
} // namespace detail

template <class T> T& state() {
    Value* v = slot(&detail::kKey<T>, []() -> std::unique_ptr<Value> { return std::make_unique<detail::Held<T>>(); });
    if (v == nullptr) {
        static T nothing{};
        nothing = T{};
        return nothing;
    }
    return static_cast<detail::Held<T>*>(v)->value;
}

} // namespace run

} // namespace host
