/*
 * Turns parsed YAML nodes into objects, components and field values in a World, and collects
 * located diagnostics instead of stopping at the first problem. The work has two phases. First
 * object(), plain() and templateCopy() walk the tree and assign() writes the fields, while object
 * paths and bindings are queued in pending_, since what they name may not exist yet. Then finish()
 * takes the scene's roots, checks the paths given to template parameters, resolves the queue,
 * looks for unset references and runs the components. Frames carry the file, the starting object
 * and the parameters by which a path is read.
 */
#include "engine/scene/builder.h"

#include "engine/scene/binding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

namespace {

int lineOf(const DocNode& n) {
    return n.line();
}

// What a node holds, in the words of a message: "'abc'", "a list of 2 items", "nothing".
std::string found(const DocNode& n) {
    if (n.IsScalar()) return "'" + n.Scalar() + "'";
    if (n.IsSequence()) return "a list of " + std::to_string(n.size()) + (n.size() == 1 ? " item" : " items");
    if (n.IsMap()) return "a map";
    return "nothing";
}

// Covers a node that is not there as well as a written null, so callers can treat both as "leave
// it empty".
bool isNull(const DocNode& n) {
    return !n.IsDefined() || n.IsNull();
}

// Integers as YAML writes them in decimal, with an optional sign. false with `range` set when
// the text is an integer too large for T.
template <class T> bool parseInteger(const std::string& s, T& out, bool& range) {
    range = false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars reads a minus sign but not a plus, so the plus is stepped over by hand. A text
    // that is empty or only "+" is then not a number.
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto r = std::from_chars(b, e, out);
    // The range flag needs the whole text to be digits: for a 32-bit T, "99999999999" is out of
    // range, while "99999999999x" is simply not an integer.
    if (r.ec == std::errc::result_out_of_range && r.ptr == e) range = true;
    return r.ec == std::errc() && r.ptr == e;
}

// Keeps the reason apart from its wording, so that realError can name the type and quote the node.
enum class NumberError { None, NotNumber, NotFinite, Range };

template <class T> NumberError parseReal(const DocNode& n, T& out) {
    if (!n.IsScalar()) return NumberError::NotNumber;
    const std::string& s = n.Scalar();
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return NumberError::NotNumber;
    // YAML's own spellings of infinity and not-a-number are numbers too, just not finite ones.
    std::string_view rest(b, static_cast<size_t>(e - b));
    // The minus is dropped only from the copy being compared; `b` still points at it, so
    // from_chars below sees the sign.
    if (rest.size() > 1 && rest[0] == '-') rest.remove_prefix(1);
    if (rest == ".inf" || rest == ".Inf" || rest == ".INF" || rest == ".nan" || rest == ".NaN" ||
        rest == ".NAN")
        return NumberError::NotFinite;
    auto r = std::from_chars(b, e, out);
    // Tested before the range, so "1e999x" is reported as no number rather than as one too large.
    if (r.ptr != e) return NumberError::NotNumber;
    // Depends on T: "1e40" is out of range for a float and fine for a double.
    if (r.ec == std::errc::result_out_of_range) return NumberError::Range;
    if (r.ec != std::errc()) return NumberError::NotNumber;
    // A NaN or infinity in a tuning value is always a typing accident, and it would spread
    // through every sum it enters.
    if (!std::isfinite(out)) return NumberError::NotFinite;
    return NumberError::None;
}

std::string realError(NumberError e, const DocNode& n, const char* what) {
    switch (e) {
    case NumberError::NotFinite:
        return "expected a finite number, found " + found(n);
    case NumberError::Range:
        return std::string("out of range for a ") + what + ", found " + found(n);
    default:
        return "expected a number, found " + found(n);
    }
}

// `out` is written only on success, so a caller's default or a field's earlier value survives a
// bad text.
bool parseBool(const DocNode& n, bool& out) {
    if (!n.IsScalar()) return false;
    const std::string& s = n.Scalar();
    if (s == "true" || s == "True" || s == "TRUE") return out = true, true;
    if (s == "false" || s == "False" || s == "FALSE") return out = false, true;
    return false;
}

// Empty steps are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty step. The
// result therefore has at least one element, which resolve() relies on when it reads steps[0]. The
// views point into `path`.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

std::string join(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "/" + std::string(name);
}

std::string didYouMean(std::string_view name, const std::vector<std::string_view>& candidates) {
    std::string n = nearestNameOf(name, candidates);
    return n.empty() ? std::string() : "; did you mean '" + n + "'?";
}

// The message for a field a map sets a second time, or empty the first time, which `seen` then
// remembers with its line.
template <class Field>
std::string setTwice(std::vector<std::pair<const Field*, int>>& seen, const Field* field, int line) {
    for (const auto& [earlier, first] : seen)
        if (earlier == field) return "the field is set twice (first on line " + std::to_string(first) + ")";
    seen.emplace_back(field, line);
    return {};
}

const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "set",      "with"};

// Bindings are not counted here, so an empty binding is not reported as a reference the component
// needs. Resources are counted.
bool isReference(host::FieldKind k) {
    using K = host::FieldKind;
    return k == K::Object || k == K::Transform || k == K::Handle || k == K::Resource || k == K::Ref;
}

} // namespace

std::shared_ptr<const Document> parseFile(const std::filesystem::path& file, const std::string& display,
                                          Diagnostic& problem) {
    // `problem` is reset and given its file name before anything can fail, so it is filled on
    // success too. Callers tell the outcome by the returned pointer.
    problem = Diagnostic{};
    problem.file = display;
    std::string text;
    if (!readFile(file, text)) {
        problem.message = "cannot open the file";
        return nullptr;
    }
    int line = 0;
    std::string why;
    std::shared_ptr<const Document> doc = Document::parse(text, line, why);
    if (!doc) {
        problem.line = line;
        problem.message = "not valid YAML: " + why;
    }
    return doc;
}

Builder::Builder(World& world, TemplateLibrary& templates, const LoadOptions& options,
                 std::vector<Diagnostic>& out)
    : world_(world), templates_(templates), registry_(templates.registry()), options_(options), out_(out) {}

// For problems that belong to an object or a file entry. Those inside a component go through the
// Site overload below, which also keeps failed_.
void Builder::error(const std::string& file, int line, const std::string& path, host::Id object,
                    std::string message) {
    Diagnostic d;
    d.file = file;
    d.line = line;
    d.objectPath = path;
    d.object = object;
    d.message = std::move(message);
    out_.push_back(std::move(d));
}

// The file, object path and component pointers of the Site are followed without a test, so each
// caller must set all three. That is why component() passes a placeholder string when the type is
// not a name.
void Builder::error(const Site& s, int line, std::string message) {
    Diagnostic d;
    d.file = *s.file;
    d.line = line;
    d.objectPath = *s.objectPath;
    d.object = s.object;
    d.component = *s.component;
    d.field = s.field;
    d.message = std::move(message);
    out_.push_back(std::move(d));
    // A field whose value was wrong is not also "not set" for the validator.
    if (s.owner && s.info) failed_.emplace_back(s.owner, s.info);
}

// --- objects ---------------------------------------------------------------------------------

bool Builder::readProps(const DocNode& node, Props& p, const std::string& path, const Frame& f) {
    // False means only that the entry is no map at all. Unknown and repeated keys are reported and
    // skipped, and the object is still built from the rest.
    if (!node.IsMap()) {
        error(*f.file, lineOf(node), path, {},
              "expected an object (a map with 'name:'), found " + found(node));
        return false;
    }
    // Messages about the entry's keys name the object it is about to become.
    std::string named = path;
    // A pass of its own, because 'name' may be written after the key a message is about.
    for (const auto& kv : node.pairs())
        if (kv.first.Scalar() == "name" && kv.second.IsScalar()) named = join(path, kv.second.Scalar());
    for (const auto& kv : node.pairs()) {
        const std::string& key = kv.first.Scalar();
        Key* slot = nullptr;
        if (key == "name")
            slot = &p.name;
        else if (key == "tag")
            slot = &p.tag;
        else if (key == "layer")
            slot = &p.layer;
        else if (key == "active")
            slot = &p.active;
        else if (key == "position")
            slot = &p.position;
        else if (key == "rotation")
            slot = &p.rotation;
        else if (key == "scale")
            slot = &p.scale;
        else if (key == "components")
            slot = &p.components;
        else if (key == "children")
            slot = &p.children;
        else if (key == "template")
            slot = &p.templ;
        else if (key == "set")
            slot = &p.set;
        else if (key == "with")
            slot = &p.with;
        // The suggestions come from kObjectKeys, not from the chain above, so a key added to one
        // has to be added to the other.
        if (!slot) {
            error(*f.file, lineOf(kv.first), named, {},
                  "'" + key + "' is not an object property" +
                      didYouMean(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}));
            continue;
        }
        // The first value stays; the second is reported with the line of the first and dropped.
        if (slot->given) {
            error(*f.file, lineOf(kv.first), named, {},
                  "'" + key + "' is given twice (first on line " + std::to_string(slot->line) + ")");
            continue;
        }
        slot->node = kv.second;
        slot->given = true;
        slot->line = lineOf(kv.first);
    }
    return true;
}

// Sends an entry either to templateCopy(), when it names a template, or to plain(). An unset id
// means that the object was left out, with the reason already in the diagnostics.
host::Id Builder::object(const DocNode& node, host::Id parent, const std::string& parentPath,
                         const Frame& frame) {
    Props p;
    if (!readProps(node, p, parentPath, frame)) return {};
    if (p.templ.given) {
        std::string written = p.templ.node.IsScalar() ? p.templ.node.Scalar() : std::string();
        // Without a usable name, messages show the template's path in the place of the object's
        // name.
        std::string shown = join(parentPath, p.name.node.IsScalar() ? p.name.node.Scalar() : written);
        if (!p.templ.node.IsScalar() || written.empty()) {
            error(*frame.file, lineOf(p.templ.node), shown, {},
                  "expected a template file path, found " + found(p.templ.node));
            return {};
        }
        std::string why;
        host::Template t = templates_.load(written, why);
        TemplateEntry* entry = templates_.entry(t);
        if (!entry) {
            error(*frame.file, lineOf(p.templ.node), shown, {}, why);
            return {};
        }
        return templateCopy(*entry, parent, parentPath, &p, frame);
    }
    // Reported, but the object is still built as a plain one below; the same goes for 'with'.
    if (p.set.given) {
        std::string shown = join(parentPath, p.name.node.IsScalar() ? p.name.node.Scalar() : "?");
        error(*frame.file, p.set.line, shown, {},
              "'set' overrides fields of a template copy, and this object has no 'template'");
    }
    if (p.with.given) {
        std::string shown = join(parentPath, p.name.node.IsScalar() ? p.name.node.Scalar() : "?");
        error(*frame.file, p.with.line, shown, {},
              "'with' names the parameters of a template copy, and this object has no 'template'");
    }
    return plain(node, p, parent, parentPath, frame, nullptr, false);
}

// Builds one object from its keys: name first, then placement, components, children and the active
// flag. `rename` replaces the entry's own name and skips the checks on it. With `templateRoot` the
// new object becomes the starting point for paths written in the template.
host::Id Builder::plain(const DocNode& node, const Props& p, host::Id parent, const std::string& parentPath,
                        const Frame& frame, const std::string* rename, bool templateRoot) {
    std::string name;
    if (rename) {
        name = *rename;
    } else if (!p.name.given) {
        error(*frame.file, lineOf(node), parentPath, {}, "object has no 'name'; it is left out");
        return {};
    } else if (!p.name.node.IsScalar() || p.name.node.Scalar().empty()) {
        error(*frame.file, lineOf(p.name.node), parentPath, {},
              "expected an object name, found " + found(p.name.node) + "; the object is left out");
        return {};
    } else {
        name = p.name.node.Scalar();
    }
    if (name.find('/') != std::string::npos) {
        // A slash would make the object unreachable by path.
        error(*frame.file, lineOf(p.name.given ? p.name.node : node), join(parentPath, name), {},
              "an object name may not contain '/'; the object is left out");
        return {};
    }
    std::string path = join(parentPath, name);
    // Created only after the name has passed its checks, so an entry that is left out leaves
    // nothing in the world, and its children are not built either.
    host::Id id = world_.createObject(name, parent);
    Frame own = frame;
    if (templateRoot) {
        // Set before components and children are read, because deferPath copies the base out of
        // the frame for each path it queues.
        own.base = id;
        // Paths given to this copy's parameters by a template extending it start here.
        if (frame.params)
            for (ParamValue& v : frame.params->values)
                if (v.atRoot) {
                    // bindParams ran before this object existed, so it could not know the id. The
                    // value and its entry in paramChecks_ hold separate copies of the base, and
                    // both must change, or the check would look in another place than the
                    // references do.
                    v.base = id;
                    paramChecks_[static_cast<size_t>(v.check)].base = id;
                }
    }
    placement(p, id, path, own);
    if (p.components.given) components(p.components.node, id, path, own);
    if (p.children.given) children(p.children.node, id, path, own);
    // Last, so that the children built above take the flag from their parent like any later change.
    bool active = true;
    if (p.active.given) {
        if (!parseBool(p.active.node, active))
            error(*frame.file, lineOf(p.active.node), path, id,
                  "'active': expected true or false, found " + found(p.active.node));
        else if (!active)
            world_.setActive(id, false);
    }
    return id;
}

// Writes only the keys that are given. A template copy passes through here twice, first with the
// template's keys and then with those of the entry that copies it, so the second call overrides
// key by key.
void Builder::placement(const Props& p, host::Id id, const std::string& path, const Frame& f) {
    ObjectRecord* rec = world_.record(id);
    if (p.tag.given) {
        if (!p.tag.node.IsScalar() || p.tag.node.Scalar().empty())
            error(*f.file, lineOf(p.tag.node), path, id, "'tag': expected a tag, found " + found(p.tag.node));
        else
            rec->tag = p.tag.node.Scalar();
    }
    if (p.layer.given) {
        int layer = 0;
        bool range = false;
        if (!p.layer.node.IsScalar() || !parseInteger(p.layer.node.Scalar(), layer, range) || layer < 0 ||
            layer > 31) {
            // Parses again just to choose the wording: 40 and 99999999999 are numbers out of
            // range, while "ui" is not a number.
            bool number =
                p.layer.node.IsScalar() && (parseInteger(p.layer.node.Scalar(), layer, range) || range);
            error(*f.file, lineOf(p.layer.node), path, id,
                  std::string(number ? "'layer': out of range: " : "'layer': ") +
                      "expected a layer from 0 to 31, found " + found(p.layer.node));
        } else {
            rec->layer = layer;
        }
    }
    // `out` is written only after all three numbers have been read, so one bad number leaves the
    // whole vector, and with it the object's transform, as it was.
    auto vec3 = [&](const DocNode& n, const char* key, host::Vec3& out) {
        if (!n.IsSequence() || n.size() != 3) {
            error(*f.file, lineOf(n), path, id,
                  std::string("'") + key + "': expected [x, y, z], found " + found(n));
            return false;
        }
        float v[3];
        for (size_t i = 0; i < 3; ++i) {
            NumberError e = parseReal(n[i], v[i]);
            if (e != NumberError::None) {
                error(*f.file, lineOf(n[i]), path, id,
                      std::string("'") + key + "': " + realError(e, n[i], "float"));
                return false;
            }
        }
        out = {v[0], v[1], v[2]};
        return true;
    };
    host::Vec3 v;
    if (p.position.given && vec3(p.position.node, "position", v)) world_.setLocalPosition(id, v);
    if (p.rotation.given && vec3(p.rotation.node, "rotation", v))
        world_.setLocalRotation(id, host::Quat::fromEuler(v));
    if (p.scale.given && vec3(p.scale.node, "scale", v)) world_.setLocalScale(id, v);
}

void Builder::children(const DocNode& list, host::Id id, const std::string& path, const Frame& f) {
    if (isNull(list)) return;
    if (!list.IsSequence()) {
        error(*f.file, lineOf(list), path, id,
              "'children': expected a list of objects, found " + found(list));
        return;
    }
    // The returned id is not needed: a child that could not be built has been reported, and its
    // siblings go on.
    for (const auto& c : list.items())
        object(c, id, path, f);
}

// A copy without an entry that places it: no parent, no overrides, and parameters that stay open
// in bindParams.
host::Id Builder::templateCopy(TemplateEntry& entry, const Frame& frame) {
    return templateCopy(entry, {}, {}, nullptr, frame);
}

host::Id Builder::templateCopy(TemplateEntry& entry, host::Id parent, const std::string& parentPath,
                               const Props* instance, const Frame& frame, const std::string* renamed) {
    static const Props kNoOverrides;
    const Props& ip = instance ? *instance : kNoOverrides;
    std::string rename;
    // An empty `rename` after this block means that the template's own root name stands. A name
    // that is no usable text is reported, and the copy is still made under that root name.
    if (renamed && !renamed->empty()) {
        rename = *renamed; // a copy of a template whose root copies this one: the outer name wins
    } else if (ip.name.given) {
        if (!ip.name.node.IsScalar() || ip.name.node.Scalar().empty())
            error(*frame.file, lineOf(ip.name.node), parentPath, {},
                  "expected an object name, found " + found(ip.name.node));
        else
            rename = ip.name.node.Scalar();
    }
    std::string shown = join(parentPath, rename.empty() ? entry.rootName : rename);
    // building_ is the stack of templates being expanded right now. Looking through all of it also
    // finds a loop over several files, such as A holding a copy of B that holds a copy of A.
    // Without this the recursion would not end.
    for (const TemplateEntry* e : building_)
        if (e == &entry) {
            error(*frame.file, instance ? lineOf(ip.templ.node) : 0, shown, {},
                  "template '" + entry.display + "' contains a copy of itself; the copy is left out");
            return {};
        }
    // What is queued from this index on comes from this copy. overrides() later cancels only in
    // that part, so values waiting elsewhere are left alone.
    size_t pendingFrom = pending_.size();
    Props tp;
    ParamScope scope;
    bindParams(entry, instance, shown, frame, scope);
    // The frame points at `scope`, which lives only as long as this call. Pending entries
    // therefore store the path and base taken from it, never the frame itself.
    Frame inner{&entry.display, {}, entry.rootName, &scope};
    building_.push_back(&entry);
    host::Id id;
    if (readProps(entry.object, tp, parentPath, inner)) {
        if (tp.templ.given) {
            // The root is a copy of another template, extended: its own keys apply to that copy
            // as a scene copy's would, read in this template (its parameters, its paths).
            std::string written = tp.templ.node.IsScalar() ? tp.templ.node.Scalar() : std::string();
            // Filled in advance for a root whose 'template' is no usable text, where load() is not
            // called and gives no reason of its own.
            std::string why = "expected a template file path, found " + found(tp.templ.node);
            TemplateEntry* base = written.empty() ? nullptr : templates_.entry(templates_.load(written, why));
            if (!base) {
                error(entry.display, lineOf(tp.templ.node), shown, {}, why);
            } else {
                // A root that writes no name goes by the name of the template it extends. It has
                // to be settled before baseName is taken from it on the next lines, since paths in
                // this template must begin with that name.
                if (entry.rootName.empty()) entry.rootName = base->rootName;
                Frame extended = inner;
                extended.baseName = entry.rootName;
                // This template has no object of its own yet; its root will be the copy made by
                // the next call. The flag tells that call to use the new copy as the base of this
                // template's paths.
                extended.rootIsBase = true;
                id = templateCopy(*base, parent, parentPath, &tp, extended, &rename);
            }
        } else {
            // Only one message is given when both keys are there, at the line of 'set'. The root
            // is still built.
            if (tp.set.given || tp.with.given)
                error(entry.display, tp.set.given ? tp.set.line : tp.with.line, shown, {},
                      std::string("'") + (tp.set.given ? "set" : "with") +
                          "' belongs to a template copy, and this template's root has no 'template'");
            id = plain(entry.object, tp, parent, parentPath, inner, rename.empty() ? nullptr : &rename, true);
        }
    }
    // Taken off the stack before the entry's own components and children are built. A child added
    // there may thus copy the same template again without counting as a copy inside itself.
    building_.pop_back();
    // The code below reads the object's record, so it must not run for an id that was not made.
    if (id.unset() || !instance) return id;

    // The scene entry's own keys override the template's: placement, then added components and
    // children, then field overrides (which may reach into the added ones). In a template whose
    // root extends this copy, its paths start at the copy.
    std::string path = join(parentPath, world_.record(id)->name);
    Frame at = frame;
    if (frame.rootIsBase) at.base = id;
    // Only the copy that forms the root needs the flag. Copies among the children added below have
    // this object as their base like any other path.
    at.rootIsBase = false;
    placement(ip, id, path, at);
    if (ip.components.given) components(ip.components.node, id, path, at);
    if (ip.children.given) children(ip.children.node, id, path, at);
    if (ip.set.given) overrides(ip.set.node, id, path, at, pendingFrom);
    // Unlike plain(), this passes true on as well as false, because the template may have switched
    // the object off and the entry wants it on again.
    if (ip.active.given) {
        bool active = true;
        if (!parseBool(ip.active.node, active))
            error(*frame.file, lineOf(ip.active.node), path, id,
                  "'active': expected true or false, found " + found(ip.active.node));
        else
            world_.setActive(id, active);
    }
    return id;
}

// --- parameters --------------------------------------------------------------------------------

void Builder::bindParams(const TemplateEntry& entry, const Props* instance, const std::string& shown,
                         const Frame& outer, ParamScope& scope) {
    // values[i] belongs to entry.params[i], and throughParam relies on that pairing. Each value
    // ends as Empty for ~, as Path for a usable path, or stays open.
    scope.entry = &entry;
    scope.values.assign(entry.params.size(), ParamValue{});
    // A copy the game places at run time, or a template checked on its own, names nothing: its
    // parameters stay open, and what goes through them is left empty without a word.
    if (!instance) return;
    const int copyLine = lineOf(instance->templ.node);
    scope.site = *outer.file + ":" + std::to_string(copyLine);
    std::vector<std::string_view> declared;
    std::string listed;
    for (const auto& prm : entry.params) {
        declared.push_back(prm.name);
        listed += (listed.empty() ? "" : ", ") + prm.name;
    }
    // Holds the line that named each parameter, with 0 for one not named yet.
    std::vector<int> givenAt(entry.params.size(), 0);
    const DocNode& with = instance->with.node;
    if (instance->with.given && !isNull(with) && !with.IsMap())
        error(*outer.file, lineOf(with), shown, {},
              "'with': expected a map of 'parameter: object path', found " + found(with));
    if (instance->with.given && with.IsMap())
        for (const auto& kv : with.pairs()) {
            const std::string& key = kv.first.Scalar();
            const int line = lineOf(kv.first);
            size_t i = 0;
            while (i < entry.params.size() && entry.params[i].name != key)
                ++i;
            if (i == entry.params.size()) {
                error(*outer.file, line, shown, {},
                      "'with': " + entry.display + " has no parameter '" + key + "'" +
                          didYouMean(key, declared) +
                          (listed.empty() ? "; it declares none" : "; it declares " + listed));
                continue;
            }
            if (givenAt[i]) {
                error(*outer.file, line, shown, {},
                      "'with': parameter '" + key + "' is named twice (first on line " +
                          std::to_string(givenAt[i]) + ")");
                continue;
            }
            // Noted before the value is looked at, so a parameter with a bad value is reported
            // once and not a second time as missing.
            givenAt[i] = line;
            ParamValue& value = scope.values[i];
            const DocNode& v = kv.second;
            if (isNull(v)) {
                value.state = ParamValue::State::Empty;
                continue;
            }
            if (!v.IsScalar() || v.Scalar().empty()) {
                error(*outer.file, lineOf(v), shown, {},
                      "'with': parameter '" + key + "': expected an object path or ~, found " + found(v));
                continue;
            }
            // The path is read in the file that writes it: a scene's roots, or the template
            // around this copy (whose own parameters it may forward).
            std::string path = v.Scalar();
            host::Id base = outer.base;
            std::string baseName = outer.baseName;
            int via = -1;
            std::string note;
            // A forwarded value keeps the place that wrote the path, for messages.
            std::string where = *outer.file + ":" + std::to_string(lineOf(v));
            // Starts from the outer frame's base and changes it only for a forwarded parameter. If
            // the file around this copy writes '$door/Handle' and was itself given 'Hall/Door',
            // the path becomes 'Hall/Door/Handle', read from where 'Hall/Door' was written.
            Through t = throughParam(path, base, baseName, via, note, outer, *outer.file, lineOf(v), shown,
                                     {}, nullptr, &where);
            if (t == Through::Empty) value.state = ParamValue::State::Empty;
            // A failed path has been reported already, and an open one has nothing to report. Both
            // leave this parameter open, so references through it stay empty without a further
            // message.
            if (t != Through::Plain && t != Through::Resolved) continue;
            value.state = ParamValue::State::Path;
            value.path = path;
            value.base = base;
            value.baseName = baseName;
            value.where = where;
            // The index of the entry pushed two lines below, so it must be read before the push.
            value.check = static_cast<int>(paramChecks_.size());
            // True for a path written directly in a template that extends another: it starts at a
            // root not created yet, and plain() fills the base in. A forwarded path already
            // carries the base of its writer.
            value.atRoot = outer.rootIsBase && t == Through::Plain;
            paramChecks_.push_back({path, base, baseName, *outer.file, shown, {}, lineOf(v), via});
        }
    // Also runs when 'with' is missing altogether, so a copy in a file must name each declared
    // parameter, if only with ~.
    for (size_t i = 0; i < entry.params.size(); ++i)
        if (!givenAt[i])
            error(*outer.file, copyLine, shown, {},
                  "'with': the copy does not name parameter '" + entry.params[i].name + "' of " +
                      entry.display + ":" + std::to_string(entry.params[i].line) + " (" +
                      entry.params[i].about + "); write '" + entry.params[i].name + ": <object path>', or '" +
                      entry.params[i].name + ": ~' to leave it empty");
}

// Replaces a leading '$name' in `path` by what the copy gave for it. Plain means there was none.
// The outputs change only on Resolved; the other results leave path and base as they came in.
Builder::Through Builder::throughParam(std::string& path, host::Id& base, std::string& baseName, int& via,
                                       std::string& note, const Frame& f, const std::string& file, int line,
                                       const std::string& objectPath, host::Id object, const Site* site,
                                       std::string* from) {
    if (path.empty() || path[0] != '$') return Through::Plain;
    // A colon ends the name as well as a slash, so bindings work too. In "$dial:Counter.reset" the
    // colon is at 5 and the name is "dial"; given as 'Hall/Dial', the text becomes
    // "Hall/Dial:Counter.reset".
    const size_t end = path.find_first_of("/:", 1);
    const std::string name = path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    const std::string rest = end == std::string::npos ? std::string() : path.substr(end);
    auto fail = [&](std::string message) {
        // With a site the error also marks the field as failed, so that it is not reported again
        // as unset. bindParams has no field and passes null.
        if (site)
            error(*site, line, std::move(message));
        else
            error(file, line, objectPath, object, std::move(message));
        return Through::Failed;
    };
    if (!f.params)
        return fail("'" + path + "': '$" + name + "' names a template parameter, and a scene has none");
    const TemplateEntry& entry = *f.params->entry;
    size_t i = 0;
    while (i < entry.params.size() && entry.params[i].name != name)
        ++i;
    if (i == entry.params.size()) {
        std::vector<std::string_view> declared;
        for (const auto& prm : entry.params)
            declared.push_back(prm.name);
        return fail("'" + path + "': " + entry.display + " declares no parameter '" + name +
                    "' under 'params:'" + didYouMean(name, declared) +
                    (f.params->site.empty() ? std::string() : " (copied at " + f.params->site + ")"));
    }
    const ParamValue& v = f.params->values[i];
    if (v.state == ParamValue::State::Empty) return Through::Empty;
    if (v.state == ParamValue::State::Open) return Through::Open;
    note = " (through '$" + name + "', given as '" + v.path + "' at " + v.where + ")";
    if (from) *from = v.where;
    path = v.path + rest;
    // The base of the place that wrote the value replaces that of the place using it, since the
    // path was meant to be read there.
    base = v.base;
    baseName = v.baseName;
    // Ties the reference to the check of the parameter's path, so one wrong path gives one message
    // however many fields go through it.
    via = v.check;
    return Through::Resolved;
}

// --- components and fields ---------------------------------------------------------------------

void Builder::components(const DocNode& list, host::Id id, const std::string& path, const Frame& f) {
    if (isNull(list)) return;
    if (!list.IsSequence()) {
        error(*f.file, lineOf(list), path, id,
              "'components': expected a list of components, found " + found(list));
        return;
    }
    for (const auto& c : list.items())
        component(c, id, path, f);
}

// Decides by the declared access alone and reports a refusal itself, so callers just skip the
// field. Fields marked ReadOut can be written by a scene as well.
bool Builder::settable(const host::FieldInfo& field, const Site& site, int line) {
    switch (field.access) {
    case host::Access::Scene:
    case host::Access::ReadOut:
        return true;
    case host::Access::Hidden:
        error(site, line,
              "the field is hidden from scenes: it keeps its construction value unless code writes it");
        return false;
    case host::Access::Private:
        error(site, line, "the field is private: only the component's own code sets it");
        return false;
    }
    return false;
}

void Builder::component(const DocNode& node, host::Id id, const std::string& path, const Frame& f) {
    static const std::string kNone;
    if (!node.IsMap()) {
        error(*f.file, lineOf(node), path, id,
              "expected a component (a map with 'type:'), found " + found(node));
        return;
    }
    DocNode type;
    bool typed = false;
    // The type is looked up first, wherever it stands in the map, since the other keys mean
    // nothing without it.
    for (const auto& kv : node.pairs())
        if (kv.first.Scalar() == "type") type = kv.second, typed = true;
    if (!typed) {
        error(*f.file, lineOf(node), path, id, "component has no 'type'; it is left out");
        return;
    }
    const std::string& typeName = type.Scalar();
    const host::TypeInfo* info = type.IsScalar() ? registry_.find(typeName) : nullptr;
    if (!info) {
        std::vector<std::string_view> names;
        for (const auto* t : registry_.types())
            names.push_back(t->name);
        Site s{f.file, &path, id, type.IsScalar() ? &typeName : &kNone, {}, nullptr, nullptr, &f};
        error(s, lineOf(type),
              type.IsScalar() ? "no such component type" + didYouMean(typeName, names)
                              : "expected a component type name, found " + found(type));
        return;
    }
    if (!info->create) {
        Site s{f.file, &path, id, &info->name, {}, nullptr, nullptr, &f};
        error(s, lineOf(type), "this type has no default constructor, so a scene cannot make one");
        return;
    }
    host::Component* c = world_.attach(id, info->create(), info->hooks, info->runsInEditMode, false);
    if (!c) return;
    // Noted before the fields are read, so a component with wrong values still takes part in
    // finish(). The file is kept as a pointer, and the string behind it must live until then. The
    // line is that of 'type', where unset references are reported.
    created_.push_back({c, info, f.file, path, id, lineOf(type)});

    std::vector<std::pair<const host::FieldInfo*, int>> seen;
    for (const auto& kv : node.pairs()) {
        const std::string& key = kv.first.Scalar();
        if (key == "type") continue;
        Site s{f.file, &path, id, &info->name, key, c, nullptr, &f};
        // Handled ahead of the type's own fields, so this key means the component's switch and is
        // not looked up among them.
        if (key == "enabled") {
            bool on = true;
            if (!parseBool(kv.second, on))
                error(s, lineOf(kv.second), "expected true or false, found " + found(kv.second));
            else
                world_.setEnabled(c, on);
            continue;
        }
        const host::FieldInfo* field = info->field(key);
        if (!field) {
            std::vector<std::string_view> names;
            for (const auto& fi : info->fields)
                if (fi.access == host::Access::Scene || fi.access == host::Access::ReadOut)
                    names.push_back(fi.name);
            error(s, lineOf(kv.first), "no such field" + didYouMean(key, names));
            continue;
        }
        if (std::string twice = setTwice(seen, field, lineOf(kv.first)); !twice.empty()) {
            error(s, lineOf(kv.first), twice);
            continue;
        }
        if (!settable(*field, s, lineOf(kv.first))) continue;
        // From here on an error marks the field as failed. The errors above leave `info` null on
        // purpose, since they do not judge the field's value.
        s.info = field;
        assign(kv.second, *field->type, field->address(c), s);
    }
}

void Builder::overrides(const DocNode& set, host::Id root, const std::string& rootPath, const Frame& f,
                        size_t pendingFrom) {
    static const std::string kNone;
    if (isNull(set)) return;
    if (!set.IsMap()) {
        error(*f.file, lineOf(set), rootPath, root,
              "'set': expected a map of 'Component.field: value', found " + found(set));
        return;
    }
    for (const auto& kv : set.pairs()) {
        const std::string& key = kv.first.Scalar();
        int line = lineOf(kv.first);
        // The last colon separates the object from the field: "Arm/Hand:Gauge.target" gives the
        // path "Arm/Hand", the type "Gauge" and the field "target". Without a colon the override
        // applies to the root of the copy.
        size_t colon = key.rfind(':');
        std::string_view objPart =
            colon == std::string::npos ? std::string_view() : std::string_view(key).substr(0, colon);
        std::string_view rest =
            colon == std::string::npos ? std::string_view(key) : std::string_view(key).substr(colon + 1);
        size_t dot = rest.find('.');
        // Refuses "Gauge", ".target" and "Gauge.", and also ":Gauge.target", where a colon
        // promises a path that is not there.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size() ||
            (colon != std::string::npos && objPart.empty())) {
            error(*f.file, line, rootPath, root,
                  "override '" + key + "': expected 'Component.field' or 'child/path:Component.field'");
            continue;
        }
        host::Id target = root;
        std::string targetPath = rootPath;
        // Carries a failed step out of the inner loop, where a continue would only go on to the
        // next step of the path.
        bool ok = true;
        if (!objPart.empty())
            for (std::string_view step : splitPath(objPart)) {
                // target and targetPath move together, so a message about a missing child names
                // the last object that was reached.
                host::Id next = childNamed(target, step);
                if (next.unset()) {
                    error(*f.file, line, targetPath, target,
                          "override '" + key + "': no child '" + std::string(step) + "'" +
                              didYouMean(step, childNames(target)));
                    ok = false;
                    break;
                }
                target = next;
                targetPath = join(targetPath, step);
            }
        if (!ok) continue;
        std::string typeName(rest.substr(0, dot));
        std::string fieldName(rest.substr(dot + 1));
        Site s{f.file, &targetPath, target, &typeName, fieldName, nullptr, nullptr, &f};
        const host::TypeInfo* info = registry_.find(typeName);
        if (!info) {
            std::vector<std::string_view> names;
            for (const auto* t : registry_.types())
                names.push_back(t->name);
            Site ts{f.file, &targetPath, target, &typeName, {}, nullptr, nullptr, &f};
            error(ts, line, "no such component type" + didYouMean(typeName, names));
            continue;
        }
        host::Component* c = nullptr;
        // With several components of the type on the object, the first one is overridden.
        for (host::Component* each : world_.componentsOf(target))
            if (info->isInstance(each)) {
                c = each;
                break;
            }
        if (!c) {
            Site ts{f.file, &targetPath, target, &typeName, {}, nullptr, nullptr, &f};
            error(ts, line, "the object has no such component to override");
            continue;
        }
        const host::FieldInfo* field = info->field(fieldName);
        if (!field) {
            std::vector<std::string_view> names;
            for (const auto& fi : info->fields)
                if (fi.access == host::Access::Scene || fi.access == host::Access::ReadOut)
                    names.push_back(fi.name);
            error(s, line, "no such field" + didYouMean(fieldName, names));
            continue;
        }
        if (!settable(*field, s, line)) continue;
        // The template's own value for this field may still be waiting to be resolved; the
        // override replaces it, and a list may have shrunk under its waiting elements.
        cancel(pendingFrom, c, field);
        s.owner = c;
        s.info = field;
        assign(kv.second, *field->type, field->address(c), s);
    }
}

// Elements of a list and members of a record share the owner and the field they sit in, so one
// override drops all of its waiting entries. They must not be resolved later: each holds a raw
// address, which may no longer lie inside the field once the new value has resized it.
void Builder::cancel(size_t from, const host::Component* c, const host::FieldInfo* field) {
    for (size_t i = from; i < pending_.size(); ++i)
        if (pending_[i].owner == c && pending_[i].info == field) pending_[i].cancelled = true;
}

template <class N>
void Builder::assignInteger(const DocNode& v, N& out, const char* what, const char* range, const Site& site) {
    // The text is parsed into a separate number, so the field keeps its value on an error. The
    // flag stays false for a node that is no scalar, which then gets the plain "expected an
    // integer".
    bool tooBig = false;
    N n{};
    if (v.IsScalar() && parseInteger(v.Scalar(), n, tooBig)) {
        out = n;
        return;
    }
    if (tooBig)
        error(site, lineOf(v),
              std::string("out of range: ") + what + " holds " + range + ", found " + found(v));
    else
        error(site, lineOf(v), "expected an integer, found " + found(v));
}

// `out` may be partly written when this returns false, so callers pass a local array and copy it
// only on true.
bool Builder::readReals(const DocNode& v, float* out, size_t n, const char* shape, const Site& site) {
    if (!v.IsSequence() || v.size() != n) {
        error(site, lineOf(v), std::string("expected ") + shape + ", found " + found(v));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        NumberError e = parseReal(v[i], out[i]);
        if (e != NumberError::None) {
            error(site, lineOf(v[i]), realError(e, v[i], "float") + " in " + shape);
            return false;
        }
    }
    return true;
}

void Builder::assignColour(const DocNode& v, host::Rgba& out, const Site& site) {
    const int line = lineOf(v);
    // The ones give a colour written as [r, g, b] an alpha of 1; only as many channels as are
    // written get replaced.
    float r[4] = {1, 1, 1, 1};
    if (v.IsScalar() && !v.Scalar().empty() && v.Scalar()[0] == '#') {
        const std::string& s = v.Scalar();
        unsigned bytes[4] = {255, 255, 255, 255};
        bool good = s.size() == 7 || s.size() == 9;
        // Each step reads two hex digits after the '#'. "#ff8000" runs for i = 0, 2 and 4 and
        // gives 255, 128 and 0, with alpha left at 255. The end pointer is tested as well, because
        // "1g" would otherwise pass as 1.
        for (size_t i = 0; good && i + 1 < s.size(); i += 2) {
            auto res = std::from_chars(s.data() + 1 + i, s.data() + 3 + i, bytes[i / 2], 16);
            good = res.ec == std::errc() && res.ptr == s.data() + 3 + i;
        }
        if (!good) {
            error(site, line, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + found(v));
            return;
        }
        out = {bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f};
        return;
    }
    if (!v.IsSequence() || (v.size() != 3 && v.size() != 4)) {
        error(site, line, "expected a colour [r, g, b, a] or \"#rrggbbaa\", found " + found(v));
        return;
    }
    if (!readReals(v, r, v.size(), v.size() == 3 ? "[r, g, b]" : "[r, g, b, a]", site)) return;
    // The range is looked at once all channels are numbers, and the field is written after that,
    // so a refused colour changes nothing.
    for (size_t i = 0; i < v.size(); ++i)
        if (r[i] < 0 || r[i] > 1) {
            error(site, lineOf(v[i]), "out of range: a colour channel lies in 0..1, found " + found(v[i]));
            return;
        }
    out = {r[0], r[1], r[2], r[3]};
}

void Builder::assignLayerMask(const DocNode& v, host::LayerMask& out, const Site& site) {
    const int line = lineOf(v);
    if (v.IsScalar()) {
        // The bits as one number; -1 is every layer, as masks are often written.
        int64_t n = 0;
        bool tooBig = false;
        // Read as 64 bits so that both usual spellings of a full mask fit: -1 and 4294967295. The
        // accepted range runs from the lowest signed to the highest unsigned 32-bit value.
        if (!parseInteger(v.Scalar(), n, tooBig) || n < std::numeric_limits<int32_t>::min() ||
            n > std::numeric_limits<uint32_t>::max()) {
            // Parsed a second time only to tell a number that is too large from a text that is no
            // number.
            bool number = parseInteger(v.Scalar(), n, tooBig) || tooBig;
            error(site, line,
                  number ? "out of range: a layer mask as a number holds 32 bits, found " + found(v)
                         : "expected a list of layers [0, 5] or the mask as a number, found " + found(v));
            return;
        }
        // The conversion wraps modulo 2 to the 32nd, so -1 sets all 32 bits.
        out.bits = static_cast<uint32_t>(n);
        return;
    }
    if (!v.IsSequence()) {
        error(site, line, "expected a list of layers [0, 5] or the mask as a number, found " + found(v));
        return;
    }
    uint32_t bits = 0;
    for (const auto& e : v.items()) {
        int layer = -1;
        bool tooBig = false;
        if (!e.IsScalar() || !parseInteger(e.Scalar(), layer, tooBig) || layer < 0 || layer > 31) {
            error(site, lineOf(e), "expected a layer from 0 to 31, found " + found(e));
            return;
        }
        // [0, 5] gives 1 + 32 = 33, and a layer listed twice changes nothing. The test above keeps
        // the shift within the 32 bits of the mask.
        bits |= 1u << layer;
    }
    // Written once the whole list is good. An empty list gives 0, a mask without layers.
    out.bits = bits;
}

// Queues a path for finish() and returns true only if it did. `path` is changed in place, so the
// caller sees it with any parameter already replaced.
bool Builder::deferPath(std::string& path, const host::FieldType& t, void* addr, const Site& site, int line) {
    host::Id base = site.frame->base;
    std::string baseName = site.frame->baseName;
    int via = -1;
    std::string note;
    Through th = throughParam(path, base, baseName, via, note, *site.frame, *site.file, line,
                              *site.objectPath, site.object, &site);
    if (th == Through::Empty || th == Through::Failed) return false;
    // An open parameter counts as failed without a message, so the field is not reported as unset.
    // An empty one, given as ~, is not marked, so a field that needs a value is still reported
    // when references are required.
    if (th == Through::Open) {
        if (site.owner && site.info) failed_.emplace_back(site.owner, site.info);
        return false;
    }
    // `addr` points straight into the component, or into a list or record it holds, and is written
    // much later. Nothing may resize that storage in between unless it cancels the entry, as
    // overrides() does.
    pending_.push_back({site.owner, site.info, &t, addr, path, base, baseName, *site.file, *site.objectPath,
                        *site.component, site.field, site.object, line, false, via, note});
    return true;
}

// Objects, transforms, handles and references: written now as empty; the path is looked up once
// every object of the file exists.
void Builder::assignPath(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    using K = host::FieldKind;
    const int line = lineOf(v);
    // Cleared before anything can fail, so each early return below leaves an empty reference
    // instead of one from the template or the constructor.
    if (t.kind == K::Object)
        *static_cast<host::Object*>(addr) = host::Object();
    else if (t.kind == K::Transform)
        *static_cast<host::Transform*>(addr) = host::Transform();
    else
        t.setId(addr, {});
    if (isNull(v)) return;
    if (!v.IsScalar() || v.Scalar().empty()) {
        error(site, line, "expected an object path, found " + found(v));
        return;
    }
    // Tested now because resolvePending() calls the predicate without looking whether there is
    // one. The same holds for the registered type of a Ref below.
    if (t.kind == K::Handle && !registry_.handlePredicate(t.kindName ? t.kindName : "")) {
        error(site, line,
              std::string("no engine service provides handles of kind '") + (t.kindName ? t.kindName : "?") +
                  "'");
        return;
    }
    if (t.kind == K::Ref && !registry_.find(*t.refType)) {
        error(site, line,
              std::string("the component type it refers to (") + t.refType->name() + ") is not registered");
        return;
    }
    std::string path = v.Scalar();
    deferPath(path, t, addr, site, line);
}

void Builder::assignResource(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    const int line = lineOf(v);
    // Resources need no other object, so they are loaded at once and not queued. The field is
    // emptied first and set only if the load succeeds.
    t.setId(addr, {});
    if (isNull(v)) return;
    if (!v.IsScalar() || v.Scalar().empty()) {
        error(site, line, "expected a file path inside the assets folder, found " + found(v));
        return;
    }
    std::string why;
    std::string kind = t.kindName ? t.kindName : "";
    host::Id id;
    if (kind == host::Template::kKind) {
        // Templates come from the library this build runs with, so a scratch library (the
        // validator's) never hands out ids that index another one.
        id = templates_.load(v.Scalar(), why).id;
    } else {
        std::filesystem::path full = templates_.assetPath(v.Scalar(), why);
        // An empty `why` is the sign of success throughout this method; assetPath() and the loader
        // both report through it.
        if (why.empty()) {
            const ResourceLoader* load = registry_.resourceLoader(kind);
            if (!load)
                why = "no engine service loads resources of kind '" + kind + "'";
            else
                id = (*load)(full, why);
            // A loader may return no id and no reason. This supplies one, so that the failure does
            // not pass silently.
            if (why.empty() && id.unset()) why = "the " + kind + " '" + v.Scalar() + "' could not be loaded";
        }
    }
    if (!why.empty())
        error(site, line, why);
    else
        t.setId(addr, id);
}

// Checked once every object of the file exists, like a reference.
void Builder::assignBinding(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    const int line = lineOf(v);
    auto* b = static_cast<host::OperationBinding*>(addr);
    *b = {};
    if (isNull(v)) return;
    if (!v.IsScalar() || v.Scalar().empty()) {
        error(site, line, "expected a binding \"<object path>:<component>.<operation>\", found " + found(v));
        return;
    }
    std::string text = v.Scalar();
    // The text is stored only once the binding is queued, with its parameter replaced.
    // resolvePending() clears it again if the path or the operation turns out wrong.
    if (deferPath(text, t, addr, site, line)) b->text = text;
}

void Builder::assignList(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    using K = host::FieldKind;
    const int line = lineOf(v);
    // ~ empties a list. A fixed array cannot be emptied, so for it a null goes on to the error
    // below.
    if (t.kind == K::List && isNull(v)) {
        t.resize(addr, 0);
        return;
    }
    if (!v.IsSequence()) {
        error(site, line, "expected a list, found " + found(v));
        return;
    }
    if (t.kind == K::Array && v.size() != t.arraySize) {
        error(site, line,
              "expected a list of exactly " + std::to_string(t.arraySize) + " items, found " + found(v));
        return;
    }
    // Resized before the first element is assigned, because deferPath keeps element addresses, and
    // growing the list later could move them.
    if (t.kind == K::List) t.resize(addr, v.size());
    // The copy keeps the owner and the field of the whole list, so an error in one element marks
    // the entire field as failed.
    Site each = site;
    for (size_t i = 0; i < v.size(); ++i) {
        each.field = site.field + "[" + std::to_string(i) + "]";
        // An element that fails is reported and keeps its place, so the indexes after it still
        // match the file.
        assign(v[i], *t.element, t.at(addr, i), each);
    }
}

// A map of the record's own fields; the ones it does not name keep their construction values.
void Builder::assignRecord(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    const host::RecordInfo& record = *t.record;
    if (!v.IsMap()) {
        error(site, lineOf(v), "expected a " + record.name + " (a map of its fields), found " + found(v));
        return;
    }
    std::vector<std::pair<const host::RecordFieldInfo*, int>> seen;
    Site each = site;
    for (const auto& kv : v.pairs()) {
        const std::string& key = kv.first.Scalar();
        // The name grows with each level, as in "vehicles[1].vehicle", so a message leads to the
        // exact value in nested records.
        each.field = site.field + "." + key;
        const host::RecordFieldInfo* field = record.field(key);
        if (!field) {
            std::vector<std::string_view> names;
            std::string all;
            for (const auto& f : record.fields) {
                names.push_back(f.name);
                all += (all.empty() ? "" : ", ") + f.name;
            }
            error(each, lineOf(kv.first),
                  "a " + record.name + " has no such field" + didYouMean(key, names) + "; it has " + all);
            continue;
        }
        if (std::string twice = setTwice(seen, field, lineOf(kv.first)); !twice.empty()) {
            error(each, lineOf(kv.first), twice);
            continue;
        }
        assign(kv.second, *field->type, field->address(addr), each);
    }
}

// `~` leaves it unset; a value it cannot hold leaves it as it was.
void Builder::assignOptional(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    if (isNull(v)) {
        t.resize(addr, 0);
        return;
    }
    const bool had = t.size(addr) != 0;
    // assign() returns nothing, so a longer diagnostics list is how a failure is noticed. Paths
    // are looked up only in finish(), so one that leads nowhere does not show here.
    const size_t errors = out_.size();
    t.resize(addr, 1);
    assign(v, *t.element, t.at(addr, 0), site);
    // Takes back the value made above only if there was none before. One that was already set
    // stays, as the failed assignment left it.
    if (!had && out_.size() != errors) t.resize(addr, 0);
}

// Picks the writer for the type's kind. `addr` must point at a value of exactly that kind, as the
// cases cast it without a test. Lists, arrays, records and optionals come back here for their
// parts, so nesting needs no code of its own.
void Builder::assign(const DocNode& v, const host::FieldType& t, void* addr, const Site& site) {
    using K = host::FieldKind;
    int line = lineOf(v);
    switch (t.kind) {
    case K::Bool:
        if (!parseBool(v, *static_cast<bool*>(addr)))
            error(site, line, "expected true or false, found " + found(v));
        return;
    case K::Int:
        return assignInteger(v, *static_cast<int32_t*>(addr), "an int", "-2147483648 to 2147483647", site);
    case K::Int64:
        return assignInteger(v, *static_cast<int64_t*>(addr), "an int64",
                             "-9223372036854775808 to 9223372036854775807", site);
    case K::Float: {
        // Parsed into a local first, so a number that is refused, such as one that is not finite,
        // never reaches the field.
        float f = 0;
        NumberError e = parseReal(v, f);
        if (e == NumberError::None)
            *static_cast<float*>(addr) = f;
        else
            error(site, line, realError(e, v, "float"));
        return;
    }
    case K::Double: {
        double d = 0;
        NumberError e = parseReal(v, d);
        if (e == NumberError::None)
            *static_cast<double*>(addr) = d;
        else
            error(site, line, realError(e, v, "double"));
        return;
    }
    case K::String:
        // ~ gives an empty text. Any other scalar is taken as written, so 007 stays "007".
        if (isNull(v))
            static_cast<std::string*>(addr)->clear();
        else if (v.IsScalar())
            *static_cast<std::string*>(addr) = v.Scalar();
        else
            error(site, line, "expected a text, found " + found(v));
        return;
    case K::Vec2: {
        float r[2];
        if (readReals(v, r, 2, "[x, y]", site)) *static_cast<host::Vec2*>(addr) = {r[0], r[1]};
        return;
    }
    case K::Vec3: {
        float r[3];
        if (readReals(v, r, 3, "[x, y, z]", site)) *static_cast<host::Vec3*>(addr) = {r[0], r[1], r[2]};
        return;
    }
    case K::Quat: {
        float r[3];
        if (readReals(v, r, 3, "Euler degrees [x, y, z]", site))
            *static_cast<host::Quat*>(addr) = host::Quat::fromEuler({r[0], r[1], r[2]});
        return;
    }
    case K::Rgba:
        return assignColour(v, *static_cast<host::Rgba*>(addr), site);
    case K::LayerMask:
        return assignLayerMask(v, *static_cast<host::LayerMask*>(addr), site);
    case K::Object:
    case K::Transform:
    case K::Handle:
    case K::Ref:
        return assignPath(v, t, addr, site);
    case K::Resource:
        return assignResource(v, t, addr, site);
    case K::Binding:
        return assignBinding(v, t, addr, site);
    case K::List:
    case K::Array:
        return assignList(v, t, addr, site);
    case K::Record:
        return assignRecord(v, t, addr, site);
    case K::Optional:
        return assignOptional(v, t, addr, site);
    }
}

// --- references --------------------------------------------------------------------------------

host::Id Builder::childNamed(host::Id parent, std::string_view name) const {
    // Looks at direct children only. If two have the same name, the first in the parent's list is
    // found, and the other cannot be reached by path.
    const ObjectRecord* rec = world_.record(parent);
    if (!rec) return {};
    for (uint32_t slot : rec->children) {
        host::Id c = world_.idOfSlot(slot);
        const ObjectRecord* cr = world_.record(c);
        if (cr && cr->name == name) return c;
    }
    return {};
}

// The views point at the names inside the world's records, so they are for use at once, in a
// message, and not to be kept.
std::vector<std::string_view> Builder::childNames(host::Id parent) const {
    std::vector<std::string_view> out;
    if (const ObjectRecord* rec = world_.record(parent))
        for (uint32_t slot : rec->children)
            if (const ObjectRecord* cr = world_.record(world_.idOfSlot(slot))) out.push_back(cr->name);
    return out;
}

// Walks a path one name at a time, from the template copy's root or from one of the scene's roots.
// It returns an unset id and fills `why` when a step is missing.
host::Id Builder::resolve(const Pending& p, std::string& why) const {
    std::vector<std::string_view> steps = splitPath(p.path);
    for (auto s : steps)
        if (s.empty()) {
            why = "'" + p.path + "' is not an object path (names joined by '/', from a root object)";
            return {};
        }
    host::Id at;
    if (!p.base.unset()) {
        // Compared with the root's name in the template, not with the name of this copy. In a
        // template whose root is "Door", 'Door/Handle' still works when a scene calls its copy
        // "BackDoor".
        if (steps[0] != p.baseName) {
            why = "no object '" + p.path + "': paths in a template start at its root '" + p.baseName + "'";
            return {};
        }
        at = p.base;
    } else {
        // Only the roots handed to finish() are searched, and the first of that name is taken.
        for (size_t i = 0; i < rootNames_.size(); ++i)
            if (rootNames_[i] == steps[0]) {
                at = rootIds_[i];
                break;
            }
        if (at.unset()) {
            why = "no object '" + p.path + "': the scene has no root object '" + std::string(steps[0]) + "'" +
                  didYouMean(steps[0], rootNames_);
            return {};
        }
    }
    // The part of the path found so far, so the message can say which object lacks the next child.
    std::string walked(steps[0]);
    for (size_t i = 1; i < steps.size(); ++i) {
        host::Id next = childNamed(at, steps[i]);
        if (next.unset()) {
            why = "no object '" + p.path + "': '" + walked + "' has no child '" + std::string(steps[i]) +
                  "'" + didYouMean(steps[i], childNames(at));
            return {};
        }
        at = next;
        walked += "/" + std::string(steps[i]);
    }
    return at;
}

// The paths copies give their parameters first: a wrong one is told once, at the line that gives
// it, and not again at every reference that goes through it.
void Builder::checkParamPaths() {
    for (ParamCheck& c : paramChecks_) {
        // A check points only at one pushed before it, because the outer copy binds its parameters
        // before it builds the inner one. One pass in order therefore knows the verdict on `via`
        // already, and a forwarded bad path stays quiet.
        if (c.via >= 0 && paramChecks_[static_cast<size_t>(c.via)].failed) {
            c.failed = true;
            continue;
        }
        // resolve() reads just the path, the base and the base name, so the other members can stay
        // zero.
        Pending probe{};
        probe.path = c.path;
        probe.base = c.base;
        probe.baseName = c.baseName;
        std::string why;
        if (resolve(probe, why).unset()) {
            c.failed = true;
            out_.push_back({c.file, c.line, c.objectPath, {}, {}, "'with': " + why, c.object});
        }
    }
}

// The note, if there is one, tells which parameter the path came through and where it was given.
// The field is marked as well, so reportUnsetReferences() does not add a second message.
void Builder::failPending(const Pending& p, std::string message) {
    out_.push_back(
        {p.file, p.line, p.objectPath, p.component, p.field, std::move(message) + p.note, p.object});
    failed_.emplace_back(p.owner, p.info);
}

void Builder::resolvePending(const Pending& p) {
    using K = host::FieldKind;
    // The parameter's own path has been reported by checkParamPaths(), so here the field is only
    // marked.
    if (p.via >= 0 && paramChecks_[static_cast<size_t>(p.via)].failed) {
        failed_.emplace_back(p.owner, p.info);
        return;
    }
    std::string why;
    if (p.type->kind == K::Binding) {
        auto* b = static_cast<host::OperationBinding*>(p.address);
        std::optional<BindingText> text = parseBinding(p.path, why);
        host::Component* reached = nullptr;
        if (text) {
            // A copy that differs only in its path: the part before the colon, resolved from the
            // same base as the whole binding.
            Pending object = p;
            object.path = text->path;
            host::Id target = resolve(object, why);
            if (!target.unset()) reached = checkBinding(registry_, world_, target, *text, why);
        }
        if (reached) {
            b->target = reached->id();
        } else {
            // A binding that does not hold calls nothing, and the control says nothing more of it.
            *b = {};
            failPending(p, why);
        }
        return;
    }
    host::Id target = resolve(p, why);
    if (target.unset()) {
        failPending(p, why);
        return;
    }
    switch (p.type->kind) {
    case K::Object:
        *static_cast<host::Object*>(p.address) = host::Object(target);
        break;
    case K::Transform:
        *static_cast<host::Transform*>(p.address) = host::Transform(target);
        break;
    case K::Handle:
    case K::Ref: {
        // Exactly one of the two is used: the type for a Ref, the predicate for a Handle.
        // assignPath() queued neither without finding it in the registry.
        const host::TypeInfo* ref = p.type->kind == K::Ref ? registry_.find(*p.type->refType) : nullptr;
        HandlePredicate accepts =
            p.type->kind == K::Handle ? registry_.handlePredicate(p.type->kindName) : nullptr;
        host::Component* match = nullptr;
        // The first component that fits is taken, and the field gets the component's id, not that
        // of the object named in the path.
        for (host::Component* c : world_.componentsOf(target))
            if (ref ? ref->isInstance(c) : accepts(c)) {
                match = c;
                break;
            }
        if (!match)
            failPending(p, "object '" + p.path + "' has no " +
                               (ref ? "'" + ref->name + "'" : std::string(p.type->kindName)) + " component");
        else
            p.type->setId(p.address, match->id());
        break;
    }
    default:
        break;
    }
}

namespace {
// Objects and transforms keep the id inside themselves, while the other kinds are read through
// their type's getId. Only kinds that isReference() accepts may be passed in.
bool emptyReference(const host::FieldType& t, const void* v) {
    using K = host::FieldKind;
    return t.kind == K::Object      ? static_cast<const host::Object*>(v)->id().unset()
           : t.kind == K::Transform ? static_cast<const host::Transform*>(v)->id().unset()
                                    : t.getId(v).unset();
}

// The required references left empty inside the records a field holds (itself, or the elements
// of a list or array of them), named as "vehicles[1].vehicle".
void unsetInRecords(const host::FieldType& t, void* v, const std::string& name, std::vector<std::string>& out) {
    using K = host::FieldKind;
    // Goes down through lists and arrays to reach records. A list made directly of references adds
    // nothing, because its elements are not records and return at the next test.
    if (t.kind == K::List || t.kind == K::Array) {
        for (size_t i = 0, n = t.size(v); i < n; ++i)
            unsetInRecords(*t.element, t.at(v, i), name + "[" + std::to_string(i) + "]", out);
        return;
    }
    if (t.kind != K::Record) return;
    for (const host::RecordFieldInfo& f : t.record->fields) {
        void* fv = f.address(v);
        if (isReference(f.type->kind)) {
            // A field declared optional may stay empty. The others are named with their full path
            // inside the component.
            if (!f.optional && emptyReference(*f.type, fv)) out.push_back(name + "." + f.name);
        } else {
            unsetInRecords(*f.type, fv, name + "." + f.name, out);
        }
    }
}
} // namespace

void Builder::reportUnsetReferences() {
    for (const Created& c : created_)
        for (const host::FieldInfo& f : c.type->fields) {
            // Only fields a scene is expected to fill are looked at; those marked ReadOut may be
            // written by a scene but are not demanded.
            if (f.access != host::Access::Scene) continue;
            // Skips a field that already has a message or was left open on purpose, matched by the
            // component and the field together.
            if (std::find(failed_.begin(), failed_.end(),
                          std::pair<const host::Component*, const host::FieldInfo*>(c.component, &f)) !=
                failed_.end())
                continue;
            std::vector<std::string> unset;
            if (isReference(f.type->kind)) {
                if (!f.optional && emptyReference(*f.type, f.address(c.component))) unset.push_back(f.name);
            } else {
                unsetInRecords(*f.type, f.address(c.component), f.name, unset);
            }
            for (const std::string& name : unset)
                out_.push_back({*c.file, c.line, c.objectPath, c.type->name, name,
                                "the field is not set, and the component needs it", c.object});
        }
}

void Builder::finish(const std::vector<host::Id>& sceneRoots) {
    // Runs once the file's objects exist, as the lookups need them all. The two root lists are
    // filled side by side, so the same index means the same object.
    rootIds_.clear();
    rootNames_.clear();
    for (host::Id r : sceneRoots)
        if (const ObjectRecord* rec = world_.record(r)) {
            rootIds_.push_back(r);
            rootNames_.push_back(rec->name);
        }
    // Comes before the queue, because resolvePending() reads the verdict on each parameter's path
    // to decide whether to stay quiet.
    checkParamPaths();
    for (const Pending& p : pending_)
        if (!p.cancelled) resolvePending(p);
    // Both lists go together, since pending entries refer to the checks by index.
    pending_.clear();
    paramChecks_.clear();

    // Has to wait until the queue is resolved; before that, each queued reference is still empty
    // and would be reported as unset.
    if (options_.requireReferences) reportUnsetReferences();

    // The validator also asks each type whether it can work with the values the scene gave it;
    // play loads ask only the types that want their problems located.
    for (const Created& c : created_)
        if (c.type->check && (options_.requireReferences || c.type->checkOnLoad))
            for (host::FieldProblem& p : c.type->check(c.component))
                out_.push_back({*c.file, c.line, c.objectPath, c.type->name, p.field,
                                std::move(p.message), c.object});

    // Last of all, so that a component starts with its references in place and its checks done.
    // The order is that in which the components were attached: an object's own before those of the
    // children listed with it.
    if (options_.runCreated)
        for (const Created& c : created_)
            world_.runCreated(c.component);
    created_.clear();
}

} // namespace engine
