// A control's binding to a public operation of a component, as a scene file writes it:
//     "<object path>:<component type>.<operation>"            e.g. "Demo:ViewModel.Button_Click"
//     "<object path>:<component type>.<operation>(<text>)"    e.g. "Demo:ViewModel.Button_String(Merhaba)"
// The object path runs from the scene's roots. A binding without an argument passes the
// control's own value (a slider's number, a toggle's state, a text field's text); one with an
// argument always passes that argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/registry.h"

namespace engine {
class Engine;
}

namespace engine::ui {

struct BindingText {
    std::string path, component, operation;
    std::optional<std::string> argument;
};

// Splits the written form; nullopt and `error` set when it is malformed.
std::optional<BindingText> parseBinding(std::string_view text, std::string& error);

struct Binding {
    std::string written;
    host::Id component; // the component whose operation is called
    const host::OperationInfo* operation = nullptr;
    std::optional<std::string> argument;
};

// What a control hands to its bindings when it fires.
struct ControlValue {
    host::OperationArg::Kind kind = host::OperationArg::Kind::None;
    std::string text;
    float number = 0;
    bool flag = false;
};

// Resolves every written binding of a control on `owner` (a field named `field` of component
// `controlType`). A binding that names no object, no such component or no such operation, or
// gives an argument the operation cannot take, is logged as an authoring error that names the
// scene file and line, and is left out.
std::vector<Binding> resolveBindings(Engine& engine, host::Id owner, std::string_view controlType,
                                     std::string_view field, const std::vector<std::string>& written);

// Calls each binding's operation. Bindings whose component has gone are skipped.
void invoke(Engine& engine, const std::vector<Binding>& bindings, const ControlValue& value);

} // namespace engine::ui
