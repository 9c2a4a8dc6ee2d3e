/*
 * Loads template files from the assets folder, keeps them in memory and copies them into a world.
 * A path is checked, joined to the assets folder and normalised into a cache key; the file behind
 * it is parsed and validated once, and the caller gets a handle that indexes the stored entry.
 * Instantiating looks the entry up by that handle and lets a Builder make the copy, gathering
 * problems as it goes. Scene documents have a separate cache, which follows the file's content
 * instead of its path alone.
 */
#include "engine/scene/templates.h"

#include <cctype>
#include <system_error>

#include "engine/scene/builder.h"

namespace engine {

// Writes error only on failure and leaves it untouched on success, so a caller that tests error
// afterwards must pass in an empty string.
bool safeRelativePath(std::string_view written, std::string& error) {
    std::filesystem::path p(written);
    if (written.empty()) {
        error = "expected a path inside the assets folder, found nothing";
        return false;
    }
    // The first character is tested as well because platforms differ: '/x' is not absolute on
    // Windows, which wants a drive, and a leading '\\' is an ordinary character on POSIX. The
    // emptiness test above must come first, as front() needs a character.
    if (p.is_absolute() || p.has_root_name() || written.front() == '/' || written.front() == '\\') {
        error = "'" + std::string(written) + "' is an absolute path; paths are relative to the assets folder";
        return false;
    }
    // A '..' is refused wherever it stands, even in 'a/../b', which would end up inside the
    // folder.
    for (const auto& part : p)
        if (part == "..") {
            error =
                "'" + std::string(written) + "' climbs out with '..'; paths stay inside the assets folder";
            return false;
        }
    return true;
}

namespace {

// `params:` of a template file: a map of parameter names to what each is for. Names are plain
// words, so that `$name/child` and `$name:Component.operation` read without doubt.
bool readParams(const DocNode& node, TemplateEntry& entry, Diagnostic& problem) {
    auto fail = [&](int line, std::string message) {
        problem.line = line;
        problem.message = std::move(message);
        return false;
    };
    // A bare 'params:' with nothing after it is accepted and declares no parameters.
    if (node.IsNull()) return true;
    if (!node.IsMap())
        return fail(node.line(), "'params': expected a map of 'name: what the copy names with it'");
    for (const auto& [k, v] : node.pairs()) {
        const std::string& name = k.Scalar();
        // The emptiness test guards name[0]. The casts matter because the character functions are
        // undefined for negative values, which bytes outside ASCII can be. 'door_2' passes; '2nd'
        // and 'door-2' do not.
        bool word = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
        for (char c : name)
            word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!word)
            return fail(k.line(),
                        "'params': '" + name +
                            "' is not a parameter name (letters, digits and '_', not starting with a digit)");
        for (const auto& prm : entry.params)
            if (prm.name == name)
                return fail(k.line(), "'params': parameter '" + name + "' is declared twice (first on line " +
                                          std::to_string(prm.line) + ")");
        if (!v.IsScalar() || v.Scalar().empty())
            return fail(k.line(),
                        "'params': parameter '" + name + "': say in a few words what the copy names with it");
        entry.params.push_back({name, v.Scalar(), k.line()});
    }
    return true;
}

} // namespace

TemplateLibrary::TemplateLibrary(const ComponentRegistry& registry, std::filesystem::path assetsDir)
    : registry_(registry), assetsDir_(std::move(assetsDir)) {}

TemplateLibrary::~TemplateLibrary() = default;

// Works on the text of the paths alone, so the file need not exist. With assets in '/game/assets',
// '/game/assets/scenes/menu.yaml' is shown as 'assets/scenes/menu.yaml'. A file outside the
// folder, or one that cannot be related to it, is shown as it was given.
std::string displayName(const std::filesystem::path& assetsDir, const std::filesystem::path& file) {
    std::filesystem::path base = assetsDir.lexically_normal();
    if (!base.has_filename()) base = base.parent_path(); // "assets/" names "assets"
    std::filesystem::path rel = file.lexically_normal().lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return file.string();
    return (base.filename() / rel).generic_string();
}

std::string TemplateLibrary::displayName(const std::filesystem::path& file) const {
    return engine::displayName(assetsDir_, file);
}

std::filesystem::path TemplateLibrary::assetPath(std::string_view written, std::string& error) const {
    if (!safeRelativePath(written, error)) return {};
    return assetsDir_ / std::filesystem::path(written);
}

host::Template TemplateLibrary::load(std::string_view relativePath, std::string& error) {
    Diagnostic problem;
    host::Template t = load(relativePath, problem);
    // The unset handle is the sign of failure. A problem without a line yields just its message,
    // and success clears whatever text an earlier call left behind.
    if (t.id.unset())
        error = problem.line > 0 ? problem.text() : problem.message;
    else
        error.clear();
    return t;
}

host::Template TemplateLibrary::load(std::string_view relativePath, Diagnostic& problem) {
    problem = Diagnostic{};
    std::string error;
    std::filesystem::path full = assetPath(relativePath, error);
    if (!error.empty()) {
        problem.message = error;
        return {};
    }
    // Normalising makes 'props/./gate.yaml' and 'props/gate.yaml' share one entry and one handle.
    std::string key = full.lexically_normal().string();
    // A hit returns without touching the disk, so edits made to the file after its first load are
    // not picked up here.
    if (auto it = byPath_.find(key); it != byPath_.end()) return host::Template{{it->second, 1}};

    // The entry is stored only after every check below has passed. A failed load therefore leaves
    // nothing behind, and the next call tries the file again.
    auto entry = std::make_unique<TemplateEntry>();
    entry->file = full;
    entry->display = displayName(full);
    problem.file = entry->display;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        problem.message = "no template file " + entry->display;
        return {};
    }
    entry->doc = parseFile(full, entry->display, problem);
    if (!entry->doc) return {};
    DocNode doc = entry->doc->root();
    bool found = false, declared = false;
    if (doc.IsMap())
        for (const auto& kv : doc.pairs()) {
            // A second 'object' or 'params' key matches neither branch and is refused as
            // unexpected.
            if (kv.first.Scalar() == "object" && !found) {
                entry->object = kv.second;
                found = true;
            } else if (kv.first.Scalar() == "params" && !declared) {
                declared = true;
                if (!readParams(kv.second, *entry, problem)) return {};
            } else {
                problem.line = kv.first.line();
                problem.message =
                    "'" + kv.first.Scalar() +
                    "' is not expected here; a template file holds one 'object:' and may declare "
                    "its 'params:'";
                return {};
            }
        }
    if (!found || !entry->object.IsMap()) {
        problem.line = found ? entry->object.line() : 1;
        problem.message = "a template file holds one root object (a map with 'name:') under 'object:'";
        return {};
    }
    for (const auto& kv : entry->object.pairs())
        if (kv.first.Scalar() == "name" && kv.second.IsScalar()) entry->rootName = kv.second.Scalar();

    // Taken before the push, so the size is the index the entry will get: the first template
    // becomes index 0, generation 1.
    uint32_t slot = static_cast<uint32_t>(entries_.size());
    entries_.push_back(std::move(entry));
    byPath_.emplace(std::move(key), slot);
    return host::Template{{slot, 1}};
}

// Reads the file on every call but parses it only when the content changed. The shared pointer
// lets a caller keep an older document after the cache has replaced it.
std::shared_ptr<const Document> TemplateLibrary::sceneDocument(const std::filesystem::path& file,
                                                               Diagnostic& problem) {
    problem = Diagnostic{};
    problem.file = displayName(file);
    std::string key = file.lexically_normal().string();
    std::string text;
    if (!readFile(file, text)) {
        // Dropping the cached document on failure, here and after a parse error, keeps an outdated
        // one from lingering under this key.
        scenes_.erase(key);
        problem.message = "cannot open the file";
        return nullptr;
    }
    // Reading and hashing a scene costs a small part of parsing it.
    size_t hash = std::hash<std::string>{}(text);
    auto it = scenes_.find(key);
    // The text itself is not kept, so equal hash and equal length together stand for unchanged
    // content.
    if (it != scenes_.end() && it->second.hash == hash && it->second.size == text.size())
        return it->second.doc;
    int line = 0;
    std::string why;
    std::shared_ptr<const Document> doc = Document::parse(text, line, why);
    if (!doc) {
        scenes_.erase(key);
        problem.line = line;
        problem.message = "not valid YAML: " + why;
        return nullptr;
    }
    scenes_[key] = Parsed{hash, text.size(), doc};
    return doc;
}

// Returns null for a handle that load did not give out, by generation or by index. The library
// keeps ownership of the entry.
TemplateEntry* TemplateLibrary::entry(host::Template t) {
    if (t.id.generation != 1 || t.id.index >= entries_.size()) return nullptr;
    return entries_[t.id.index].get();
}

host::Id TemplateLibrary::instantiate(World& world, host::Template t, host::Vec3 position,
                                      host::Quat rotation, std::vector<Diagnostic>* diagnostics) {
    TemplateEntry* e = entry(t);
    if (!e) {
        world.log().error("instantiate: the template handle is empty");
        return {};
    }
    std::vector<Diagnostic> found;
    Builder builder(world, *this, LoadOptions{}, found);
    host::Id root = builder.templateCopy(*e, Builder::Frame{&e->display, {}, e->rootName});
    // The given pose replaces the root's own local one before the builder finishes. If no root was
    // made, the steps below still run, so the reasons get reported.
    if (!root.unset()) {
        world.setLocalPosition(root, position);
        world.setLocalRotation(root, rotation);
    }
    builder.finish({});
    // A template spawned every few seconds would repeat the same lines; once tells the author.
    if (!e->reported) {
        for (const Diagnostic& d : found)
            world.log().error(d.text(), d.object);
        e->reported = true;
    }
    // The caller's list receives the problems of each copy, even when the log stays silent, and
    // they go after whatever it already holds.
    if (diagnostics) diagnostics->insert(diagnostics->end(), found.begin(), found.end());
    return root;
}

host::Id TemplateLibrary::instantiate(World& world, std::string_view relativePath, host::Vec3 position,
                                      host::Quat rotation, std::vector<Diagnostic>* diagnostics) {
    std::string why;
    host::Template t = load(relativePath, why);
    if (t.id.unset()) {
        world.log().error("instantiate: " + why);
        if (diagnostics)
            diagnostics->push_back(
                {displayName(assetsDir_ / std::filesystem::path(relativePath)), 0, {}, {}, {}, why, {}});
        return {};
    }
    return instantiate(world, t, position, rotation, diagnostics);
}

} // namespace engine
