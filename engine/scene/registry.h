// The engine's component registry: the one place that knows every type a scene file may name.
// The game's registration functions fill it through host::Registry; the scene loader, the
// validator and the inspector read it. Engine services add two kinds of extension here:
//   handleKind   which components a handle field of that kind may point at ("Body" -> the rigid
//                body component). A handle field holds the id of the component it names.
//   resourceKind how a resource field's file is loaded ("Sprite", "Clip", "Template").
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/world/log.h"
#include "host/registry.h"

namespace engine {

using HandlePredicate = bool (*)(const host::Component*);
// Loads the file of a resource field (a full path inside the assets folder). Answers the id the
// field will hold, or an unset id and a message in `error`.
using ResourceLoader = std::function<host::Id(const std::filesystem::path& file, std::string& error)>;

class ComponentRegistry : public host::Registry {
  public:
    // Registration mistakes (a name used twice) are reported through `log`; without one they
    // go to a log of the registry's own that prints to standard error.
    ComponentRegistry();
    explicit ComponentRegistry(Log& log);
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    const host::TypeInfo* find(std::string_view name) const override;
    const host::TypeInfo* find(const std::type_info& type) const override;
    // Every registered type, in registration order.
    std::vector<const host::TypeInfo*> types() const;

    void handleKind(std::string name, HandlePredicate accepts);
    // The usual case: a handle of this kind names a component of type T (or of a subclass).
    template <class T> void handleKind(std::string name) {
        handleKind(std::move(name), [](const host::Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
    }
    void resourceKind(std::string name, ResourceLoader load);
    // nullptr when no service has claimed the kind.
    HandlePredicate handlePredicate(std::string_view kind) const;
    const ResourceLoader* resourceLoader(std::string_view kind) const;

    // The inspector's text view: every type with its fields (kind, access, construction value)
    // and its operations.
    std::string describe() const;

  protected:
    host::TypeInfo& add(host::TypeInfo info) override;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Log ownLog_;
    Log& log_;
    std::deque<host::TypeInfo> types_;     // a deque keeps every TypeInfo where it was built
    std::deque<host::TypeInfo> discarded_; // what a duplicate registration writes into
    std::unordered_map<std::string, const host::TypeInfo*, Hash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, const host::TypeInfo*> byType_;
    std::unordered_map<std::string, HandlePredicate, Hash, std::equal_to<>> handles_;
    std::unordered_map<std::string, ResourceLoader, Hash, std::equal_to<>> resources_;
};

// How a field's type reads in messages and in describe(): "int", "list of Handle<Canvas>" ...
std::string describeType(const host::FieldType& type, const host::Registry& registry);
const char* accessName(host::Access access);

} // namespace engine
