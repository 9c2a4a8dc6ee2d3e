/*
 * Turns the bindings written on a control into callable ones, and calls them when the control
 * fires. resolveBindings finds a target component and an operation for a written entry, or logs an
 * error and drops the entry. The result keeps the target's id rather than a pointer, so invoke
 * looks the component up afresh at each call.
 */
#include "engine/ui/bindings.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/scene/diagnostic.h"
#include "engine/scene/registry.h"

namespace engine::ui {

std::vector<Binding> resolveBindings(Engine& engine, host::Id owner, std::string_view controlType,
                                     std::string_view field, const std::vector<host::OperationBinding>& written) {
    std::vector<Binding> out;
    World& world = engine.world();
    for (size_t i = 0; i < written.size(); ++i) {
        const host::OperationBinding& w = written[i];
        if (w.text.empty()) continue;  // the scene loader already reported why
        std::string problem;
        std::optional<BindingText> b = parseBinding(w.text, problem);
        host::Component* target = nullptr;
        // A target that is already set skips the path lookup and checkBinding; it only has to
        // exist still.
        if (b && !w.target.unset()) {
            target = world.component(w.target);
            if (!target) problem = "the component it calls is gone";
        } else if (b) {
            host::Id object = world.findByPath(b->path);
            if (object.unset())
                problem = "no object at path '" + b->path + "'";
            else
                target = checkBinding(engine.registry(), world, object, *b, problem);
        }
        // A failed parse leaves target null, so b is not read here. The message below reads b when
        // problem is empty, so parseBinding has to fill problem whenever it fails.
        const host::TypeInfo* type = target ? engine.registry().find(b->component) : nullptr;
        const host::OperationInfo* op = type ? type->operation(b->operation) : nullptr;
        if (!problem.empty() || !op) {
            Diagnostic d;
            d.objectPath = world.pathOf(owner);
            d.component = std::string(controlType);
            // The index counts the written entries, skipped ones included, so a fault in the
            // second entry reads "onClick[1]" even if the first was empty.
            d.field = std::string(field) + "[" + std::to_string(i) + "]";
            d.message = problem.empty() ? "no operation '" + b->operation + "' on " + b->component : problem;
            d.object = owner;
            engine.log().error(d.text(), owner);
            continue;
        }
        out.push_back({w.text, target->id(), op, b->argument});
    }
    return out;
}

void invoke(Engine& engine, const std::vector<Binding>& bindings, const ControlValue& value) {
    // A binding may destroy controls or load scenes; work on a copy so that the list can change.
    const std::vector<Binding> copy = bindings;
    for (const Binding& b : copy) {
        host::Component* c = engine.world().component(b.component);
        if (!c || !b.operation) continue;
        host::OperationArg arg;
        arg.kind = b.operation->arg;
        if (b.argument) {
            arg.text = *b.argument;
            // Text that does not start with a number, such as "true", leaves arg.number as it was.
            std::from_chars(b.argument->data(), b.argument->data() + b.argument->size(), arg.number);
            arg.flag = *b.argument == "true";
        } else {
            // Without a fixed argument the control's value fills all three forms: a slider at 3
            // gives text "3.000000", number 3 and flag true.
            arg.text =
                value.kind == host::OperationArg::Kind::Number ? std::to_string(value.number) : value.text;
            arg.number =
                value.kind == host::OperationArg::Kind::Flag ? (value.flag ? 1.0f : 0.0f) : value.number;
            arg.flag = value.kind == host::OperationArg::Kind::Number ? value.number != 0 : value.flag;
        }
        b.operation->call(c, arg);
    }
}

} // namespace engine::ui
