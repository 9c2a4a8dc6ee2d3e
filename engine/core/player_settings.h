// The player's settings (the quality level, the language, the control choices): a small YAML
// map of names to plain values in settings.yaml in the data folder, beside the progress store but
// not in it, so a reset of progress keeps them. Each change rewrites the file whole (a new file
// renamed over the old one), keeping every other setting as it was.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Engine;

namespace settings {

// The settings file, or nothing when the engine keeps no files (a memory store).
std::optional<std::filesystem::path> file(const Engine& engine);
// The settings kept in the file, name to text; nothing for a missing file. A broken file is
// described in `error` and reads as empty.
std::map<std::string, std::string> read(const std::filesystem::path& file, std::string& error);
// The line (from 1) of a setting in the file, 0 when it is not there.
int lineOf(const std::filesystem::path& file, const std::string& name);
// Sets one setting and writes the file, keeping the others. False, with `error`, when the file
// cannot be written.
bool keep(const std::filesystem::path& file, const std::string& name, const std::string& value,
          std::string& error);

} // namespace settings
} // namespace engine
