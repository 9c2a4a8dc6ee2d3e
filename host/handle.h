// Handles: how the game refers to things the engine owns. A handle is an index and a
// generation; it never dangles. A handle that was never set, or whose thing has been destroyed
// (as every object of a scene is when the next scene loads), tests empty. Calling through an
// empty handle logs one error and does nothing; a query answers a neutral value (0, false,
// an empty handle).
#pragma once

#include <cstdint>

namespace host {

struct Id {
    uint32_t index = 0;       // slot in the engine's table
    uint32_t generation = 0;  // 0 never names anything
    constexpr bool operator==(const Id&) const = default;
    constexpr bool unset() const { return generation == 0; }
};

} // namespace host
