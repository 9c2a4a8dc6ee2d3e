/*
 * Stores component types, handle kinds and resource kinds by name and answers lookups, for types
 * by C++ class as well. The type entries live in one container and both type maps point into it,
 * so what a builder writes into an entry after registration shows in either lookup. When a name is
 * taken, the first registration wins and the second is logged. The text functions turn this data
 * into a listing: describe() walks the types, describeType() names a field's kind, and valueText()
 * prints what a newly created instance holds.
 */
#include "engine/scene/registry.h"

#include <charconv>
#include <memory>

namespace engine {

ComponentRegistry::ComponentRegistry() : log_(ownLog_) {}
ComponentRegistry::ComponentRegistry(Log& log) : log_(log) {}

// Gives back an entry that the caller goes on filling after this returns. For a duplicate it is
// one that no lookup reaches, so component<Other>("Counter").field(...) runs to its end and leaves
// the first Counter untouched.
host::TypeInfo& ComponentRegistry::add(host::TypeInfo info) {
    if (byName_.count(info.name) != 0) {
        // The builder still needs somewhere to write the fields it is given; they go nowhere.
        log_.error("component type '" + info.name + "' is registered twice; the first registration stays");
        discarded_.push_back(std::move(info));
        return discarded_.back();
    }
    host::TypeInfo& stored = types_.emplace_back(std::move(info));
    byName_.emplace(stored.name, &stored);
    // An entry without a C++ type can be found by name only. emplace keeps an existing key, so a
    // class registered under two names answers with the entry of the first.
    if (stored.type) byType_.emplace(std::type_index(*stored.type), &stored);
    return stored;
}

// The map's hash and comparison accept a string_view, so a lookup builds no std::string. Case
// counts: "gauge" does not find "Gauge".
const host::TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const host::TypeInfo* ComponentRegistry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const host::TypeInfo*> ComponentRegistry::types() const {
    std::vector<const host::TypeInfo*> out;
    out.reserve(types_.size());
    for (const auto& t : types_)
        out.push_back(&t);
    return out;
}

void ComponentRegistry::handleKind(std::string name, HandlePredicate accepts) {
    if (handles_.count(name) != 0) {
        log_.error("handle kind '" + name + "' is registered twice; the first registration stays");
        return;
    }
    handles_.emplace(std::move(name), accepts);
}

void ComponentRegistry::resourceKind(std::string name, ResourceLoader load) {
    if (resources_.count(name) != 0) {
        log_.error("resource kind '" + name + "' is registered twice; the first registration stays");
        return;
    }
    resources_.emplace(std::move(name), std::move(load));
}

HandlePredicate ComponentRegistry::handlePredicate(std::string_view kind) const {
    auto it = handles_.find(kind);
    return it == handles_.end() ? nullptr : it->second;
}

// The answer points into the map. Elements keep their address when the table grows, and nothing
// here erases one, so the pointer lasts as long as the registry.
const ResourceLoader* ComponentRegistry::resourceLoader(std::string_view kind) const {
    auto it = resources_.find(kind);
    return it == resources_.end() ? nullptr : &it->second;
}

const char* accessName(host::Access access) {
    switch (access) {
    case host::Access::Scene:
        return "scene";
    case host::Access::Hidden:
        return "hidden";
    case host::Access::ReadOut:
        return "read-out";
    case host::Access::Private:
        return "private";
    }
    return "?";
}

// Recurses through element and record types, so nested kinds read from the outside in: a list of
// handles of kind Lamp gives "list of Handle<Lamp>".
std::string describeType(const host::FieldType& type, const host::Registry& registry) {
    using K = host::FieldKind;
    switch (type.kind) {
    case K::Bool:
        return "bool";
    case K::Int:
        return "int";
    case K::Int64:
        return "int64";
    case K::Float:
        return "float";
    case K::Double:
        return "double";
    case K::String:
        return "string";
    case K::Vec2:
        return "Vec2";
    case K::Vec3:
        return "Vec3";
    case K::Quat:
        return "rotation";
    case K::Rgba:
        return "colour";
    case K::LayerMask:
        return "layer mask";
    case K::Object:
        return "object";
    case K::Transform:
        return "transform";
    case K::Handle:
        return std::string("Handle<") + (type.kindName ? type.kindName : "?") + ">";
    case K::Resource:
        return std::string("Resource<") + (type.kindName ? type.kindName : "?") + ">";
    case K::Ref: {
        // The registered name is preferred. A class that is not in the registry shows what
        // type_info::name() gives, which varies by compiler, and a null refType shows "?".
        const host::TypeInfo* t = type.refType ? registry.find(*type.refType) : nullptr;
        return "Ref<" + (t ? t->name : std::string(type.refType ? type.refType->name() : "?")) + ">";
    }
    case K::List:
        return "list of " + describeType(*type.element, registry);
    case K::Array:
        return "array of " + std::to_string(type.arraySize) + " " + describeType(*type.element, registry);
    case K::Binding:
        return "operation binding";
    case K::Record: {
        std::string out = type.record->name + " {";
        // The last character tells whether a field has been written yet: right after '{' no comma
        // is due. A record Stop with an int x and an optional bool y reads "Stop {x: int, y: bool
        // (optional)}"; without fields it reads "Stop {}".
        for (const auto& f : type.record->fields)
            out += (out.back() == '{' ? "" : ", ") + f.name + ": " + describeType(*f.type, registry) +
                   (f.optional ? " (optional)" : "");
        return out + "}";
    }
    case K::Optional:
        return "optional " + describeType(*type.element, registry);
    }
    return "?";
}

namespace {

// -0 (from Quat::euler of the identity, say) reads as a mistake in the inspector; show 0.
std::string number(double v) {
    // Negative zero compares equal to 0, so the assignment turns it into positive zero; other
    // values pass through. to_chars then writes the shortest text that reads back as the same
    // value.
    if (v == 0) v = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string number(float v) {
    if (v == 0) v = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A value written the way a scene file would write it.
std::string valueText(const host::FieldType& type, const void* p) {
    using K = host::FieldKind;
    switch (type.kind) {
    case K::Bool:
        return *static_cast<const bool*>(p) ? "true" : "false";
    case K::Int:
        return std::to_string(*static_cast<const int32_t*>(p));
    case K::Int64:
        return std::to_string(*static_cast<const int64_t*>(p));
    case K::Float:
        return number(*static_cast<const float*>(p));
    case K::Double:
        return number(*static_cast<const double*>(p));
    case K::String:
        return "\"" + *static_cast<const std::string*>(p) + "\"";
    case K::Vec2: {
        auto v = *static_cast<const host::Vec2*>(p);
        return "[" + number(v.x) + ", " + number(v.y) + "]";
    }
    case K::Vec3: {
        auto v = *static_cast<const host::Vec3*>(p);
        return "[" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]";
    }
    case K::Quat: {
        auto e = static_cast<const host::Quat*>(p)->euler();
        return "[" + number(e.x) + ", " + number(e.y) + ", " + number(e.z) + "]";
    }
    case K::Rgba: {
        auto c = *static_cast<const host::Rgba*>(p);
        return "[" + number(c.r) + ", " + number(c.g) + ", " + number(c.b) + ", " + number(c.a) + "]";
    }
    case K::LayerMask: {
        uint32_t bits = static_cast<const host::LayerMask*>(p)->bits;
        if (bits == 0xffffffffu) return "all";
        std::string s = "[";
        // Lists the set layers in rising order: bits of 33, binary 100001, give [0, 5], and no
        // bits give []. A full mask has been answered above.
        for (int i = 0; i < 32; ++i)
            if (bits >> i & 1u) s += (s.size() > 1 ? ", " : "") + std::to_string(i);
        return s + "]";
    }
    case K::Object:
        return static_cast<const host::Object*>(p)->id().unset() ? "empty" : "set";
    case K::Transform:
        return static_cast<const host::Transform*>(p)->id().unset() ? "empty" : "set";
    case K::Handle:
    case K::Resource:
    case K::Ref:
        return type.getId && !type.getId(p).unset() ? "set" : "empty";
    case K::Binding:
        return "\"" + static_cast<const host::OperationBinding*>(p)->text + "\"";
    case K::List:
    case K::Array: {
        // size and at hide the container's real type. at takes a non-const pointer, hence the
        // const_cast; the element is only read here.
        size_t n = type.size(p);
        std::string s = "[";
        for (size_t i = 0; i < n; ++i) {
            if (i) s += ", ";
            s += valueText(*type.element, type.at(const_cast<void*>(p), i));
        }
        return s + "]";
    }
    case K::Record: {
        std::string s = "{";
        for (const auto& f : type.record->fields)
            s += (s.size() > 1 ? ", " : "") + f.name + ": " + valueText(*f.type, f.address(const_cast<void*>(p)));
        return s + "}";
    }
    case K::Optional:
        // An optional is handled as a container of none or one, so its value, if there is one,
        // sits at index 0.
        return type.size(p) ? valueText(*type.element, type.at(const_cast<void*>(p), 0)) : "unset";
    }
    return "?";
}

const char* argName(host::OperationArg::Kind k) {
    switch (k) {
    case host::OperationArg::Kind::None:
        return "";
    case host::OperationArg::Kind::Text:
        return "text";
    case host::OperationArg::Kind::Number:
        return "number";
    case host::OperationArg::Kind::Flag:
        return "flag";
    }
    return "?";
}

} // namespace

std::string ComponentRegistry::describe() const {
    std::string out;
    for (const auto& t : types_) {
        out += t.name + "\n";
        // Reading the defaults needs an instance; a type without a default constructor can only
        // show its field kinds.
        std::unique_ptr<host::Component> sample(t.create ? t.create() : nullptr);
        for (const auto& f : t.fields) {
            out += "  " + f.name + ": " + describeType(*f.type, *this) + ", " + accessName(f.access);
            if (f.optional) out += ", optional";
            // f.address finds the field inside the sample, so the value shown is what construction
            // leaves there. The sample is freed at the end of each type's turn.
            if (sample) out += " = " + valueText(*f.type, f.address(sample.get()));
            out += "\n";
        }
        for (const auto& o : t.operations)
            out += "  " + o.name + "(" + argName(o.arg) + ")\n";
    }
    return out;
}

} // namespace engine
