// What every service's host implementation does to serve a component handle: find the component
// an id names, report a call through an empty handle, answer the handle's object, and find the
// component of a kind on an object as a handle.
#pragma once

#include "engine/world/world.h"
#include "host/component.h"

namespace engine {

// The component of type T that a handle's id names in the current world, or null when the
// handle is empty. With an operation named, an empty handle is reported as host/handle.h says
// ("cannot <operation>: the <what> handle is empty ...").
template <class T> T* componentAt(host::Id id, const char* what = nullptr, const char* operation = nullptr) {
    World* w = currentWorld();
    T* c = w ? dynamic_cast<T*>(w->component(id)) : nullptr;
    if (!c && what && operation) host::detail::reportEmptyHandle(what, operation);
    return c;
}

// The object a component sits on; an empty object for no component.
inline host::Object objectOf(const host::Component* c) {
    return c ? c->object() : host::Object();
}

// The handle to the first component of type T on an object, or an empty handle when it has
// none (or is empty itself).
template <class Handle, class T> Handle handleOn(host::Object o) {
    T* c = o.get<T>();
    return c ? Handle{c->id()} : Handle{};
}

} // namespace engine
