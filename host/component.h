// Components: the game's code lives in subclasses of host::Component attached to scene objects.
//
// The engine calls these hooks on the main thread, and only on enabled components of active
// objects, and only the hooks a type overrides (a type that overrides nothing costs nothing per
// frame). A subclass that overrides a hook replaces its base's; the engine calls the most
// derived one, as C++ does.
//   onCreated        once, when the object is instantiated; for a scene, every object's
//                    onCreated runs before any onFirstFrame of that scene. Runs even when the
//                    component starts disabled.
//   onFirstFrame     once, before the component's first active frame.
//   onFrame          every rendered frame; host::time::delta() is the frame's duration.
//   onLateFrame      every frame, after every onFrame and the frame's due sequences.
//   onPhysicsStep    every fixed step (0.02 s); a frame holds none, one or several.
//   onTriggerEntered when this object and another begin a trigger contact; called on both.
// A hook that should be a timed sequence starts one: `void onFrame() override { start(run()); }`.
//
// A class whose onFirstFrame and onFrame also run while a scene is being edited says so with
//   static constexpr bool runsInEditMode = true;
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/object.h"
#include "host/sequence.h"

namespace host {

enum Hook : uint32_t {
    kHookCreated = 1u << 0,
    kHookFirstFrame = 1u << 1,
    kHookFrame = 1u << 2,
    kHookLateFrame = 1u << 3,
    kHookPhysicsStep = 1u << 4,
    kHookTriggerEntered = 1u << 5,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void onCreated() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEntered(Object other) { (void)other; }

    Object object() const { return Object(owner_); }
    Transform transform() const { return Transform(owner_); }
    Id id() const { return self_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool activeAndEnabled() const;

    // Hands a sequence to the engine; it runs now up to its first wait. Ends with this object.
    void start(TimedSequence sequence);

private:
    friend struct ComponentAccess;
    Id self_;
    Id owner_;
    bool enabled_ = true;
    bool firstFrameDone_ = false;  // beside enabled_: the hook loops read both with the vtable
};

// The hooks a type overrides, found at compile time: naming &T::onFrame gives a pointer to the
// base's member exactly when T does not override it.
template <class T> constexpr uint32_t hooksOf() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::onCreated), void (Component::*)()>) m |= kHookCreated;
    if (!std::is_same_v<decltype(&T::onFirstFrame), void (Component::*)()>) m |= kHookFirstFrame;
    if (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= kHookFrame;
    if (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) m |= kHookLateFrame;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
    if (!std::is_same_v<decltype(&T::onTriggerEntered), void (Component::*)(Object)>)
        m |= kHookTriggerEntered;
    return m;
}

template <class T> constexpr bool runsInEditModeOf() {
    if constexpr (requires { T::runsInEditMode; }) return T::runsInEditMode;
    return false;
}

// A reference to a game component on some object; empty once that object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* c) : id_(c ? c->id() : Id{}) {}  // NOLINT: a pointer converts naturally
    explicit Ref(Id id) : id_(id) {}

    T* get() const;
    T* operator->() const { return get(); }
    bool empty() const { return get() == nullptr; }
    explicit operator bool() const { return !empty(); }
    Id id() const { return id_; }
    bool operator==(const Ref&) const = default;

private:
    Id id_;
};

namespace detail {
// Served by the engine: the components of an object (empty for an empty handle), one
// component by id (nullptr once destroyed), and attaching a new component to an object.
std::span<Component* const> componentsOf(Id object);
Component* componentById(Id component);
Component* attach(Id object, Component* owned, uint32_t hooks, bool runsInEditMode);
void reportEmptyHandle(const char* what, const char* operation);
} // namespace detail

template <class T> T* Object::get() const {
    for (Component* c : detail::componentsOf(id_))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::getAll() const {
    std::vector<T*> out;
    for (Component* c : detail::componentsOf(id_))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T> T* Object::getInChildren() const {
    if (T* t = get<T>()) return t;
    Transform tr = transform();
    for (int i = 0, n = tr.childCount(); i < n; ++i)
        if (T* t = tr.child(i).object().template getInChildren<T>()) return t;
    return nullptr;
}

template <class T> T* Object::add() const {
    if (empty()) {
        detail::reportEmptyHandle("object", "add a component");
        return nullptr;
    }
    return static_cast<T*>(detail::attach(id_, new T(), hooksOf<T>(), runsInEditModeOf<T>()));
}

template <class T> T* Ref<T>::get() const {
    if (id_.unset()) return nullptr;
    return dynamic_cast<T*>(detail::componentById(id_));
}

} // namespace host
