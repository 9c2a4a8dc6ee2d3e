/*
 * Turns one scene file into objects in a world, and checks a whole assets folder by doing the same
 * in a scratch world. build() reads the parsed file, hands each entry under 'objects' to a Builder
 * and finishes once the roots are there; loadScene() adds the logging. validateAll() takes the
 * scene list, the scenes and the templates in that order and gathers their diagnostics in one
 * vector. A file that cannot be read or is not a map ends its own load; after other mistakes the
 * walk goes on.
 */
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <system_error>

#include "engine/scene/builder.h"
#include "engine/scene/scene_list.h"

namespace engine {

namespace {

LoadResult build(World& world, TemplateLibrary& templates, const std::filesystem::path& file,
                 const LoadOptions& options) {
    LoadResult result;
    const std::string display = templates.displayName(file);
    Diagnostic problem;
    std::shared_ptr<const Document> parsed = templates.sceneDocument(file, problem);
    if (!parsed) {
        result.diagnostics.push_back(problem);
        return result;
    }
    DocNode doc = parsed->root();
    auto fail = [&](const DocNode& at, std::string message) {
        result.diagnostics.push_back({display, at.line(), {}, {}, {}, std::move(message), {}});
    };
    if (!doc.IsMap()) {
        fail(doc, "a scene file holds a map with 'objects:', a list of the scene's root objects");
        return result;
    }
    Builder builder(world, templates, options, result.diagnostics);
    Builder::Frame frame{&display, {}, {}};
    bool seen = false;
    for (const auto& kv : doc.pairs()) {
        const std::string& key = kv.first.Scalar();
        if (key != "objects") {
            std::string near = nearestName(key, std::vector<std::string_view>{"objects"});
            fail(kv.first, "'" + key + "' is not expected here; a scene file holds 'objects:'" +
                               (near.empty() ? "" : "; did you mean 'objects'?"));
            continue;
        }
        if (seen) {
            fail(kv.first, "'objects' is given twice");
            continue;
        }
        seen = true;
        DocNode list = kv.second;
        // A bare 'objects:' is an empty scene, not a mistake. seen is already set, so a second
        // 'objects' is still reported.
        if (list.IsNull()) continue;
        if (!list.IsSequence()) {
            fail(list, "'objects': expected a list of objects");
            continue;
        }
        for (const auto& o : list.items()) {
            host::Id id = builder.object(o, {}, {}, frame);
            // An unset id means that no object came of this entry, for example because it has no
            // name. It gives no root, and the loop goes on with its siblings.
            if (!id.unset()) result.roots.push_back(id);
        }
    }
    // This waits until the roots are built, because a path may name an object further down the
    // file: Manager can refer to UI/Panel before UI exists.
    builder.finish(result.roots);
    return result;
}

} // namespace

LoadResult loadScene(World& world, TemplateLibrary& templates, const std::filesystem::path& file,
                     const LoadOptions& options) {
    LoadResult result = build(world, templates, file, options);
    for (const Diagnostic& d : result.diagnostics)
        world.log().error(d.text(), d.object);
    return result;
}

std::vector<Diagnostic> validateAll(const std::filesystem::path& assetsDir,
                                    const ComponentRegistry& registry) {
    std::vector<Diagnostic> out;
    SceneList list = SceneList::load(assetsDir, out);
    std::vector<std::string> missing;
    for (const std::string& name : list.names())
        if (!list.resolve(name).ok()) missing.push_back(name);
    if (!missing.empty()) {
        std::string names;
        for (const auto& n : missing)
            names += (names.empty() ? "" : ", ") + n;
        out.push_back({displayName(assetsDir, assetsDir / "config" / "scenes.yaml"),
                       0,
                       {},
                       {},
                       {},
                       std::to_string(missing.size()) + " scene" + (missing.size() == 1 ? " is" : "s are") +
                           " in the list but have no file under assets/scenes yet: " + names,
                       {},
                       true});
    }

    // Sorted, so that two runs print the same lines in the same order.
    auto yamlFiles = [&](const char* folder) {
        std::vector<std::filesystem::path> files;
        // Passing an error_code keeps these filesystem calls from throwing: a folder that does not
        // exist gives an empty list, and an error while walking ends the walk.
        std::error_code ec;
        std::filesystem::path root = assetsDir / folder;
        if (!std::filesystem::is_directory(root, ec)) return files;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".yaml") files.push_back(it->path());
        std::sort(files.begin(), files.end());
        return files;
    };

    Log log;
    // loadScene() also writes each diagnostic to the log. The caller gets them in the returned
    // vector, so this log stays silent.
    log.setEcho(false);
    World world(log);
    TemplateLibrary templates(registry, assetsDir);
    LoadOptions options;
    options.runCreated = false; // validation builds; it never runs the game's code
    options.requireReferences = true;
    for (const auto& file : yamlFiles("scenes")) {
        world.clear();
        LoadResult r = loadScene(world, templates, file, options);
        out.insert(out.end(), r.diagnostics.begin(), r.diagnostics.end());
    }
    for (const auto& file : yamlFiles("templates")) {
        world.clear();
        // The path is made relative to the assets folder and written with forward slashes, such as
        // templates/car.yaml, the form that scene files use.
        std::string rel = std::filesystem::relative(file, assetsDir).generic_string();
        Diagnostic problem;
        host::Template t = templates.load(rel, problem);
        TemplateEntry* e = templates.entry(t);
        if (!e) {
            out.push_back(problem);
            continue;
        }
        std::vector<Diagnostic> found;
        Builder builder(world, templates, options, found);
        // Copies the template without a scene around it, so a template that no scene uses is
        // checked too.
        builder.templateCopy(*e, Builder::Frame{&e->display, {}, e->rootName});
        builder.finish({});
        out.insert(out.end(), found.begin(), found.end());
    }
    world.clear();

    // A template used by several scenes reports the same mistake from each; once is enough.
    std::vector<Diagnostic> unique;
    // Keeps the first of several equal entries, which preserves the order. The object path is left
    // out of the comparison, so one wrong field in a template copied as both Car and Van is
    // reported once.
    for (auto& d : out) {
        bool again = std::any_of(unique.begin(), unique.end(), [&](const Diagnostic& u) {
            return u.file == d.file && u.line == d.line && u.component == d.component && u.field == d.field &&
                   u.message == d.message;
        });
        if (!again) unique.push_back(std::move(d));
    }
    return unique;
}

} // namespace engine
