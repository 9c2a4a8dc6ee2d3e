/*
 * Splits a written binding into path, component, operation and argument, and checks those parts
 * against the registered types and the components an object carries. parseBinding looks at the
 * text alone; checkBinding then needs the object that the caller has found from the path. Both
 * report through `error` and neither calls the operation.
 */
#include "engine/scene/binding.h"

#include <charconv>
#include <vector>

#include "engine/scene/diagnostic.h"

namespace engine {

namespace {

// The result is a view into the caller's text, so it is valid only as long as that text is. A
// blank text gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

constexpr const char* kShape = "expected \"<object path>:<component>.<operation>\"";

} // namespace

std::optional<BindingText> parseBinding(std::string_view text, std::string& error) {
    text = trim(text);
    // The first colon ends the path, so an argument may hold colons of its own.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        error = std::string(kShape) + ", found \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    BindingText b;
    b.path = std::string(trim(text.substr(0, colon)));
    std::string_view rest = trim(text.substr(colon + 1));
    const size_t paren = rest.find('(');
    std::string_view call = rest;
    if (paren != std::string_view::npos) {
        // `rest` holds at least the parenthesis just found, so back() has a character to read.
        if (rest.back() != ')') {
            error = "the argument's parenthesis is not closed in \"" + std::string(text) + "\"";
            return std::nullopt;
        }
        // In "Gauge.setOn(true)" the parenthesis is at 11 and the size is 17, so 4 characters from
        // 12 on are taken. Blanks inside are kept, and "()" gives an argument that is present but
        // empty.
        b.argument = std::string(rest.substr(paren + 1, rest.size() - paren - 2));
        call = trim(rest.substr(0, paren));
    }
    // Only the part before the parenthesis is searched, so a dot in the argument, as in "(1.5)",
    // does not split anything.
    const size_t dot = call.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= call.size()) {
        error = std::string(kShape) + ", found \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    b.component = std::string(call.substr(0, dot));
    b.operation = std::string(call.substr(dot + 1));
    return b;
}

host::Component* checkBinding(const ComponentRegistry& registry, const World& world, host::Id target,
                              const BindingText& b, std::string& error) {
    const host::TypeInfo* type = registry.find(b.component);
    if (!type) {
        std::vector<std::string> names;
        for (const host::TypeInfo* t : registry.types()) names.push_back(t->name);
        std::string near = nearestName(b.component, names);
        error = "no component type '" + b.component + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?");
        return nullptr;
    }
    host::Component* found = nullptr;
    // The first component the type accepts is taken when the object carries several.
    for (host::Component* c : world.componentsOf(target))
        if (type->isInstance(c)) {
            found = c;
            break;
        }
    if (!found) {
        error = "the object '" + b.path + "' has no " + b.component;
        return nullptr;
    }
    const host::OperationInfo* op = type->operation(b.operation);
    if (!op) {
        std::vector<std::string> names;
        for (const auto& o : type->operations) names.push_back(o.name);
        std::string near = nearestName(b.operation, names);
        error = "no operation '" + b.operation + "' on " + b.component +
                (near.empty() ? "" : "; did you mean '" + near + "'?");
        return nullptr;
    }
    if (!b.argument) return found;
    const std::string& a = *b.argument;
    switch (op->arg) {
    case host::OperationArg::Kind::None:
        error = b.component + "." + b.operation + " takes no argument, found (" + a + ")";
        return nullptr;
    case host::OperationArg::Kind::Number: {
        float f = 0;
        auto r = std::from_chars(a.data(), a.data() + a.size(), f);
        // The number must use up the whole argument: "3x" stops at the x and is refused. A leading
        // '+' is refused too, since from_chars does not read one.
        if (r.ec != std::errc() || r.ptr != a.data() + a.size()) {
            error = b.component + "." + b.operation + " takes a number, found (" + a + ")";
            return nullptr;
        }
        return found;
    }
    case host::OperationArg::Kind::Flag:
        if (a != "true" && a != "false") {
            error = b.component + "." + b.operation + " takes true or false, found (" + a + ")";
            return nullptr;
        }
        return found;
    case host::OperationArg::Kind::Text:
        return found;
    }
    // Reached by a kind that has no case above; its argument passes unchecked.
    return found;
}

} // namespace engine
