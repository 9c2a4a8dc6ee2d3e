// host::Object, host::Transform and host::Component served by the current world.
#include <string>

#include "engine/world/world.h"
#include "host/component.h"
#include "host/object.h"

namespace {

using engine::ObjectRecord;
using engine::World;

// name() and tag() return references, so an empty handle needs a string that outlives the call.
const std::string kEmpty;

// Looked up afresh on each call and null when there is no current world, so callers test it or
// first get a record through live() or peek().
World* world() { return engine::currentWorld(); }

// Resolves a handle for a call that changes something; an empty one is reported once per call.
ObjectRecord* live(host::Id id, const char* operation) {
    World* w = world();
    ObjectRecord* r = w ? w->record(id) : nullptr;
    if (!r) host::detail::reportEmptyHandle("object", operation);
    return r;
}

// The silent counterpart of live(), for queries: an empty handle is no error there, and the caller
// answers with a neutral value instead.
const ObjectRecord* peek(host::Id id) {
    World* w = world();
    return w ? w->record(id) : nullptr;
}

} // namespace

namespace host {

namespace detail {
std::span<Component* const> componentsOf(Id object) {
    World* w = world();
    return w ? w->componentsOf(object) : std::span<Component* const>{};
}
Component* componentById(Id component) {
    World* w = world();
    return w ? w->component(component) : nullptr;
}
// Callers must go on with the returned pointer only: without a world the component is deleted
// here, since nothing else would take it over, and the answer is null.
Component* attach(Id object, Component* owned, uint32_t hooks, bool runsInEditMode) {
    World* w = world();
    if (!w) {
        delete owned;
        return nullptr;
    }
    return w->attach(object, owned, hooks, runsInEditMode, true);
}
// The message goes to the world's own log, so with no current world the report is dropped
// silently.
void reportEmptyHandle(const char* what, const char* operation) {
    if (World* w = world())
        w->log().error(std::string("cannot ") + operation + ": the " + what +
                       " handle is empty (never set, or its object was destroyed)");
}
} // namespace detail

// --- Object ------------------------------------------------------------------------------------

bool Object::empty() const { return peek(id_) == nullptr; }
// The reference points into the object's record, so a later rename shows through it; copy the
// string to keep the old name.
const std::string& Object::name() const {
    const ObjectRecord* r = peek(id_);
    return r ? r->name : kEmpty;
}
void Object::setName(std::string_view n) const {
    if (ObjectRecord* r = live(id_, "rename an object")) r->name = std::string(n);
}
const std::string& Object::tag() const {
    const ObjectRecord* r = peek(id_);
    return r ? r->tag : kEmpty;
}
void Object::setTag(std::string_view t) const {
    if (ObjectRecord* r = live(id_, "set a tag")) r->tag = std::string(t);
}
bool Object::compareTag(std::string_view t) const {
    const ObjectRecord* r = peek(id_);
    return r && r->tag == t;
}
int Object::layer() const {
    const ObjectRecord* r = peek(id_);
    return r ? r->layer : 0;
}
void Object::setLayer(int layer) const {
    ObjectRecord* r = live(id_, "set a layer");
    if (!r) return;
    // An out-of-range layer is refused, not clamped: 32 logs an error and the object keeps the
    // layer it had.
    if (layer < 0 || layer > 31) {
        world()->log().error("layer " + std::to_string(layer) + " of '" + r->name + "' is outside 0..31; kept " +
                                 std::to_string(r->layer),
                             id_);
        return;
    }
    world()->setLayer(id_, layer);
}
bool Object::activeSelf() const {
    const ObjectRecord* r = peek(id_);
    return r && r->activeSelf;
}
bool Object::activeInHierarchy() const {
    const ObjectRecord* r = peek(id_);
    return r && r->activeInHierarchy;
}
void Object::setActive(bool active) const {
    if (live(id_, "set an object active")) world()->setActive(id_, active);
}
// A transform handle carries the same id as its object, so both become empty together and no
// lookup is needed here.
Transform Object::transform() const { return Transform(id_); }
Object Object::findChild(std::string_view n) const { return transform().find(n).object(); }
// The pointers are copied out, so the caller's loop does not depend on the world's own storage;
// the copy does not keep the components alive.
std::vector<Component*> Object::components() const {
    auto s = detail::componentsOf(id_);
    return {s.begin(), s.end()};
}

// --- Transform ---------------------------------------------------------------------------------

bool Transform::empty() const { return peek(id_) == nullptr; }

// A record found by peek() implies a current world, which is why world() can be used here without
// a test of its own.
Vec3 Transform::position() const { return peek(id_) ? world()->worldPosition(id_) : Vec3{}; }
void Transform::setPosition(Vec3 p) const {
    if (live(id_, "move a transform")) world()->setWorldPosition(id_, p);
}
Vec3 Transform::localPosition() const {
    const ObjectRecord* r = peek(id_);
    return r ? r->localPosition : Vec3{};
}
void Transform::setLocalPosition(Vec3 p) const {
    if (live(id_, "move a transform")) world()->setLocalPosition(id_, p);
}
Quat Transform::rotation() const { return peek(id_) ? world()->worldRotation(id_) : Quat{}; }
void Transform::setRotation(Quat q) const {
    if (live(id_, "turn a transform")) world()->setWorldRotation(id_, q);
}
Quat Transform::localRotation() const {
    const ObjectRecord* r = peek(id_);
    return r ? r->localRotation : Quat{};
}
void Transform::setLocalRotation(Quat q) const {
    if (live(id_, "turn a transform")) world()->setLocalRotation(id_, q);
}
// The angles are worked out from the quaternion, so they need not be the numbers that were set: a
// turn of 370 degrees is the same rotation as one of 10.
Vec3 Transform::eulerAngles() const { return rotation().euler(); }
void Transform::setEulerAngles(Vec3 d) const { setRotation(Quat::fromEuler(d)); }
Vec3 Transform::localEulerAngles() const { return localRotation().euler(); }
void Transform::setLocalEulerAngles(Vec3 d) const { setLocalRotation(Quat::fromEuler(d)); }
Vec3 Transform::localScale() const {
    const ObjectRecord* r = peek(id_);
    // Scale falls back to one, not zero, so that multiplying or dividing by an empty handle's
    // scale changes nothing.
    return r ? r->localScale : Vec3::one();
}
void Transform::setLocalScale(Vec3 s) const {
    if (live(id_, "scale a transform")) world()->setLocalScale(id_, s);
}
Vec3 Transform::lossyScale() const { return peek(id_) ? world()->worldScale(id_) : Vec3::one(); }

Vec3 Transform::forward() const { return rotation() * Vec3::forward(); }
Vec3 Transform::right() const { return rotation() * Vec3::right(); }
Vec3 Transform::up() const { return rotation() * Vec3::up(); }

void Transform::translate(Vec3 d, Space space) const {
    if (!live(id_, "move a transform")) return;
    // In Self space the offset is turned but not scaled, so a step of 1 stays 1 world unit long on
    // an object of scale 2.
    Vec3 delta = space == Space::Self ? rotation() * d : d;
    world()->setWorldPosition(id_, position() + delta);
}

void Transform::rotate(Vec3 e, Space space) const {
    if (!live(id_, "turn a transform")) return;
    Quat q = Quat::fromEuler(e);
    // The order of the product picks the axes: with q on the right the turn is about the object's
    // own axes, with q on the left about the world's.
    if (space == Space::Self)
        world()->setLocalRotation(id_, localRotation() * q);
    else
        world()->setWorldRotation(id_, q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) const {
    ObjectRecord* r = live(id_, "turn a transform");
    if (!r) return;
    if (space == Space::Self)
        world()->setLocalRotation(id_, r->localRotation * Quat::fromAxisAngle(axis, degrees));
    else
        world()->setWorldRotation(id_, Quat::fromAxisAngle(axis, degrees) * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) const {
    if (!live(id_, "turn a transform")) return;
    Quat q = Quat::fromAxisAngle(axis, degrees);
    // The offset from the pivot is turned, then added back: at (3,0,0), half a turn about y
    // through (1,0,0) turns the offset (2,0,0) into (-2,0,0) and ends at (-1,0,0). The same turn
    // is then applied to the rotation, so the object keeps the same side towards the pivot.
    world()->setWorldPosition(id_, point + q * (position() - point));
    world()->setWorldRotation(id_, q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) const {
    if (!live(id_, "turn a transform")) return;
    Vec3 dir = target - position();
    // The limit is on the squared length, so it catches targets nearer than 1e-6 units, which give
    // no usable direction.
    if (dir.lengthSquared() < 1e-12f) return;  // looking at itself: keep the rotation
    world()->setWorldRotation(id_, lookRotation(dir, worldUp));
}

Vec3 Transform::transformPoint(Vec3 p) const {
    // Scale first, then rotation, then position: unrotated at (1,0,0) with scale 2, the local
    // point (3,0,0) becomes (7,0,0).
    Vec3 s = lossyScale();
    return rotation() * Vec3{p.x * s.x, p.y * s.y, p.z * s.z} + position();
}
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    // Undoes transformPoint in reverse order: 7 - 1 = 6, then 6 / 2 = 3. An axis with zero scale
    // cannot be undone, so its value is left undivided rather than becoming infinite or NaN.
    Vec3 l = rotation().inverse() * (p - position());
    Vec3 s = lossyScale();
    return {s.x != 0 ? l.x / s.x : l.x, s.y != 0 ? l.y / s.y : l.y, s.z != 0 ? l.z / s.z : l.z};
}
// Neither scale nor position takes part, so a direction keeps its length.
Vec3 Transform::transformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }

// Both a root and an empty handle answer with an empty transform; empty() on this handle tells
// them apart.
Transform Transform::parent() const {
    const ObjectRecord* r = peek(id_);
    if (!r || r->parent == ObjectRecord::kNoParent) return {};
    return Transform(world()->idOfSlot(r->parent));
}
void Transform::setParent(Transform p, bool keepWorld) const {
    // Only the handle being moved is checked and reported here; the new parent's id goes to the
    // world as it is.
    if (live(id_, "re-parent a transform")) world()->setParent(id_, p.id(), keepWorld);
}
int Transform::childCount() const {
    const ObjectRecord* r = peek(id_);
    return r ? static_cast<int>(r->children.size()) : 0;
}
Transform Transform::child(int index) const {
    const ObjectRecord* r = peek(id_);
    if (!r || index < 0 || index >= static_cast<int>(r->children.size())) return {};
    return Transform(world()->idOfSlot(r->children[static_cast<size_t>(index)]));
}
// Searches direct children only, in their order, and the first match wins. The whole text is
// compared with each name, so a path with slashes is not split into steps.
Transform Transform::find(std::string_view n) const {
    const ObjectRecord* r = peek(id_);
    if (!r) return {};
    for (uint32_t c : r->children) {
        host::Id cid = world()->idOfSlot(c);
        const ObjectRecord* cr = world()->record(cid);
        if (cr && cr->name == n) return Transform(cid);
    }
    return {};
}

// --- Component ---------------------------------------------------------------------------------

void Component::setEnabled(bool enabled) {
    // A component the world does not know, such as one not yet attached, has just its flag set;
    // for a known one the world makes the change.
    if (World* w = world(); w && w->component(self_))
        w->setEnabled(this, enabled);
    else
        enabled_ = enabled;
}

bool Component::activeAndEnabled() const {
    World* w = world();
    return w && w->activeAndEnabled(this);
}

void Component::start(TimedSequence sequence) {
    World* w = world();
    // The sequence is handed over together with the owning object's id, so that object must still
    // exist; otherwise the call is reported and the sequence is discarded.
    if (!w || !w->record(owner_)) {
        detail::reportEmptyHandle("component's object", "start a sequence");
        return;
    }
    w->startSequence(std::move(sequence), owner_);
}

} // namespace host
