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

// What every handle to a component on a scene object (a canvas, a rigid body, an audio source...)
// has in common: its id, equality, and the truth test, which is "does not test empty". A handle
// type derives from it with itself as `Self` and declares its own `empty()` and `object()`, which
// the service that owns the component answers, and its `kKind` for the registry.
template <class Self> struct ComponentHandle {
    Id id;
    explicit operator bool() const { return !static_cast<const Self&>(*this).empty(); }
    bool operator==(const ComponentHandle&) const = default;
};

// What every handle to a thing loaded from a file under assets (a resource field in a scene file:
// a sprite, a model, a sound...) has in common: its id, equality, and being a resource for the
// registry. The handle type declares its own `empty()` and `kKind`.
template <class Self> struct ResourceHandle {
    static constexpr bool kIsResource = true;
    Id id;
    bool operator==(const ResourceHandle&) const = default;
};

} // namespace host
