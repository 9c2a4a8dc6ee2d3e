#include "engine/ui/bindings.h"

#include <charconv>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/scene/diagnostic.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_list.h"

namespace engine::ui {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The line of the current scene's file that holds the binding's text, for the message; 0 when
// it cannot be found (a binding built from a template, or a scene given by its file path).
int lineOfBinding(Engine& engine, std::string_view written, std::string& file) {
    SceneRef ref = engine.scenes().resolve(engine.sceneName());
    if (!ref.ok()) return 0;
    std::error_code ec;
    std::filesystem::path rel = std::filesystem::relative(ref.file, engine.assets().parent_path(), ec);
    file = ec ? ref.file.string() : rel.string();
    std::ifstream in(ref.file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (line.find(written) != std::string::npos) return n;
    return 0;
}

} // namespace

std::optional<BindingText> parseBinding(std::string_view text, std::string& error) {
    text = trim(text);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        error = "expected \"<object path>:<component>.<operation>\"";
        return std::nullopt;
    }
    BindingText b;
    b.path = std::string(trim(text.substr(0, colon)));
    std::string_view rest = trim(text.substr(colon + 1));
    const size_t paren = rest.find('(');
    std::string_view call = rest;
    if (paren != std::string_view::npos) {
        if (rest.back() != ')') {
            error = "the argument's parenthesis is not closed";
            return std::nullopt;
        }
        b.argument = std::string(rest.substr(paren + 1, rest.size() - paren - 2));
        call = trim(rest.substr(0, paren));
    }
    const size_t dot = call.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= call.size()) {
        error = "expected \"<object path>:<component>.<operation>\"";
        return std::nullopt;
    }
    b.component = std::string(call.substr(0, dot));
    b.operation = std::string(call.substr(dot + 1));
    return b;
}

std::vector<Binding> resolveBindings(Engine& engine, host::Id owner, std::string_view controlType,
                                     std::string_view field, const std::vector<std::string>& written) {
    std::vector<Binding> out;
    World& world = engine.world();
    for (size_t i = 0; i < written.size(); ++i) {
        std::string problem;
        Binding bound;
        bound.written = written[i];
        std::optional<BindingText> b = parseBinding(written[i], problem);
        if (b) {
            host::Id target = world.findByPath(b->path);
            const host::TypeInfo* type = engine.registry().find(b->component);
            if (target.unset()) {
                problem = "no object at path '" + b->path + "'";
            } else if (!type) {
                std::vector<std::string> names;
                for (const host::TypeInfo* t : engine.registry().types())
                    names.push_back(t->name);
                std::string near = nearestName(b->component, names);
                problem = "no component type '" + b->component + "'" +
                          (near.empty() ? "" : "; did you mean '" + near + "'?");
            } else {
                host::Component* found = nullptr;
                for (host::Component* c : world.componentsOf(target))
                    if (type->isInstance(c)) {
                        found = c;
                        break;
                    }
                const host::OperationInfo* op = type->operation(b->operation);
                if (!found) {
                    problem = "the object '" + b->path + "' has no " + b->component;
                } else if (!op) {
                    std::vector<std::string> names;
                    for (const auto& o : type->operations)
                        names.push_back(o.name);
                    std::string near = nearestName(b->operation, names);
                    problem = "no operation '" + b->operation + "' on " + b->component +
                              (near.empty() ? "" : "; did you mean '" + near + "'?");
                } else if (b->argument && op->arg == host::OperationArg::Kind::None) {
                    problem = b->component + "." + b->operation + " takes no argument, found (" +
                              *b->argument + ")";
                } else if (b->argument && op->arg == host::OperationArg::Kind::Number) {
                    float f = 0;
                    auto r =
                        std::from_chars(b->argument->data(), b->argument->data() + b->argument->size(), f);
                    if (r.ec != std::errc() || r.ptr != b->argument->data() + b->argument->size())
                        problem = b->component + "." + b->operation + " takes a number, found (" +
                                  *b->argument + ")";
                } else if (b->argument && op->arg == host::OperationArg::Kind::Flag &&
                           *b->argument != "true" && *b->argument != "false") {
                    problem = b->component + "." + b->operation + " takes true or false, found (" +
                              *b->argument + ")";
                }
                bound.component = found ? found->id() : host::Id{};
                bound.operation = op;
                bound.argument = b->argument;
            }
        }
        if (!problem.empty()) {
            Diagnostic d;
            d.line = lineOfBinding(engine, written[i], d.file);
            d.objectPath = world.pathOf(owner);
            d.component = std::string(controlType);
            d.field = std::string(field) + "[" + std::to_string(i) + "]";
            d.message = problem;
            d.object = owner;
            engine.log().error(d.text(), owner);
            continue;
        }
        out.push_back(std::move(bound));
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
            std::from_chars(b.argument->data(), b.argument->data() + b.argument->size(), arg.number);
            arg.flag = *b.argument == "true";
        } else {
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
