// Object templates: a file under assets/templates holding one root object (key `object:`) in
// the scene-file format. Scenes place copies with `template:` entries; the game places them at
// run time through host::scene::instantiate, whose host::Template id indexes this library.
// Each file is parsed once and kept; every copy is built from the parsed text.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/diagnostic.h"
#include "engine/scene/registry.h"
#include "engine/world/world.h"
#include "host/services.h"

namespace engine {

struct TemplateEntry; // a parsed template file (engine/scene/builder.h)
class Document;       // engine/scene/document.h

class TemplateLibrary {
  public:
    // `assetsDir` is the folder every path in a scene or template file is relative to.
    TemplateLibrary(const ComponentRegistry& registry, std::filesystem::path assetsDir);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    const ComponentRegistry& registry() const { return registry_; }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    // The template at a path relative to the assets folder ("templates/car.yaml"), parsed on
    // first use. An empty handle and a message in `error` when the path leaves the assets
    // folder, the file is missing or does not parse.
    host::Template load(std::string_view relativePath, std::string& error);
    // The same, with the problem placed in its file and line.
    host::Template load(std::string_view relativePath, Diagnostic& problem);

    // A copy of the template's object tree at the scene's root, its root placed at a world
    // position and rotation (its scale stays the template's). References inside the template
    // are resolved within the copy, then every onCreated of the copy runs, in file order.
    // Authoring errors are returned in `diagnostics` when given, and logged through the world's
    // log the first time a template is built. An empty id when the template cannot be built.
    host::Id instantiate(World& world, host::Template t, host::Vec3 position, host::Quat rotation,
                         std::vector<Diagnostic>* diagnostics = nullptr);
    host::Id instantiate(World& world, std::string_view relativePath, host::Vec3 position,
                         host::Quat rotation, std::vector<Diagnostic>* diagnostics = nullptr);

    // --- for the loader -----------------------------------------------------------------------
    // A file's name in messages: "assets/scenes/menu.yaml" for a file inside the assets folder.
    std::string displayName(const std::filesystem::path& file) const;
    // A path written in a file, checked to stay inside the assets folder; "" and a message in
    // `error` when it is absolute or climbs out with "..".
    std::filesystem::path assetPath(std::string_view written, std::string& error) const;
    TemplateEntry* entry(host::Template t);
    // A scene file, parsed. The last parse of each file is kept with its text's hash, so
    // reloading an unchanged scene (a retry, a return to the menu) skips yaml-cpp's parse, which
    // is most of a load; an edited file is parsed again. nullptr and `problem` filled when it
    // cannot be read.
    std::shared_ptr<const Document> sceneDocument(const std::filesystem::path& file, Diagnostic& problem);

  private:
    struct Parsed {
        size_t hash = 0;
        size_t size = 0;
        std::shared_ptr<const Document> doc;
    };
    const ComponentRegistry& registry_;
    std::filesystem::path assetsDir_;
    std::deque<std::unique_ptr<TemplateEntry>> entries_;
    std::unordered_map<std::string, uint32_t> byPath_; // full path -> slot in entries_
    std::unordered_map<std::string, Parsed> scenes_;   // full path -> its last parse
};

// A file's name in messages: "assets/scenes/menu.yaml" for a file inside the assets folder,
// the path as given for one outside it.
std::string displayName(const std::filesystem::path& assetsDir, const std::filesystem::path& file);

// Checks a path written in a scene file (resources, templates, scene names): relative, and
// without ".." steps, so outside text can never reach a file outside the assets folder.
bool safeRelativePath(std::string_view written, std::string& error);

} // namespace engine
