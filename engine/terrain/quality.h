// The application's quality levels: their names (assets/config/quality.yaml), the level a device
// starts at, and the player's choice, kept in a small settings file in the data folder (beside
// the progress store, but not in it: a reset of progress keeps the settings).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::quality {

// The names in the project's list; the six built-in names when the file is missing or unusable
// (each problem is one line in `errors`).
std::vector<std::string> loadLevels(const std::filesystem::path& file, std::vector<std::string>& errors);

// A level suited to a machine with this many hardware threads and this much memory.
int levelForDevice(unsigned threads, unsigned long long memoryBytes, int levelCount);
int levelForThisDevice(int levelCount);

// The user's settings file, or nothing when the engine keeps no files (memory store).
std::optional<std::filesystem::path> settingsFile(const Engine& engine);
// The level kept in the file, if it holds a usable one; a broken file is reported in `error`.
std::optional<int> readChoice(const std::filesystem::path& file, int levelCount, std::string& error);
// Writes the level, replacing the file whole so a crash never leaves half of it.
bool writeChoice(const std::filesystem::path& file, int level, std::string& error);

// Sets the engine's level at start: the command line's when it gave one, else the kept
// choice, else the device's level.
void applyAtStart(Engine& engine);

} // namespace engine::quality
