// A scene authoring error, as the loader, the validator and the tests see it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/handle.h"

namespace engine {

struct Diagnostic {
    std::string file;       // as the user knows it: "assets/scenes/menu.yaml"
    int line = 0;           // 1-based; 0 when the problem has no place in a file
    std::string objectPath; // "Canvas/Level1", empty when not about an object
    std::string component;  // the component type's name, if any
    std::string field;      // the field (or override key), if any
    std::string message;    // what was expected and what was found, and the likely fix
    host::Id object;        // the object built for objectPath, when there is one
    // A remark that is not an authoring error (scenes of the list still to be made): printed by
    // the validator, but it does not fail it.
    bool note = false;

    // "assets/scenes/menu.yaml:14: object 'Canvas/Level1', component 'LevelKilitSistemi',
    //  field 'Leveler': no such field; did you mean 'Leveller'?"
    std::string text() const;
};

// The candidate nearest to `name` if it is close enough to be a likely misspelling, else "".
// Case differences count as nearly nothing, so "speed" finds "Speed".
std::string nearestNameOf(std::string_view name, const std::vector<std::string_view>& candidates);
template <class Range> std::string nearestName(std::string_view name, const Range& candidates) {
    std::vector<std::string_view> v;
    for (const auto& c : candidates)
        v.emplace_back(c);
    return nearestNameOf(name, v);
}

} // namespace engine
