// Scene files: YAML descriptions of a scene's objects, their components and field values,
// references between them by object path, and template copies with overrides. The format is
// described in docs/scene-files.md. A file with mistakes still loads everything that is right;
// each mistake becomes one Diagnostic and one error line in the world's log.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/scene/diagnostic.h"
#include "engine/scene/registry.h"
#include "engine/scene/templates.h"
#include "engine/world/world.h"

namespace engine {

struct LoadOptions {
    // Play loads run every onCreated once the whole scene is built; the validator builds only.
    bool runCreated = true;
    // The validator also asks that every scene-set reference (object, transform, handle,
    // resource, component) is set, unless its registration marks it optional.
    bool requireReferences = false;
};

struct LoadResult {
    std::vector<host::Id> roots; // the scene's root objects, in file order
    std::vector<Diagnostic> diagnostics;
    bool ok() const { return diagnostics.empty(); }
};

// Builds a scene file's objects into the world, next to whatever it already holds (the caller
// clears it for a scene change). Paths in the file are object paths from the scene's roots;
// resources and templates are found inside templates.assetsDir().
LoadResult loadScene(World& world, TemplateLibrary& templates, const std::filesystem::path& file,
                     const LoadOptions& options = {});

// Everything `--validate` checks: the scene list, then every scene and template file under the
// assets folder (assets/scenes/**.yaml, assets/templates/**.yaml), each built into a scratch world
// without running any component code. Every authoring error, in a stable order.
std::vector<Diagnostic> validateAll(const std::filesystem::path& assetsDir,
                                    const ComponentRegistry& registry);

} // namespace engine
