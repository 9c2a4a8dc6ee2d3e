// Scene objects and their transforms.
//
// A scene object has a name, a tag, a layer (0..31), an active flag and exactly one transform.
// Objects form a tree through their transforms. Destroying an object is a request that lands
// after the current frame's hooks have run; from then on its handles test empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/handle.h"
#include "host/types.h"

namespace host {

class Component;
class Transform;

enum class Space { Self, World };

class Object {
public:
    constexpr Object() = default;
    constexpr explicit Object(Id id) : id_(id) {}

    bool empty() const;
    explicit operator bool() const { return !empty(); }
    constexpr Id id() const { return id_; }
    constexpr bool operator==(const Object&) const = default;

    const std::string& name() const;  // "" for an empty handle
    void setName(std::string_view name) const;
    const std::string& tag() const;   // "Untagged" unless the scene sets one
    void setTag(std::string_view tag) const;
    // The whole tag, case-sensitive.
    bool compareTag(std::string_view tag) const;
    int layer() const;
    void setLayer(int layer) const;  // 0..31; anything else is logged and ignored

    // The object's own flag, and whether it and all its parents are active.
    bool activeSelf() const;
    bool activeInHierarchy() const;
    void setActive(bool active) const;

    Transform transform() const;
    // A direct child with this name, or an empty handle.
    Object findChild(std::string_view name) const;

    // The first component of type T on this object (T may be a base class), or nullptr.
    template <class T> T* get() const;
    // Every component of type T on this object.
    template <class T> std::vector<T*> getAll() const;
    // The first component of type T on this object or any of its descendants, depth first.
    template <class T> T* getInChildren() const;
    // Adds a new component of type T; its onCreated runs at once.
    template <class T> T* add() const;

    // All components on the object, in the order they were added.
    std::vector<Component*> components() const;

private:
    Id id_;
};

// The placement of an object: local values relative to the parent, world values derived.
// Euler angles are degrees (pitch about x, yaw about y, roll about z), composed z, then x,
// then y; read back each lies in [0, 360).
class Transform {
public:
    constexpr Transform() = default;
    constexpr explicit Transform(Id id) : id_(id) {}

    bool empty() const;
    explicit operator bool() const { return !empty(); }
    constexpr Id id() const { return id_; }
    constexpr bool operator==(const Transform&) const = default;
    Object object() const { return Object(id_); }

    Vec3 position() const;
    void setPosition(Vec3 p) const;
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p) const;
    Quat rotation() const;
    void setRotation(Quat q) const;
    Quat localRotation() const;
    void setLocalRotation(Quat q) const;
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees) const;
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees) const;
    Vec3 localScale() const;
    void setLocalScale(Vec3 s) const;
    Vec3 lossyScale() const;  // the product of the scales up the tree

    Vec3 forward() const;  // the local +z axis in world space
    Vec3 right() const;    // +x
    Vec3 up() const;       // +y

    // Moves by `delta`, given in the object's own axes (Self) or in world axes.
    void translate(Vec3 delta, Space space = Space::Self) const;
    // Turns by Euler angles in degrees about the object's own axes (Self) or the world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self) const;
    // Turns by `degrees` about `axis`, given in own or world axes.
    void rotate(Vec3 axis, float degrees, Space space = Space::Self) const;
    // Turns about an axis through a world point.
    void rotateAround(Vec3 point, Vec3 axis, float degrees) const;
    // Turns the forward axis toward a world point, keeping the up axis near `worldUp`.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up()) const;

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const;
    Vec3 inverseTransformDirection(Vec3 world) const;

    Transform parent() const;
    // Re-parents; with keepWorld the world pose stays, otherwise the local values stay.
    void setParent(Transform parent, bool keepWorld = true) const;
    int childCount() const;
    Transform child(int index) const;
    Transform find(std::string_view name) const;  // a direct child by name

private:
    Id id_;
};

} // namespace host
