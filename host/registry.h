// The component registry: every component type that scene files may name describes itself here
// once — its fields (name, type, access; the default is whatever the constructor leaves) and the
// public operations that buttons, sliders and toggles may call. The scene loader, the validator
// and the inspector read this one description.
//
//     void registerProgression(host::Registry& r) {
//         r.component<LevelFinish>("LevelFinish")
//             .field("rcccanvas", &LevelFinish::rcccanvas)
//             .field("finishcanvas", &LevelFinish::finishcanvas)
//             .operation("okey", &LevelFinish::okey);
//     }
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/component.h"

namespace host {

// Who may set a field.
enum class Access {
    Scene,    // public, set in the scene
    Hidden,   // public but hidden from scenes: keeps its construction value unless code writes it
    ReadOut,  // private, stored with the scene and shown as a read-out
    Private,  // only the component sets it
};

enum class FieldKind {
    Bool, Int, Int64, Float, Double, String,
    Vec2, Vec3, Quat, Rgba, LayerMask,
    Object, Transform,
    Handle,    // an engine component on some object (rigid body, canvas, slider …)
    Resource,  // a file the engine loads (sprite, audio clip, object template)
    Ref,       // a game component on some object
    List,      // std::vector of an element type
    Array,     // std::array of an element type
    Binding,   // a control's call of a public operation (OperationBinding)
    Record,    // a small struct of named fields, written as a map (see RecordBuilder)
    Optional,  // std::optional of an element type: unset until a scene writes a value
};

struct RecordInfo;

struct FieldType {
    FieldKind kind;
    // Handle, Resource: the kind's name ("Body", "Canvas", "Sprite"). Ref: the C++ type.
    const char* kindName = nullptr;
    const std::type_info* refType = nullptr;
    // List, Array: the element type and the container operations.
    const FieldType* element = nullptr;
    // Optional: the element type, and the same operations, as a list of at most one element.
    size_t arraySize = 0;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    // Handle, Resource, Ref: the loader writes the id of what a scene names, and the validator
    // reads it back to find references left empty.
    void (*setId)(void*, Id) = nullptr;
    Id (*getId)(const void*) = nullptr;
    // Record: its named fields.
    const RecordInfo* record = nullptr;
};

// One field of a record: like a component's field, but found at an address inside the record.
struct RecordFieldInfo {
    std::string name;
    const FieldType* type;
    std::function<void*(void*)> address;
    bool optional = false; // a reference an entry may leave empty (see RecordBuilder::optional)
};

// The fields of a record type, in the order it declares them.
struct RecordInfo {
    std::string name; // how messages and the inspector call one ("vehicle entry")
    std::vector<RecordFieldInfo> fields;

    const RecordFieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

// A control's call of a public operation, as a scene file writes it:
//     "<object path>:<component type>.<operation>"  or  "...<operation>(<argument>)"
// The scene loader checks it against the registry when the scene is built and names the
// component it reaches in `target` (empty for a binding made by code, which the control resolves
// itself); a binding that does not hold is a load error and is left empty.
struct OperationBinding {
    std::string text;
    Id target;
    bool operator==(const OperationBinding&) const = default;
};

// A handle type declares its kind for the registry, e.g. `static constexpr const char* kKind = "Body";`;
// things loaded from files also say `static constexpr bool kIsResource = true;` (ResourceHandle
// in host/handle.h does).
template <class F> struct FieldTypeOf;
#define GW_SCALAR_FIELD(T, K)                                                                      \
    template <> struct FieldTypeOf<T> {                                                            \
        static const FieldType* get() {                                                            \
            static const FieldType t{FieldKind::K};                                                \
            return &t;                                                                             \
        }                                                                                          \
    };
GW_SCALAR_FIELD(bool, Bool)
GW_SCALAR_FIELD(int32_t, Int)
GW_SCALAR_FIELD(int64_t, Int64)
GW_SCALAR_FIELD(float, Float)
GW_SCALAR_FIELD(double, Double)
GW_SCALAR_FIELD(std::string, String)
GW_SCALAR_FIELD(Vec2, Vec2)
GW_SCALAR_FIELD(Vec3, Vec3)
GW_SCALAR_FIELD(Quat, Quat)
GW_SCALAR_FIELD(Rgba, Rgba)
GW_SCALAR_FIELD(LayerMask, LayerMask)
GW_SCALAR_FIELD(Object, Object)
GW_SCALAR_FIELD(Transform, Transform)
#undef GW_SCALAR_FIELD

template <class H>
    requires requires { H::kKind; }
struct FieldTypeOf<H> {
    static const FieldType* get() {
        constexpr bool resource = [] {
            if constexpr (requires { H::kIsResource; }) return H::kIsResource;
            return false;
        }();
        static const FieldType t{
            .kind = resource ? FieldKind::Resource : FieldKind::Handle,
            .kindName = H::kKind,
            .setId = [](void* v, Id id) { *static_cast<H*>(v) = H{id}; },
            .getId = [](const void* v) -> Id {
                const H& h = *static_cast<const H*>(v);
                if constexpr (requires { h.id(); }) return h.id();
                else return h.id;
            }};
        return &t;
    }
};

// A record type describes its fields once, in a static function, and may then be a field (or
// the element of a list) of any component; a scene writes it as a map of those fields:
//
//     struct Stop {
//         static constexpr const char* kRecord = "stop";
//         host::Object at;
//         std::optional<float> wait; // unset: the route's own
//         static void describe(host::RecordBuilder<Stop>& r) {
//             r.field("at", &Stop::at).field("wait", &Stop::wait);
//         }
//     };
//
// Reference fields of a record are required, as a component's are, unless marked optional.
template <class R> class RecordBuilder {
  public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F> RecordBuilder& field(std::string name, F R::*member);
    RecordBuilder& optional() {
        if (!info_.fields.empty()) info_.fields.back().optional = true;
        return *this;
    }

  private:
    RecordInfo& info_;
};

template <class R>
    requires requires(RecordBuilder<R>& b) {
        R::kRecord;
        R::describe(b);
    }
struct FieldTypeOf<R> {
    static const FieldType* get() {
        static const RecordInfo info = [] {
            RecordInfo i;
            i.name = R::kRecord;
            RecordBuilder<R> b(i);
            R::describe(b);
            return i;
        }();
        static const FieldType t{.kind = FieldKind::Record, .record = &info};
        return &t;
    }
};

template <class R>
template <class F>
RecordBuilder<R>& RecordBuilder<R>::field(std::string name, F R::*member) {
    info_.fields.push_back({std::move(name), FieldTypeOf<F>::get(),
                            [member](void* r) -> void* { return &(static_cast<R*>(r)->*member); }});
    return *this;
}

template <class E> struct FieldTypeOf<std::optional<E>> {
    static const FieldType* get() {
        static const FieldType t{
            FieldKind::Optional, nullptr, nullptr, FieldTypeOf<E>::get(), 0,
            [](const void* v) -> size_t { return static_cast<const std::optional<E>*>(v)->has_value() ? 1 : 0; },
            [](void* v, size_t n) {
                auto& o = *static_cast<std::optional<E>*>(v);
                if (n == 0)
                    o.reset();
                else if (!o)
                    o.emplace();
            },
            [](void* v, size_t) -> void* { return &**static_cast<std::optional<E>*>(v); }};
        return &t;
    }
};

template <> struct FieldTypeOf<OperationBinding> {
    static const FieldType* get() {
        static const FieldType t{FieldKind::Binding};
        return &t;
    }
};

template <class T> struct FieldTypeOf<Ref<T>> {
    static const FieldType* get() {
        static const FieldType t{
            .kind = FieldKind::Ref,
            .refType = &typeid(T),
            .setId = [](void* v, Id id) { *static_cast<Ref<T>*>(v) = Ref<T>(id); },
            .getId = [](const void* v) { return static_cast<const Ref<T>*>(v)->id(); }};
        return &t;
    }
};

template <class E> struct FieldTypeOf<std::vector<E>> {
    static const FieldType* get() {
        static const FieldType t{
            FieldKind::List, nullptr, nullptr, FieldTypeOf<E>::get(), 0,
            [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); },
            [](void* v, size_t n) { static_cast<std::vector<E>*>(v)->resize(n); },
            [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; }};
        return &t;
    }
};

template <class E, size_t N> struct FieldTypeOf<std::array<E, N>> {
    static const FieldType* get() {
        static const FieldType t{
            FieldKind::Array, nullptr, nullptr, FieldTypeOf<E>::get(), N,
            [](const void*) { return N; }, nullptr,
            [](void* v, size_t i) -> void* { return &(*static_cast<std::array<E, N>*>(v))[i]; }};
        return &t;
    }
};

struct FieldInfo {
    std::string name;
    const FieldType* type;
    Access access;
    std::function<void*(Component*)> address;
    bool optional = false;  // a reference the component may run without (see TypeBuilder::optional)
};

// The argument a control passes to an operation: a button's text, a slider's value, a toggle's state.
struct OperationArg {
    enum class Kind { None, Text, Number, Flag } kind = Kind::None;
    std::string text;
    float number = 0;
    bool flag = false;
};

struct OperationInfo {
    std::string name;
    OperationArg::Kind arg;
    std::function<void(Component*, const OperationArg&)> call;
};

// A value a scene gave a component that the component cannot work with, found by the type's
// check (see TypeBuilder::check).
struct FieldProblem {
    std::string field;
    std::string message;  // what was found and what is expected instead
};

struct TypeInfo {
    std::string name;
    const std::type_info* type = nullptr;
    uint32_t hooks = 0;
    bool runsInEditMode = false;
    std::function<Component*()> create;  // a new instance with its construction defaults
    bool (*isInstance)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Finds the values a scene set that the component cannot work with (a top speed of 0, a list
    // shorter than the one it pairs with). The validator calls it on every component it builds
    // and reports each problem at the component's place in its file; play loads call it only
    // for types that ask (checkOnLoad), so the component must still cope at run time. Empty for
    // most types.
    std::function<std::vector<FieldProblem>(const Component*)> check;
    // The check also runs on play loads, before onCreated, and its problems are load errors
    // located like any other (a piece that builds nothing from bad values says so where it stands).
    bool checkOnLoad = false;

    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationInfo* operation(std::string_view n) const {
        for (const auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F> TypeBuilder& field(std::string name, F T::*member, Access access = Access::Scene) {
        info_.fields.push_back({std::move(name), FieldTypeOf<F>::get(), access,
                                [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); }});
        return *this;
    }

    // Marks the field just added as one the component copes without: the validator then does not
    // ask the scene to set it. References are required otherwise.
    TypeBuilder& optional() {
        if (!info_.fields.empty()) info_.fields.back().optional = true;
        return *this;
    }

    TypeBuilder& operation(std::string name, void (T::*op)()) {
        return add(std::move(name), OperationArg::Kind::None,
                   [op](Component* c, const OperationArg&) { (static_cast<T*>(c)->*op)(); });
    }
    TypeBuilder& operation(std::string name, void (T::*op)(std::string)) {
        return add(std::move(name), OperationArg::Kind::Text,
                   [op](Component* c, const OperationArg& a) { (static_cast<T*>(c)->*op)(a.text); });
    }
    TypeBuilder& operation(std::string name, void (T::*op)(const std::string&)) {
        return add(std::move(name), OperationArg::Kind::Text,
                   [op](Component* c, const OperationArg& a) { (static_cast<T*>(c)->*op)(a.text); });
    }
    TypeBuilder& operation(std::string name, void (T::*op)(float)) {
        return add(std::move(name), OperationArg::Kind::Number,
                   [op](Component* c, const OperationArg& a) { (static_cast<T*>(c)->*op)(a.number); });
    }
    TypeBuilder& operation(std::string name, void (T::*op)(bool)) {
        return add(std::move(name), OperationArg::Kind::Flag,
                   [op](Component* c, const OperationArg& a) { (static_cast<T*>(c)->*op)(a.flag); });
    }
    // The type's check of its scene values (see TypeInfo::check and checkOnLoad).
    TypeBuilder& check(std::vector<FieldProblem> (*fn)(const T&), bool onLoad = false) {
        info_.check = [fn](const Component* c) { return fn(*static_cast<const T*>(c)); };
        info_.checkOnLoad = onLoad;
        return *this;
    }

    // An operation that returns a sequence: a control that calls it starts the sequence.
    TypeBuilder& operation(std::string name, TimedSequence (T::*op)()) {
        return add(std::move(name), OperationArg::Kind::None, [op](Component* c, const OperationArg&) {
            auto* t = static_cast<T*>(c);
            t->start((t->*op)());
        });
    }

private:
    TypeBuilder& add(std::string name, OperationArg::Kind kind,
                     std::function<void(Component*, const OperationArg&)> call) {
        info_.operations.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

class Registry {
public:
    virtual ~Registry() = default;

    template <class T> TypeBuilder<T> component(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "a registered type must be a host::Component");
        TypeInfo info;
        info.name = std::move(name);
        info.type = &typeid(T);
        info.hooks = hooksOf<T>();
        info.runsInEditMode = runsInEditModeOf<T>();
        if constexpr (std::is_default_constructible_v<T>) info.create = [] { return new T(); };
        info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        return TypeBuilder<T>(add(std::move(info)));
    }

    virtual const TypeInfo* find(std::string_view name) const = 0;
    virtual const TypeInfo* find(const std::type_info& type) const = 0;

protected:
    virtual TypeInfo& add(TypeInfo info) = 0;
};

// What the running engine's registry says of a live component, so that a component need not
// repeat what its registration declares.
// The name its type is registered under ("SumScore"); empty for a type never registered.
std::string_view registeredName(const Component& c);
// The first field of its type that the registration requires (a reference of access Scene,
// declared without .optional()) and that is empty now: never set by the scene, or what it named
// is gone. Empty when every one is set.
std::string_view unsetReference(const Component& c);

} // namespace host
