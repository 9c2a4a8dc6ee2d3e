/*
 * Keeps settings as plain text in one YAML map and holds nothing in memory: reading or changing a
 * setting goes to the file each time. file() settles whether there is a path at all, and the other
 * functions take that path. keep() builds on read(), so whatever read() returns is written back
 * together with the new value.
 */
#include "engine/core/player_settings.h"

#include <yaml-cpp/yaml.h>

#include <fstream>

#include "engine/core/engine.h"

namespace engine::settings {

std::optional<std::filesystem::path> file(const Engine& engine) {
    if (engine.options().memoryStore) return std::nullopt;
    return engine.options().dataDir.value_or(ProgressStore::defaultDataDir()) / "settings.yaml";
}

std::map<std::string, std::string> read(const std::filesystem::path& file, std::string& error) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as no file.
    if (!std::filesystem::exists(file, ec)) return out;
    try {
        YAML::Node root = YAML::LoadFile(file.string());
        if (!root.IsMap()) return out;
        for (const auto& entry : root)
            if (entry.first.IsScalar() && entry.second.IsScalar())
                out[entry.first.Scalar()] = entry.second.Scalar();
    } catch (const YAML::Exception& e) {
        error = "settings: " + file.string() + " could not be read (" + e.msg + ")";
        out.clear();
    }
    return out;
}

int lineOf(const std::filesystem::path& file, const std::string& name) {
    try {
        YAML::Node root = YAML::LoadFile(file.string());
        // yaml-cpp counts lines from 0, hence the + 1, which also leaves 0 free to mean "not
        // found".
        if (YAML::Node v = root.IsMap() ? root[name] : YAML::Node(); v) return v.Mark().line + 1;
    } catch (const YAML::Exception&) {
    }
    return 0;
}

bool keep(const std::filesystem::path& file, const std::string& name, const std::string& value,
          std::string& error) {
    std::string ignored;
    std::map<std::string, std::string> all = read(file, ignored);
    all[name] = value;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Beside the target, so the rename stays within one folder.
    const std::filesystem::path temp = file.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        YAML::Emitter yaml;
        yaml << YAML::BeginMap;
        for (const auto& [k, v] : all)
            yaml << YAML::Key << k << YAML::Value << v;
        yaml << YAML::EndMap;
        out << "# The player's settings. The game rewrites this file when a setting changes.\n"
            << yaml.c_str() << "\n";
        // Closing flushes the buffer, so a late failure such as a full disk shows in the check
        // below, before the old file is replaced.
        out.close();
        if (!out) {
            error = "settings: could not write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "settings: could not replace " + file.string() + " (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine::settings
