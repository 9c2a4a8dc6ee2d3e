/*
 * Keeps the scene as tables of object and component records and drives their hooks and sequences.
 * createObject() and attach() fill slots and enter components in the hook lists; the run functions
 * walk those lists. requestDestroy() only queues, and flushDestroyed() frees the slots and then
 * compacts the lists, which the loops rely on. Setters for pose, activity, layer and parent change
 * a record and then tell the registered systems, walking down the subtree where children are
 * affected. beginFrame() has to come before resumeSequences(), because waits are measured against
 * the time and frame number it sets.
 */
#include "engine/world/world.h"

#include "engine/world/component_access.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
World* g_world = nullptr;

// Wait slack: game time is a sum of float frame deltas, so 300 frames of 1/60 s may land a hair
// under 5 s. A microsecond is far below any frame and far above the rounding.
constexpr double kWaitSlack = 1e-6;
} // namespace

World* currentWorld() { return g_world; }
void setCurrentWorld(World* w) { g_world = w; }

World::World(Log& log) : log_(log) {}

World::~World() {
    // Registered systems still get componentDestroyed() from here, so a system must outlive the
    // world or be taken out with removeSystem() first.
    clear();
    // Another world may have become current since; that one is left in place.
    if (g_world == this) g_world = nullptr;
}

// --- objects -----------------------------------------------------------------------------------

host::Id World::createObject(std::string_view name, host::Id parent) {
    uint32_t slot;
    if (!freeObjects_.empty()) {
        // The slot freed last is reused first. A new slot grows objects_ and objectActive_
        // together, since both are indexed by object slot.
        slot = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        slot = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
        objectActive_.push_back(0);
    }
    ObjectRecord& r = objects_[slot];
    // The generation survives the reset and goes up with each reuse, so old handles fail: if {4,
    // 2} was destroyed, the next object in slot 4 is {4, 3}, and record({4, 2}) gives null. The
    // first generation is 1, which leaves 0 to mean an empty id.
    uint32_t gen = r.generation + 1;
    r = ObjectRecord{};
    r.generation = gen;
    r.alive = true;
    r.name = std::string(name);
    objectActive_[slot] = 1;
    ++liveObjects_;
    host::Id id{slot, gen};
    // A stale parent makes setParent() return without a change, so the object stays a root. Under
    // an inactive parent the new object becomes inactive here.
    if (!parent.unset()) setParent(id, parent, false);
    return id;
}

bool World::alive(host::Id id) const { return record(id) != nullptr; }

// The pointer goes into objects_, so it holds only until createObject() grows that table. Look the
// id up again after running code that may create objects.
ObjectRecord* World::record(host::Id id) {
    if (id.generation == 0 || id.index >= objects_.size()) return nullptr;
    ObjectRecord& r = objects_[id.index];
    return r.alive && r.generation == id.generation ? &r : nullptr;
}

const ObjectRecord* World::record(host::Id id) const { return const_cast<World*>(this)->record(id); }

host::Id World::idOfSlot(uint32_t slot) const {
    if (slot >= objects_.size() || !objects_[slot].alive) return {};
    return {slot, objects_[slot].generation};
}

// The object still resolves and keeps running until the flush. The flag keeps a second request
// from queuing the slot twice.
void World::requestDestroy(host::Id id) {
    ObjectRecord* r = record(id);
    if (!r || r->destroyRequested) return;
    r->destroyRequested = true;
    destroyQueue_.push_back(id.index);
}

void World::flushDestroyed() {
    // Destruction may request more (a component's destructor never should, but a system might).
    while (!destroyQueue_.empty()) {
        // Requests made while this batch is destroyed go into the emptied member queue, not into
        // the vector being walked, and the outer loop picks them up. An object queued along with
        // its parent may already be gone when its turn comes, hence the alive test.
        std::vector<uint32_t> queue;
        queue.swap(destroyQueue_);
        for (uint32_t slot : queue)
            if (objects_[slot].alive) destroyNow(slot);
    }
    compactHookLists();
}

void World::clear() {
    // Every sequence ends, in one pass rather than one per object.
    for (auto& s : sequences_)
        if (s.handle) {
            s.handle.destroy();
            s.handle = {};
        }
    // With the handles already gone, this spares destroyNow() a scan of sequences_ for each
    // object.
    for (ObjectRecord& r : objects_) r.ranSequences = false;
    // Starting from the roots is enough, since destroyNow() takes the children along.
    for (uint32_t slot = 0; slot < objects_.size(); ++slot)
        if (objects_[slot].alive && objects_[slot].parent == ObjectRecord::kNoParent) destroyNow(slot);
    // A slot left in the queue could be given to a new object, which the next flush would then
    // destroy.
    destroyQueue_.clear();
    compactHookLists();
}

void World::destroyNow(uint32_t slot, bool parentGoing) {
    // Children first, so a parent's components outlive the ones that may refer to them. They
    // need not be taken out of this object's list one by one: it goes with them.
    std::vector<uint32_t> children = std::move(objects_[slot].children);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    objects_[slot].children.clear();
    for (uint32_t c : children)
        if (objects_[c].alive) destroyNow(c, true);
    ObjectRecord& r = objects_[slot];

    host::Id id{slot, r.generation};
    // The object's sequences end with it (only an object that ever ran one has any).
    if (r.ranSequences) {
        // Only the handle is emptied here; the entry itself goes in compactHookLists(), which the
        // dirty flag below calls for.
        for (auto& s : sequences_)
            if (s.owner == id && s.handle) {
                s.handle.destroy();
                s.handle = {};
            }
        r.ranSequences = false;
    }
    // Systems hear about the components before the first one is freed, so during these calls the
    // object's other components are still intact.
    for (host::Component* c : r.components) {
        for (System* sys : systems_) sys->componentDestroyed(c);
    }
    for (host::Component* c : r.components) {
        uint32_t index = c->id().index;  // read before the reset below frees c
        ComponentRecord& cr = components_[index];
        // Cleared before the reset, so a lookup of this id from within the component's destructor
        // already gives null.
        cr.alive = false;
        cr.component.reset();
        freeComponents_.push_back(index);
    }
    r.components.clear();
    hookListsDirty_ = true;

    if (r.parent != ObjectRecord::kNoParent && !parentGoing) {
        auto& siblings = objects_[r.parent].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), slot), siblings.end());
    }
    r.alive = false;
    objectActive_[slot] = 0;
    r.children.clear();
    r.name.clear();
    freeObjects_.push_back(slot);
    --liveObjects_;
}

// Order is by slot, not by age: a root created into a reused low slot comes before older roots in
// higher slots.
std::vector<host::Id> World::roots() const {
    std::vector<host::Id> out;
    for (uint32_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].alive && objects_[i].parent == ObjectRecord::kNoParent)
            out.push_back({i, objects_[i].generation});
    return out;
}

host::Id World::findByPath(std::string_view path, host::Id from) const {
    size_t start = 0;
    host::Id cur = from;
    bool atRoot = from.unset();
    // The test is <= so that an empty last part is still looked up. "A/B" searches A, then B from
    // start 2, and stops as no slash follows. "A/" reaches start 2, equal to its size, and
    // searches A for a child with an empty name.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        host::Id next{};
        // Roots are in no child list, so the object table is scanned for them. The first match is
        // final at each level: if two roots are named A and only the second has a child B, "A/B"
        // finds nothing.
        if (atRoot) {
            for (uint32_t i = 0; i < objects_.size(); ++i)
                if (objects_[i].alive && objects_[i].parent == ObjectRecord::kNoParent && objects_[i].name == part) {
                    next = {i, objects_[i].generation};
                    break;
                }
        } else {
            const ObjectRecord* r = record(cur);
            if (!r) return {};
            for (uint32_t c : r->children)
                if (objects_[c].name == part) {
                    next = {c, objects_[c].generation};
                    break;
                }
        }
        if (next.unset()) return {};
        cur = next;
        atRoot = false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return cur;
}

std::string World::pathOf(host::Id id) const {
    const ObjectRecord* r = record(id);
    if (!r) return {};
    // Built from the object upward: "Gun", then "Arm/Gun", then "Robot/Arm/Gun". Names need not be
    // unique, so findByPath() on the result may give a different object.
    std::string path = r->name;
    for (uint32_t p = r->parent; p != ObjectRecord::kNoParent; p = objects_[p].parent)
        path = objects_[p].name + "/" + path;
    return path;
}

// Skips inactive objects, unlike findByPath(). Among equal names the lowest slot wins.
host::Id World::findByName(std::string_view name) const {
    for (uint32_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].alive && objects_[i].activeInHierarchy && objects_[i].name == name)
            return {i, objects_[i].generation};
    return {};
}

void World::setActive(host::Id id, bool active) {
    ObjectRecord* r = record(id);
    if (!r || r->activeSelf == active) return;
    // The object's own switch is kept apart from the derived state, so a child switched off by
    // itself stays off when its parent is switched on again.
    r->activeSelf = active;
    bool parentActive = r->parent == ObjectRecord::kNoParent || objects_[r->parent].activeInHierarchy;
    updateActiveInHierarchy(id.index, parentActive);
}

void World::updateActiveInHierarchy(uint32_t slot, bool parentActive) {
    ObjectRecord& r = objects_[slot];
    bool now = parentActive && r.activeSelf;
    // Systems hear only of objects whose derived state flips, parent before child. objectActive_
    // has to change along with the record, because the hook loops read only that copy.
    if (now != r.activeInHierarchy) {
        r.activeInHierarchy = now;
        objectActive_[slot] = now;
        host::Id id{slot, r.generation};
        for (System* s : systems_) s->activeChanged(id, now);
    }
    for (uint32_t c : r.children) updateActiveInHierarchy(c, now);
}

void World::setParent(host::Id child, host::Id parent, bool keepWorld) {
    ObjectRecord* c = record(child);
    if (!c) return;
    const ObjectRecord* p = parent.unset() ? nullptr : record(parent);
    if (!parent.unset() && !p) return;
    // Refuse a cycle: the new parent may not sit below the child.
    for (uint32_t s = parent.unset() ? ObjectRecord::kNoParent : parent.index; s != ObjectRecord::kNoParent;
         s = objects_[s].parent)
        if (s == child.index) {
            // The climb starts at the new parent itself, so making an object its own parent is
            // refused too.
            log_.error("cannot make '" + pathOf(parent) + "' the parent of its own ancestor '" + pathOf(child) + "'",
                       child);
            return;
        }
    // Read before relinking, because world values are derived through the parent links that change
    // below.
    host::Vec3 wp = worldPosition(child);
    host::Quat wr = worldRotation(child);
    host::Vec3 ws = worldScale(child);
    if (c->parent != ObjectRecord::kNoParent) {
        auto& siblings = objects_[c->parent].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child.index), siblings.end());
    }
    c->parent = parent.unset() ? ObjectRecord::kNoParent : parent.index;
    // Added at the end, so setting the same parent again moves the child behind its siblings.
    if (!parent.unset()) objects_[parent.index].children.push_back(child.index);
    // Without keepWorld the local values stay as they are, and the object takes its place relative
    // to the new parent.
    if (keepWorld) {
        host::Vec3 ps = parent.unset() ? host::Vec3::one() : worldScale(parent);
        // World scale 6 under a parent scale of 2 gives a local scale of 3. An axis on which the
        // parent's scale is 0 cannot be divided and takes the world value as it is.
        c->localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
        setWorldRotation(child, wr);
        setWorldPosition(child, wp);
    }
    bool parentActive = parent.unset() || objects_[parent.index].activeInHierarchy;
    updateActiveInHierarchy(child.index, parentActive);
    notifyTransform(child.index);
}

// --- transforms --------------------------------------------------------------------------------

host::Vec3 World::worldPosition(host::Id id) const {
    const ObjectRecord* r = record(id);
    if (!r) return {};
    host::Vec3 p = r->localPosition;
    // Each ancestor scales, then rotates, then moves the point. Local (1, 0, 0) under a parent
    // with scale 2, yaw 90 and position (10, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (10,
    // 0, -2).
    for (uint32_t s = r->parent; s != ObjectRecord::kNoParent; s = objects_[s].parent) {
        const ObjectRecord& q = objects_[s];
        p = q.localRotation * host::Vec3{p.x * q.localScale.x, p.y * q.localScale.y, p.z * q.localScale.z} +
            q.localPosition;
    }
    return p;
}

host::Quat World::worldRotation(host::Id id) const {
    const ObjectRecord* r = record(id);
    if (!r) return {};
    host::Quat q = r->localRotation;
    // The parent goes on the left, so the object's own rotation applies first and the root's last.
    for (uint32_t s = r->parent; s != ObjectRecord::kNoParent; s = objects_[s].parent) q = objects_[s].localRotation * q;
    return q;
}

host::Vec3 World::worldScale(host::Id id) const {
    const ObjectRecord* r = record(id);
    if (!r) return host::Vec3::one();
    host::Vec3 s = r->localScale;
    // Scales multiply axis by axis and the rotations in between are not considered, so under a
    // rotated chain with uneven scales this is an approximation.
    for (uint32_t p = r->parent; p != ObjectRecord::kNoParent; p = objects_[p].parent) {
        const host::Vec3& ps = objects_[p].localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void World::setWorldPosition(host::Id id, host::Vec3 p) {
    ObjectRecord* r = record(id);
    if (!r) return;
    if (r->parent == ObjectRecord::kNoParent) {
        r->localPosition = p;
    } else {
        host::Id pid = idOfSlot(r->parent);
        // Undoes worldPosition() in reverse order: the parent's position, its rotation, then its
        // scale. With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local (14 -
        // 10) / 2 = 2. An axis with scale 0 is left undivided.
        host::Vec3 local = worldRotation(pid).inverse() * (p - worldPosition(pid));
        host::Vec3 s = worldScale(pid);
        r->localPosition = {s.x != 0 ? local.x / s.x : local.x, s.y != 0 ? local.y / s.y : local.y,
                            s.z != 0 ? local.z / s.z : local.z};
    }
    notifyTransform(id.index);
}

void World::setWorldRotation(host::Id id, host::Quat q) {
    ObjectRecord* r = record(id);
    if (!r) return;
    // Stored rotations are kept at unit length, here and in the other rotation setters.
    q = q.normalized();
    r->localRotation = r->parent == ObjectRecord::kNoParent ? q : (worldRotation(idOfSlot(r->parent)).inverse() * q).normalized();
    notifyTransform(id.index);
}

void World::setLocalPosition(host::Id id, host::Vec3 p) {
    if (ObjectRecord* r = record(id)) {
        // Nothing is stored for the children: their world values are computed on reading and
        // follow by themselves. The systems still have to be told.
        r->localPosition = p;
        notifyTransform(id.index);
    }
}

void World::setLocalRotation(host::Id id, host::Quat q) {
    if (ObjectRecord* r = record(id)) {
        r->localRotation = q.normalized();
        notifyTransform(id.index);
    }
}

void World::setLocalScale(host::Id id, host::Vec3 s) {
    if (ObjectRecord* r = record(id)) {
        r->localScale = s;
        notifyTransform(id.index);
    }
}

// Repeats the arithmetic of the two world setters rather than calling them, because both notify.
// The children move along, and systems are not told of that either.
void World::setWorldPoseQuietly(host::Id id, host::Vec3 p, host::Quat q) {
    ObjectRecord* r = record(id);
    if (!r) return;
    if (r->parent == ObjectRecord::kNoParent) {
        r->localPosition = p;
        r->localRotation = q.normalized();
        return;
    }
    host::Id pid = idOfSlot(r->parent);
    host::Quat pr = worldRotation(pid);
    host::Vec3 local = pr.inverse() * (p - worldPosition(pid));
    host::Vec3 s = worldScale(pid);
    r->localPosition = {s.x != 0 ? local.x / s.x : local.x, s.y != 0 ? local.y / s.y : local.y,
                        s.z != 0 ? local.z / s.z : local.z};
    r->localRotation = (pr.inverse() * q).normalized();
}

void World::notifyTransform(uint32_t slot) {
    if (systems_.empty()) return;
    const ObjectRecord& r = objects_[slot];
    host::Id id{slot, r.generation};
    // One watcher is enough for all systems to be told, so a system may hear of an object it never
    // watched itself.
    if (r.transformWatchers > 0) {
        for (System* s : systems_) s->transformChanged(id);
    } else {
        for (System* s : everyTransform_) s->transformChanged(id);
    }
    // The descent does not depend on this object's watchers, since a child may be watched when its
    // parent is not.
    for (uint32_t c : r.children) notifyTransform(c);
}

// The count belongs to the record and starts again at zero when the slot is reused. An unwatch too
// many is ignored.
void World::watchTransform(host::Id object, bool watch) {
    ObjectRecord* r = record(object);
    if (!r) return;
    if (watch)
        ++r->transformWatchers;
    else if (r->transformWatchers > 0)
        --r->transformWatchers;
}

// watchesEveryTransform() is asked only here, so a later change of the answer has no effect. Do
// not add or remove systems from within a notification: those loops iterate over these vectors
// directly.
void World::addSystem(System* s) {
    systems_.push_back(s);
    if (s->watchesEveryTransform()) everyTransform_.push_back(s);
}

// --- components --------------------------------------------------------------------------------

host::Component* World::attach(host::Id object, host::Component* owned, uint32_t hooks, bool runsInEditMode,
                               bool runCreated) {
    // Ownership is taken before the checks, so a component meant for a stale object is freed on
    // return. After a null result the caller must not touch the pointer it passed.
    std::unique_ptr<host::Component> holder(owned);
    ObjectRecord* r = record(object);
    if (!r || !owned) return nullptr;
    uint32_t slot;
    if (!freeComponents_.empty()) {
        slot = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        slot = static_cast<uint32_t>(components_.size());
        components_.emplace_back();
    }
    ComponentRecord& cr = components_[slot];
    uint32_t gen = cr.generation + 1;
    cr = ComponentRecord{};
    cr.generation = gen;
    cr.alive = true;
    cr.hooks = hooks;
    cr.runsInEditMode = runsInEditMode;
    cr.object = object.index;
    cr.component = std::move(holder);
    host::ComponentAccess::bind(*owned, {slot, gen}, object);
    r->components.push_back(owned);

    // Queued even without an onFirstFrame hook, because runFirstFrames() also marks the first
    // frame as done.
    onFirstFramePending_.push_back(slot);
    HookEntry entry{owned, slot, object.index};
    if (hooks & host::kHookFrame) onFrame_.push_back(entry);
    if (hooks & host::kHookLateFrame) onLateFrame_.push_back(entry);
    if (hooks & host::kHookPhysicsStep) onPhysicsStep_.push_back(entry);
    if (hooks & host::kHookTriggerEntered) onTriggerEntered_.push_back(entry);
    // Comes last because onCreated() may attach more components and move the tables, which would
    // leave cr and r dangling.
    if (runCreated) this->runCreated(owned);
    return owned;
}

void World::runCreated(host::Component* c) {
    ComponentRecord& cr = components_[c->id().index];
    if (!cr.alive || cr.created) return;
    // Set before the call, so a nested runCreated() does nothing, and set without the hook too,
    // because runFirstFrames() waits for it.
    cr.created = true;
    if (cr.hooks & host::kHookCreated) c->onCreated();
}

host::Component* World::component(host::Id id) const {
    if (id.generation == 0 || id.index >= components_.size()) return nullptr;
    const ComponentRecord& cr = components_[id.index];
    return cr.alive && cr.generation == id.generation ? cr.component.get() : nullptr;
}

const ComponentRecord* World::componentRecord(host::Id id) const {
    return component(id) ? &components_[id.index] : nullptr;
}

std::span<host::Component* const> World::componentsOf(host::Id object) const {
    const ObjectRecord* r = record(object);
    if (!r) return {};
    // This is a view of the live list: attaching to the same object may invalidate it.
    return {r->components.data(), r->components.size()};
}

void World::setEnabled(host::Component* c, bool enabled) {
    if (!component(c->id()) || c->enabled() == enabled) return;
    host::ComponentAccess::setEnabledFlag(*c, enabled);
    for (System* s : systems_) s->enabledChanged(c, enabled);
}

bool World::activeAndEnabled(const host::Component* c) const {
    const ComponentRecord* cr = componentRecord(c->id());
    return cr && c->enabled() && objects_[cr->object].activeInHierarchy;
}

host::Id World::ownerOf(const host::Component* c) const {
    const ComponentRecord* cr = componentRecord(c->id());
    return cr ? idOfSlot(cr->object) : host::Id{};
}

// --- hooks -------------------------------------------------------------------------------------

std::vector<World::HookEntry>* World::hookList(host::Hook h) {
    switch (h) {
    case host::kHookFrame: return &onFrame_;
    case host::kHookLateFrame: return &onLateFrame_;
    case host::kHookPhysicsStep: return &onPhysicsStep_;
    case host::kHookTriggerEntered: return &onTriggerEntered_;
    default: return nullptr;
    }
}

size_t World::hookListSize(host::Hook h) const {
    // This list holds bare slots, not HookEntry, so hookList() cannot return it.
    if (h == host::kHookFirstFrame) return onFirstFramePending_.size();
    auto* list = const_cast<World*>(this)->hookList(h);
    return list ? list->size() : 0;
}

void World::runFirstFrames() {
    // A component gets onFirstFrame just before its first active frame; one that is inactive now
    // stays pending. Components added by these hooks wait for the next frame.
    size_t n = onFirstFramePending_.size();
    // Entries that stay are packed to the front during the loop. From [5, 6, 7] with only 6 not
    // ready and a hook adding 9, the list is [6, 6, 7, 9] with kept = 1; the move and resize below
    // make it [6, 9].
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t slot = onFirstFramePending_[i];
        ComponentRecord& cr = components_[slot];
        if (!cr.alive) continue;
        host::Component* c = cr.component.get();
        if (host::ComponentAccess::firstFrameDone(*c)) continue;
        // The created test holds back components whose onCreated() the loader has deferred.
        bool ready = cr.created && c->enabled() && objects_[cr.object].activeInHierarchy &&
                     (!editMode_ || cr.runsInEditMode);
        if (!ready) {
            onFirstFramePending_[kept++] = slot;
            continue;
        }
        host::ComponentAccess::markFirstFrameDone(*c);
        if (cr.hooks & host::kHookFirstFrame) c->onFirstFrame();
    }
    // Keep what was added during the loop behind what stayed pending.
    std::move(onFirstFramePending_.begin() + static_cast<std::ptrdiff_t>(n), onFirstFramePending_.end(),
              onFirstFramePending_.begin() + static_cast<std::ptrdiff_t>(kept));
    onFirstFramePending_.resize(kept + (onFirstFramePending_.size() - n));
}

template <void (host::Component::*Hook)()> void World::runHookLoop(std::vector<HookEntry>& list) {
    // Index loop with the length fixed at the start: a hook may add components (they join next
    // frame) and the vector may reallocate. Components die only in flushDestroyed() and clear(),
    // which compact the lists, so every entry here is alive.
    const size_t n = list.size();
    // Testing the mode once keeps components_ out of the normal loop, which then reads only the
    // packed entries and objectActive_.
    if (!editMode_) {
        for (size_t i = 0; i < n; ++i) {
            // Copied, because the hook may grow the list and move its entries. The activity test
            // is made afresh for each entry, so an object switched off by an earlier hook is
            // skipped in the same pass.
            const HookEntry e = list[i];
            if (!host::ComponentAccess::ready(*e.component) || !objectActive_[e.object]) continue;
            (e.component->*Hook)();
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const HookEntry e = list[i];
        if (!host::ComponentAccess::ready(*e.component) || !objectActive_[e.object]) continue;
        if (!components_[e.slot].runsInEditMode) continue;
        (e.component->*Hook)();
    }
}

void World::runPhysicsStep() {
    if (!editMode_) runHookLoop<&host::Component::onPhysicsStep>(onPhysicsStep_);
}
void World::runFrame() { runHookLoop<&host::Component::onFrame>(onFrame_); }
void World::runLateFrame() {
    if (!editMode_) runHookLoop<&host::Component::onLateFrame>(onLateFrame_);
}

void World::dispatchTriggerEntered(host::Id a, host::Id b) {
    auto deliver = [this](host::Id self, host::Id other) {
        // Looked up for each side when its turn comes: if a handler on a deactivates b, b hears
        // nothing. An inactive a does not keep b from being told.
        ObjectRecord* r = record(self);
        if (!r || !r->activeInHierarchy) return;
        // Copy: a handler may add components to its own object.
        std::vector<host::Component*> comps = r->components;
        for (host::Component* c : comps) {
            const ComponentRecord* cr = componentRecord(c->id());
            // Read just before each call, so a handler that disables a later component of the same
            // object keeps the event from it.
            if (!cr || !(cr->hooks & host::kHookTriggerEntered) || !c->enabled() || !cr->created) continue;
            c->onTriggerEntered(host::Object(other));
        }
    };
    deliver(a, b);
    deliver(b, a);
}

// Has to run before a freed component slot is handed out again: the test looks only at the slot,
// so an old entry would pass as alive with its old pointer. Removal keeps the order, so hooks
// still run in the order added.
void World::compactHookLists() {
    if (!hookListsDirty_) return;
    auto dead = [this](uint32_t slot) { return !components_[slot].alive; };
    onFirstFramePending_.erase(std::remove_if(onFirstFramePending_.begin(), onFirstFramePending_.end(), dead),
                               onFirstFramePending_.end());
    auto deadEntry = [this](const HookEntry& e) { return !components_[e.slot].alive; };
    for (auto* list : {&onFrame_, &onLateFrame_, &onPhysicsStep_, &onTriggerEntered_})
        list->erase(std::remove_if(list->begin(), list->end(), deadEntry), list->end());
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](const Sequence& s) { return !s.handle; }),
                     sequences_.end());
    hookListsDirty_ = false;
}

// --- sequences ---------------------------------------------------------------------------------

void World::startSequence(host::TimedSequence seq, host::Id owner) {
    if (!seq.valid()) return;
    if (!record(owner)) return;  // a sequence of a destroyed object never runs
    // After release() the handle is this world's to destroy.
    Sequence s{seq.release(), owner, now_, frame_};
    // Stepped as a local copy, since the body may start further sequences and move sequences_. One
    // that finishes before its first wait is never stored.
    step(s);
    if (s.handle) {
        sequences_.push_back(s);
        // Looked up again, because the body may have created objects and moved the table.
        if (ObjectRecord* r = record(owner)) r->ranSequences = true;
    }
}

void World::step(Sequence& s) {
    // A suspension that sets no wait then counts as a wait of zero.
    s.handle.promise().pendingWait = 0;
    s.handle.resume();
    if (s.handle.done()) {
        s.handle.destroy();
        s.handle = {};
        return;
    }
    // Measured from the current frame, not from the previous wake time: a sequence due at 10.0 but
    // resumed at 10.02 with a wait of 0.5 wakes at 10.52.
    s.wakeAt = now_ + static_cast<double>(s.handle.promise().pendingWait);
    s.steppedInFrame = frame_;
}

void World::resumeSequences() {
    const double now = now_;
    // Sequences started while resuming others run to their first wait at once and are only
    // considered for resumption from the next frame on.
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!sequences_[i].handle) continue;
        // A wait ending at 5.0 is over at 4.9999995, because adding the slack gives 5.0000005.
        if (now + kWaitSlack < sequences_[i].wakeAt) continue;
        // A wait of zero still lets a frame pass.
        if (sequences_[i].steppedInFrame == frame_) continue;
        // Worked on as a copy and written back by index, since a resumed body may start sequences
        // and reallocate the vector.
        Sequence s = sequences_[i];
        const ObjectRecord* owner = record(s.owner);
        if (!owner) {
            s.handle.destroy();
            sequences_[i].handle = {};
            continue;
        }
        step(s);
        sequences_[i] = s;
        if (!s.handle) hookListsDirty_ = true;
    }
    // Finished entries are removed only after the loop, so i and n stay valid while it runs.
    if (hookListsDirty_) compactHookLists();
}

void World::setLayer(host::Id object, int layer) {
    ObjectRecord* r = record(object);
    if (!r || r->layer == layer) return;
    // Applies to this object alone; children keep their own layer.
    r->layer = layer;
    for (System* s : systems_) s->layerChanged(object);
}

void World::removeSystem(System* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
    everyTransform_.erase(std::remove(everyTransform_.begin(), everyTransform_.end(), s), everyTransform_.end());
}

} // namespace engine
