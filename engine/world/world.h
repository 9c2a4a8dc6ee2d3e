// The world: every scene object, its transform and its components, the hook lists, and the
// timed sequences. It knows nothing of files, devices or libraries; the engine drives it.
//
// Objects and components live in slot tables addressed by host::Id (index + generation), so a
// handle to something destroyed simply stops resolving. Destruction is requested during a frame
// and carried out by flushDestroyed() after the frame's hooks.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/component.h"
#include "host/sequence.h"
#include "host/types.h"
#include "engine/world/log.h"

namespace engine {

class World;

// Engine services that react to objects and steps (physics, rendering, audio …) implement the
// parts of this interface they need and register with World::addSystem.
class System {
public:
    virtual ~System() = default;
    // After the onPhysicsStep hooks of one fixed step.
    virtual void fixedStep(float dt) { (void)dt; }
    // After onLateFrame, once per frame (drawing, audio positions).
    virtual void endFrame(float dt) { (void)dt; }
    // An object's transform was set by code (not by a system's own write-back), or one of its
    // parents' was. A system that answers false to watchesEveryTransform() hears only of the
    // objects it asked for with World::watchTransform.
    virtual void transformChanged(host::Id object) { (void)object; }
    virtual bool watchesEveryTransform() const { return true; }
    // An object's layer was set by code to a new value.
    virtual void layerChanged(host::Id object) { (void)object; }
    // An object became active or inactive in the hierarchy.
    virtual void activeChanged(host::Id object, bool active) { (void)object; (void)active; }
    // A component is about to be destroyed (its object is going, or the scene unloads).
    virtual void componentDestroyed(host::Component* c) { (void)c; }
    // A component was enabled or disabled by code.
    virtual void enabledChanged(host::Component* c, bool enabled) { (void)c; (void)enabled; }
};

struct ObjectRecord {
    uint32_t generation = 0;
    bool alive = false;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyRequested = false;
    bool ranSequences = false;       // a sequence it owns may still be waiting
    int layer = 0;
    uint16_t transformWatchers = 0;  // systems that asked to hear of this object's moves
    std::string name;
    std::string tag = "Untagged";
    host::Vec3 localPosition;
    host::Quat localRotation;
    host::Vec3 localScale = host::Vec3::one();
    uint32_t parent = kNoParent;
    std::vector<uint32_t> children;
    std::vector<host::Component*> components;  // owned, in the order added

    static constexpr uint32_t kNoParent = 0xffffffffu;
};

struct ComponentRecord {
    uint32_t generation = 0;
    bool alive = false;
    bool created = false;       // onCreated has run
    uint32_t hooks = 0;
    bool runsInEditMode = false;
    uint32_t object = 0;        // slot of the owning object
    std::unique_ptr<host::Component> component;
};

class World {
public:
    explicit World(Log& log);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return log_; }

    // --- objects ---------------------------------------------------------------------------
    host::Id createObject(std::string_view name, host::Id parent = {});
    bool alive(host::Id object) const;
    ObjectRecord* record(host::Id object);  // nullptr for an empty or stale id
    const ObjectRecord* record(host::Id object) const;
    host::Id idOfSlot(uint32_t slot) const;
    // Marks the object and its subtree; they go in flushDestroyed().
    void requestDestroy(host::Id object);
    // Destroys every object at once (a scene unload). Their sequences end.
    void clear();
    // Carries out the requested destructions.
    void flushDestroyed();
    std::vector<host::Id> roots() const;
    size_t objectCount() const { return liveObjects_; }
    // "A/B/C": a root named A, its child B, its child C. Relative to `from` when given.
    host::Id findByPath(std::string_view path, host::Id from = {}) const;
    std::string pathOf(host::Id object) const;
    host::Id findByName(std::string_view name) const;

    void setActive(host::Id object, bool active);
    // Sets an object's layer (0..31, checked by the caller) and tells the systems.
    void setLayer(host::Id object, int layer);
    // A system's interest in one object's moves: each watch is undone by one unwatch.
    void watchTransform(host::Id object, bool watch);
    void setParent(host::Id child, host::Id parent, bool keepWorld);

    // --- transforms (world values derived through the parents) -------------------------------
    host::Vec3 worldPosition(host::Id object) const;
    host::Quat worldRotation(host::Id object) const;
    host::Vec3 worldScale(host::Id object) const;
    void setWorldPosition(host::Id object, host::Vec3 p);
    void setWorldRotation(host::Id object, host::Quat q);
    void setLocalPosition(host::Id object, host::Vec3 p);
    void setLocalRotation(host::Id object, host::Quat q);
    void setLocalScale(host::Id object, host::Vec3 s);
    // Writes a pose without telling the systems (a system's own write-back, e.g. physics).
    void setWorldPoseQuietly(host::Id object, host::Vec3 p, host::Quat q);

    // --- components --------------------------------------------------------------------------
    // Takes ownership. With runCreated the component's onCreated runs now; the scene loader
    // defers it until the whole scene is built and calls runCreated() itself.
    host::Component* attach(host::Id object, host::Component* owned, uint32_t hooks, bool runsInEditMode,
                            bool runCreated = true);
    void runCreated(host::Component* c);
    host::Component* component(host::Id id) const;
    std::span<host::Component* const> componentsOf(host::Id object) const;
    const ComponentRecord* componentRecord(host::Id id) const;
    void setEnabled(host::Component* c, bool enabled);
    bool activeAndEnabled(const host::Component* c) const;
    host::Id ownerOf(const host::Component* c) const;

    // --- the frame's hooks ---------------------------------------------------------------------
    // In edit mode only components whose type runs in edit mode get onFirstFrame and onFrame.
    void setEditMode(bool edit) { editMode_ = edit; }
    bool editMode() const { return editMode_; }
    void runFirstFrames();
    void runPhysicsStep();
    void runFrame();
    void runLateFrame();
    void dispatchTriggerEntered(host::Id a, host::Id b);  // on both objects
    size_t hookListSize(host::Hook h) const;

    // --- timed sequences -------------------------------------------------------------------
    // Starts a sequence owned by `owner` at game time `now`: it runs to its first wait.
    void startSequence(host::TimedSequence seq, host::Id owner);
    // Resumes every sequence whose wait is over at game time `now`.
    void resumeSequences();
    // Called once at the start of every frame with the game time of that frame.
    void beginFrame(double now) {
        now_ = now;
        ++frame_;
    }
    double now() const { return now_; }
    size_t sequenceCount() const { return sequences_.size(); }

    // --- systems ---------------------------------------------------------------------------
    void addSystem(System* s);
    void removeSystem(System* s);
    std::span<System* const> systems() const { return systems_; }

private:
    struct Sequence {
        host::TimedSequence::Handle handle;
        host::Id owner;
        double wakeAt;
        uint64_t steppedInFrame;
    };
    void step(Sequence& s);
    void destroyNow(uint32_t slot, bool parentGoing = false);
    void updateActiveInHierarchy(uint32_t slot, bool parentActive);
    void notifyTransform(uint32_t slot);
    void compactHookLists();
    // What a hook loop needs of one component, packed so that the loop walks memory in order.
    struct HookEntry {
        host::Component* component;
        uint32_t slot;    // in components_
        uint32_t object;  // slot of its object, for objectActive_
    };
    std::vector<HookEntry>* hookList(host::Hook h);
    template <void (host::Component::*Hook)()> void runHookLoop(std::vector<HookEntry>& list);

    Log& log_;
    std::vector<ObjectRecord> objects_;
    std::vector<uint32_t> freeObjects_;
    size_t liveObjects_ = 0;
    std::vector<ComponentRecord> components_;
    std::vector<uint32_t> freeComponents_;
    // Component slots per hook, in the order the components were added.
    std::vector<uint32_t> onFirstFramePending_;  // component slots
    std::vector<HookEntry> onFrame_, onLateFrame_, onPhysicsStep_, onTriggerEntered_;
    // activeInHierarchy by object slot, dense: the hook loops test it for every call.
    std::vector<uint8_t> objectActive_;
    bool hookListsDirty_ = false;
    std::vector<Sequence> sequences_;
    std::vector<System*> systems_;
    std::vector<System*> everyTransform_;  // the systems that hear of every object's moves
    std::vector<uint32_t> destroyQueue_;
    double now_ = 0;
    uint64_t frame_ = 0;
    bool editMode_ = false;
};

// The world that host:: calls reach (the running engine's); set by the engine.
World* currentWorld();
void setCurrentWorld(World* w);

} // namespace engine
