// The build's scene list (assets/config/scenes.yaml) and how a scene name finds its file.
// host::scene::load(index) goes by position in this list; names outside it still load when a
// file assets/scenes/<name>.yaml exists ("showcase", "samples/joysticks"), at position -1.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/diagnostic.h"

namespace engine {

struct SceneRef {
    std::string name;
    int index = -1;             // position in the list, -1 for a scene outside it
    std::filesystem::path file; // assets/scenes/<name>.yaml
    std::string error;          // why the name does not resolve; empty when it does
    bool ok() const { return error.empty(); }
};

class SceneList {
  public:
    SceneList(std::filesystem::path assetsDir, std::vector<std::string> names);
    // Reads assets/config/scenes.yaml (`scenes:` followed by a list of names). Problems with the
    // file or its names are added to `problems`, and the names that are sound are kept.
    static SceneList load(const std::filesystem::path& assetsDir, std::vector<Diagnostic>& problems);

    int count() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& names() const { return names_; }
    int indexOf(std::string_view name) const; // -1 when not in the list

    SceneRef resolve(std::string_view name) const;
    SceneRef resolve(int index) const;

  private:
    std::filesystem::path assetsDir_;
    std::vector<std::string> names_;
};

// A scene name is a relative path under assets/scenes without the extension, steps joined by
// '/'; never "..", never absolute. Empty when sound, else why not.
std::string checkSceneName(std::string_view name);

} // namespace engine
