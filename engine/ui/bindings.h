// A control's resolved bindings to public operations of components. The written form and its
// checks are the scene loader's (engine/scene/binding.h); here they become calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/binding.h"
#include "host/registry.h"

namespace engine {
class Engine;
}

namespace engine::ui {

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

// Resolves every binding of a control on `owner` (a field named `field` of component
// `controlType`). A scene file's bindings were checked when it was built: those arrive with
// their target, and those that failed arrive empty and are left out. A binding made by code has
// no target and is checked here (object paths from the scene's roots); one that names no
// object, no such component or operation, or an argument the operation cannot take, is logged
// as an error naming the control, and is left out.
std::vector<Binding> resolveBindings(Engine& engine, host::Id owner, std::string_view controlType,
                                     std::string_view field, const std::vector<host::OperationBinding>& written);

// Calls each binding's operation. Bindings whose component has gone are skipped.
void invoke(Engine& engine, const std::vector<Binding>& bindings, const ControlValue& value);

} // namespace engine::ui
