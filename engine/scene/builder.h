// Inside the scene loader: builds object descriptions (from scene or template files) into a
// world, then resolves the references between them and runs onCreated. Not for other modules.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/document.h"

#include "engine/scene/scene_file.h"

namespace engine {

struct TemplateEntry {
    // An outside object a copy must name (`params:`), with what it is for.
    struct Param {
        std::string name, about;
        int line = 0;
    };
    std::filesystem::path file;
    std::string display;
    std::shared_ptr<const Document> doc;
    DocNode object;       // the root object's map, inside doc
    std::string rootName; // as the template file writes it; the first step of its paths
    std::vector<Param> params;
    bool reported = false; // its build errors have been logged once
};

// Reads a YAML file; on failure answers nullptr and fills `problem` (file, line and yaml-cpp's
// message).
std::shared_ptr<const Document> parseFile(const std::filesystem::path& file, const std::string& display,
                                          Diagnostic& problem);

class Builder {
  public:
    Builder(World& world, TemplateLibrary& templates, const LoadOptions& options,
            std::vector<Diagnostic>& out);

    // Where the values being read come from: the file, and what their object paths start at —
    // a template's root (paths begin with the root's name as the template writes it), or the
    // roots of the scene when `base` is unset.
    // What a copy's parameters stand for while the copy is built: each the path its copy named,
    // read where that copy was written.
    struct ParamValue {
        enum class State { Path, Empty, Open } state = State::Open; // Open: no copy named it
        std::string path;
        host::Id base;
        std::string baseName;
        std::string where; // "file:line" of the value, for messages
        int check = -1;    // its entry in paramChecks_
        bool atRoot =
            false; // written in a template whose root extends this copy: `base` is that root, once made
    };
    struct ParamScope {
        const TemplateEntry* entry = nullptr;
        std::vector<ParamValue> values; // in entry->params' order
        std::string site;               // "file:line" of the copy, for messages
    };
    struct Frame {
        const std::string* file;
        host::Id base;
        std::string baseName;
        ParamScope* params = nullptr; // inside a template: what its `$name`s stand for
        bool rootIsBase = false;      // the copy being built is the root its paths start at
    };

    // One entry of an `objects:` or `children:` list: a plain object or a template copy.
    host::Id object(const DocNode& node, host::Id parent, const std::string& parentPath, const Frame& frame);
    // A copy of a template at the scene's root, as the game asks for one at run time.
    host::Id templateCopy(TemplateEntry& entry, const Frame& frame);
    // Resolves every reference, checks the required ones, runs onCreated.
    void finish(const std::vector<host::Id>& sceneRoots);

  private:
    // Where a value stands, for its messages.
    struct Site {
        const std::string* file;
        const std::string* objectPath;
        host::Id object;
        const std::string* component;
        std::string field;
        host::Component* owner;
        const host::FieldInfo* info;
        const Frame* frame;
    };
    // A reference waiting for the whole scene to exist.
    struct Pending {
        host::Component* owner;
        const host::FieldInfo* info; // the field as registered, to cancel it on an override
        const host::FieldType* type; // the value's own type (an element's, inside a list)
        void* address;
        std::string path;
        host::Id base;
        std::string baseName;
        std::string file, objectPath, component, field;
        host::Id object;
        int line;
        bool cancelled = false;
        int via = -1;     // the parameter value it goes through, in paramChecks_
        std::string note; // said after a failure: which parameter, named where
    };
    // A path a copy gives a parameter, checked once the scene exists at the line that gives it.
    struct ParamCheck {
        std::string path;
        host::Id base;
        std::string baseName;
        std::string file, objectPath;
        host::Id object;
        int line;
        int via;
        bool failed = false;
    };
    struct Created {
        host::Component* component;
        const host::TypeInfo* type;
        const std::string* file;
        std::string objectPath;
        host::Id object;
        int line;
    };
    // The keys of one object entry.
    // (A default DocNode is a null value, not an absent one, hence the flag.)
    struct Key {
        DocNode node;
        bool given = false;
        int line = 0; // of the key
    };
    struct Props {
        Key name, tag, layer, active, position, rotation, scale, components, children, templ, set, with;
    };

    host::Id templateCopy(TemplateEntry& entry, host::Id parent, const std::string& parentPath,
                          const Props* instance, const Frame& frame, const std::string* renamed = nullptr);
    bool readProps(const DocNode& node, Props& p, const std::string& path, const Frame& f);
    host::Id plain(const DocNode& node, const Props& p, host::Id parent, const std::string& parentPath,
                   const Frame& frame, const std::string* rename, bool templateRoot);
    void placement(const Props& p, host::Id id, const std::string& path, const Frame& f);
    void components(const DocNode& list, host::Id id, const std::string& path, const Frame& f);
    void component(const DocNode& node, host::Id id, const std::string& path, const Frame& f);
    void children(const DocNode& list, host::Id id, const std::string& path, const Frame& f);
    void overrides(const DocNode& set, host::Id root, const std::string& rootPath, const Frame& f,
                   size_t pendingFrom);
    void bindParams(const TemplateEntry& entry, const Props* instance, const std::string& path,
                    const Frame& outer, ParamScope& scope);
    // Plain: no parameter; Resolved: `path` now names what it stands for; Empty: the copy gave
    // `~`; Open: no copy named it; Failed: reported.
    enum class Through { Plain, Resolved, Empty, Open, Failed };
    // A written path starting with `$name`, turned into the path the parameter stands for.
    Through throughParam(std::string& path, host::Id& base, std::string& baseName, int& via,
                         std::string& note, const Frame& f, const std::string& file, int line,
                         const std::string& objectPath, host::Id object, const Site* site,
                         std::string* from = nullptr);
    bool settable(const host::FieldInfo& field, const Site& site, int line);
    void assign(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    // One reader per kind of field that takes more than a line; each reports what it refuses.
    template <class N>
    void assignInteger(const DocNode& v, N& out, const char* what, const char* range, const Site& site);
    bool readReals(const DocNode& v, float* out, size_t n, const char* shape, const Site& site);
    void assignColour(const DocNode& v, host::Rgba& out, const Site& site);
    void assignLayerMask(const DocNode& v, host::LayerMask& out, const Site& site);
    void assignPath(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    void assignResource(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    void assignBinding(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    void assignList(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    void assignRecord(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    void assignOptional(const DocNode& v, const host::FieldType& t, void* addr, const Site& site);
    // A path to look up once every object of the file exists; false when there is nothing to look
    // up (reported, empty, or left open by a template's parameter). `path` is left as resolved.
    bool deferPath(std::string& path, const host::FieldType& t, void* addr, const Site& site, int line);
    void cancel(size_t from, const host::Component* c, const host::FieldInfo* field);
    // The steps of finish(): the copies' parameter paths, each deferred reference or binding,
    // and the required references left empty.
    void checkParamPaths();
    void resolvePending(const Pending& p);
    void failPending(const Pending& p, std::string message);
    void reportUnsetReferences();
    host::Id resolve(const Pending& p, std::string& error) const;
    host::Id childNamed(host::Id parent, std::string_view name) const;
    std::vector<std::string_view> childNames(host::Id parent) const;
    void error(const Site& site, int line, std::string message);
    void error(const std::string& file, int line, const std::string& path, host::Id object,
               std::string message);

    World& world_;
    TemplateLibrary& templates_;
    const ComponentRegistry& registry_;
    LoadOptions options_;
    std::vector<Diagnostic>& out_;
    std::vector<Pending> pending_;
    std::vector<Created> created_;
    std::vector<std::pair<const host::Component*, const host::FieldInfo*>> failed_;
    std::vector<ParamCheck> paramChecks_;
    std::vector<const TemplateEntry*> building_; // templates being copied, to catch a cycle
    std::vector<std::string_view> rootNames_;
    std::vector<host::Id> rootIds_;
};

} // namespace engine
