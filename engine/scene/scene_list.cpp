/*
 * Turns the list in config/scenes.yaml into an ordered set of names, then maps a name or a
 * position to a scene file. Loading reports each faulty entry and carries on, so positions count
 * only the entries that were kept. A lookup by position is turned into a lookup by name once the
 * position is known to be in range. Loading and lookup pass names through the same check before
 * using them.
 */
#include "engine/scene/scene_list.h"

#include <system_error>

#include "engine/scene/document.h"

#include "engine/scene/builder.h"

namespace engine {

// Walks the name one step at a time and returns at the first bad one. For 'samples/../../secret'
// the steps are 'samples', then '..', which is refused.
std::string checkSceneName(std::string_view name) {
    if (name.empty()) return "a scene name cannot be empty";
    std::string quoted = "'" + std::string(name) + "'";
    if (name.front() == '/' || name.back() == '/')
        return "scene name " + quoted + " may not start or end with '/'";
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view step =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (step.empty() || step == "." || step == "..")
            return "scene name " + quoted + " must stay inside assets/scenes (no empty, '.' or '..' steps)";
        // With no further slash this was the last step; a name without '/' leaves after one pass.
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

SceneList::SceneList(std::filesystem::path assetsDir, std::vector<std::string> names)
    : assetsDir_(std::move(assetsDir)), names_(std::move(names)) {}

SceneList SceneList::load(const std::filesystem::path& assetsDir, std::vector<Diagnostic>& problems) {
    std::filesystem::path file = assetsDir / "config" / "scenes.yaml";
    std::string display = displayName(assetsDir, file);
    Diagnostic problem;
    std::vector<std::string> names;
    std::shared_ptr<const Document> parsed = parseFile(file, display, problem);
    if (!parsed) {
        problems.push_back(problem);
        return SceneList(assetsDir, {});
    }
    DocNode doc = parsed->root();
    // Records a problem at a node's line without stopping the load; the code that calls it decides
    // whether to skip the entry or give up.
    auto fail = [&](const DocNode& at, std::string message) {
        problems.push_back({display, at.line(), {}, {}, {}, std::move(message), {}});
    };
    DocNode list;
    bool found = false;
    if (doc.IsMap())
        for (const auto& kv : doc.pairs()) {
            if (kv.first.Scalar() == "scenes")
                list = kv.second, found = true;
            else
                fail(kv.first, "'" + kv.first.Scalar() + "' is not expected here; the file holds 'scenes:'");
        }
    if (!found || !list.IsSequence()) {
        fail(found ? list : doc, "expected 'scenes:' followed by a list of scene names");
        return SceneList(assetsDir, {});
    }
    for (const auto& n : list.items()) {
        if (!n.IsScalar()) {
            fail(n, "expected a scene name, found something else");
            continue;
        }
        const std::string& name = n.Scalar();
        // A refused name takes no position: '../up' between 'menu' and 'level1' leaves 'level1' at
        // 1.
        if (std::string why = checkSceneName(name); !why.empty()) {
            fail(n, why);
            continue;
        }
        bool twice = false;
        for (const auto& have : names)
            twice = twice || have == name;
        if (twice) {
            // A second entry would be a position that loads a different scene than its number says.
            fail(n, "scene '" + name + "' is listed twice; the first position stays");
            continue;
        }
        names.push_back(name);
    }
    return SceneList(assetsDir, std::move(names));
}

int SceneList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

SceneRef SceneList::resolve(std::string_view name) const {
    SceneRef r;
    r.name = std::string(name);
    if (std::string why = checkSceneName(name); !why.empty()) {
        r.error = why;
        return r;
    }
    r.index = indexOf(name);
    // Appending '.yaml' as text keeps dots in the name: 'level.1' gives 'level.1.yaml', where
    // replacing the extension would give 'level.yaml'.
    std::filesystem::path rel = std::filesystem::path("scenes") / (std::string(name) + ".yaml");
    r.file = assetsDir_ / rel;
    // With an error code the check does not throw; a path that cannot be examined counts as having
    // no file. The index and file stay filled in beside the error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(r.file, ec)) {
        std::string shown = displayName(assetsDir_, r.file);
        r.error =
            r.index >= 0
                ? "scene '" + r.name + "' is in the scene list but has no file " + shown + " yet"
                : "no scene '" + r.name + "': it is not in the scene list and there is no file " + shown;
    }
    return r;
}

SceneRef SceneList::resolve(int index) const {
    // The refused position is kept in index, so callers must test ok() rather than index >= 0.
    if (index < 0 || index >= count()) {
        SceneRef r;
        r.index = index;
        r.error = "no scene at position " + std::to_string(index) + " of the scene list (it holds " +
                  std::to_string(count()) + ")";
        return r;
    }
    return resolve(names_[static_cast<size_t>(index)]);
}

} // namespace engine
