// Operation bindings as scene files write them (host::OperationBinding):
//     "<object path>:<component type>.<operation>"            e.g. "Demo:ViewModel.Button_Click"
//     "<object path>:<component type>.<operation>(<text>)"    e.g. "Demo:ViewModel.Button_String(Merhaba)"
// A binding without an argument passes the control's own value (a slider's number, a toggle's
// state, a text field's text); one with an argument always passes that argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/registry.h"
#include "engine/world/world.h"

namespace engine {

struct BindingText {
    std::string path, component, operation;
    std::optional<std::string> argument;
};

// Splits the written form; nullopt and `error` set when it is malformed.
std::optional<BindingText> parseBinding(std::string_view text, std::string& error);

// The component on `target` whose operation the binding calls, checked against the registry:
// the type exists, the object carries one, the operation exists and takes the argument given.
// nullptr and `error` (what was expected, what was found, the nearest valid name) otherwise.
host::Component* checkBinding(const ComponentRegistry& registry, const World& world, host::Id target,
                              const BindingText& b, std::string& error);

} // namespace engine
