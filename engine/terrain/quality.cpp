/*
 * Decides which quality level the engine starts with, and lets game code look at and change it
 * later. At start applyAtStart() stores the level names in a Levels service, then respects a level
 * already set, next the player's kept choice, and last a guess from the device. choose() later
 * applies a level and writes it down for the next start. Unreadable or malformed YAML becomes a
 * message and a fallback.
 */
#include "engine/terrain/quality.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <thread>

#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/engine.h"
#include "engine/core/player_settings.h"
#include "engine/store/progress_store.h"
#include "host/terrain.h"

namespace engine::quality {

namespace {

// The position in the list is the level number, weakest first, and levelForDevice() counts on that
// order.
const std::vector<std::string> kBuiltIn = {"Lowest", "Low", "Medium", "High", "Very high", "Ultra"};

// The list of the running engine, read once at install.
struct Levels : Service {
    std::vector<std::string> names;
};

// Null when no engine is running, so callers check before reading the names.
Levels* levels() {
    Engine* e = Engine::current();
    return e ? e->service<Levels>() : nullptr;
}

} // namespace

// A missing file is normal and gives the built-in list without a message. One bad entry rejects
// the whole list, since dropping just that name would shift the numbers of the levels after it.
std::vector<std::string> loadLevels(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return kBuiltIn;
    try {
        YAML::Node root = YAML::LoadFile(file.string());
        YAML::Node list = root["levels"];
        if (!list || !list.IsSequence() || list.size() == 0) {
            errors.push_back(file.string() +
                             ": 'levels' must be a list of level names; using the built-in six");
            return kBuiltIn;
        }
        std::vector<std::string> names;
        for (const YAML::Node& n : list) {
            if (!n.IsScalar() || n.Scalar().empty()) {
                // YAML marks count lines from 0, hence the + 1.
                errors.push_back(file.string() + ":" + std::to_string(n.Mark().line + 1) +
                                 ": a level name must be plain text; using the built-in six");
                return kBuiltIn;
            }
            names.push_back(n.Scalar());
        }
        return names;
    } catch (const YAML::Exception& e) {
        errors.push_back(file.string() + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg +
                         "; using the built-in six levels");
        return kBuiltIn;
    }
}

// A step needs both its threads and its memory, so the weaker of the two decides: 16 threads with
// 6 GB fail the first two tests and give level 3. Anything below the last step, including zeros
// for unknown values, gives 1.
int levelForDevice(unsigned threads, unsigned long long memoryBytes, int levelCount) {
    const unsigned long long gb = 1024ull * 1024ull * 1024ull;
    int level = 1;
    if (threads >= 12 && memoryBytes >= 16 * gb)
        level = 5;
    else if (threads >= 8 && memoryBytes >= 8 * gb)
        level = 4;
    else if (threads >= 4 && memoryBytes >= 4 * gb)
        level = 3;
    else if (threads >= 2 && memoryBytes >= 2 * gb)
        level = 2;
    // Fits the answer to a shorter list: level 5 with three names becomes 2. The inner max keeps
    // the upper bound at 0 for an empty list, as std::clamp requires.
    return std::clamp(level, 0, std::max(levelCount - 1, 0));
}

int levelForThisDevice(int levelCount) {
    // sysconf() answers -1 for what it cannot tell; memory then counts as 0. Both values are
    // widened before multiplying so that the product does not overflow a 32-bit long.
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    const unsigned long long memory =
        pages > 0 && page > 0 ? (unsigned long long)pages * (unsigned long long)page : 0;
    return levelForDevice(std::thread::hardware_concurrency(), memory, levelCount);
}

std::optional<std::filesystem::path> settingsFile(const Engine& engine) {
    return settings::file(engine);
}

// Has three outcomes: a level, nothing with `error` untouched when no choice was kept, and nothing
// with `error` filled when the file or value is bad. applyAtStart() warns only in the last case.
std::optional<int> readChoice(const std::filesystem::path& file, int levelCount, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    try {
        YAML::Node root = YAML::LoadFile(file.string());
        YAML::Node q = root["quality"];
        if (!q) return std::nullopt;
        int level = -1;
        // The order matters: decode() must fill `level` before the range tests read it.
        if (!q.IsScalar() || !YAML::convert<int>::decode(q, level) || level < 0 || level >= levelCount) {
            error = "settings: " + file.string() + ":" + std::to_string(q.Mark().line + 1) +
                    ": quality must be a level from 0 to " + std::to_string(levelCount - 1) + "; found '" +
                    (q.IsScalar() ? q.Scalar() : std::string("a list or map")) + "'";
            return std::nullopt;
        }
        return level;
    } catch (const YAML::Exception& e) {
        error = "settings: " + file.string() + " could not be read (" + e.msg + ")";
        return std::nullopt;
    }
}

bool writeChoice(const std::filesystem::path& file, int level, std::string& error) {
    return settings::keep(file, "quality", std::to_string(level), error);
}

void applyAtStart(Engine& engine) {
    std::vector<std::string> errors;
    auto& list = engine.addService<Levels>();
    // Loaded before the early returns below, so the names are there even when the level was given
    // for this run.
    list.names = loadLevels(engine.assets() / "config" / "quality.yaml", errors);
    for (const std::string& e : errors)
        engine.log().error(e);
    const int count = int(list.names.size());
    // A level from the command line (or a level other than the default from the code that made
    // the engine) wins for this run.
    if (engine.options().qualityGiven || engine.qualityLevel() != EngineOptions{}.quality) return;
    const auto file = settingsFile(engine);
    if (!file) return;
    std::string error;
    if (auto kept = readChoice(*file, count, error)) {
        engine.setQualityLevel(*kept);
        return;
    }
    if (!error.empty()) engine.log().warning(error + "; using the level suited to this device");
    const auto& suggested = engine.options().deviceQuality;
    // A level suggested in the options goes before measuring the machine, and is clamped because
    // the list may be shorter than expected. The guess is not passed to writeChoice(), so only
    // choose() records a level as the player's own.
    engine.setQualityLevel(suggested ? std::clamp(*suggested, 0, std::max(count - 1, 0)) : levelForThisDevice(count));
}

} // namespace engine::quality

namespace host::quality {

int count() {
    auto* l = engine::quality::levels();
    return l ? int(l->names.size()) : 0;
}

std::string name(int level) {
    auto* l = engine::quality::levels();
    return l && level >= 0 && level < int(l->names.size()) ? l->names[size_t(level)] : std::string();
}

void choose(int level) {
    engine::Engine* e = engine::Engine::current();
    if (!e) return;
    if (level < 0 || level >= count()) {
        e->log().error("quality level " + std::to_string(level) + " is not in the list (0 to " +
                       std::to_string(count() - 1) + "); the level stays " +
                       std::to_string(e->qualityLevel()));
        return;
    }
    // Applied before it is written, so a failed write costs only the memory of the choice: the
    // level still holds for this run and the error is logged.
    e->setQualityLevel(level);
    const auto file = engine::quality::settingsFile(*e);
    std::string error;
    if (file && !engine::quality::writeChoice(*file, level, error)) e->log().error(error);
}

} // namespace host::quality
