// The frame loop and the world, driven the way the game drives them: a headless engine, a few
// objects, fixed deltas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "host/host.h"

namespace {

// One log shared by the Recorder objects, so entries of different objects stand in the order their
// hooks ran.
std::vector<std::string> g_events;

// Records every hook it receives as "<object>.<hook>".
class Recorder : public host::Component {
public:
    void onCreated() override { note("created"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onPhysicsStep() override { note("step"); }
    void onTriggerEntered(host::Object other) override { note("trigger:" + other.name()); }

private:
    void note(const std::string& what) { g_events.push_back(object().name() + "." + what); }
};

// Overrides only onFrame: it must sit in no other hook list.
class FrameOnly : public host::Component {
public:
    void onFrame() override { ++frames; }
    int frames = 0;
};

class StepCounter : public host::Component {
public:
    void onPhysicsStep() override { ++steps; }
    int steps = 0;
};

class EditModeMover : public host::Component {
public:
    static constexpr bool runsInEditMode = true;
    void onFrame() override { ++frames; }
    int frames = 0;
};

// Each test gets a fresh fixture and so its own headless engine. world is a reference into engine,
// so engine must stay declared above it.
struct EngineFixture : ::testing::Test {
    engine::Engine engine{engine::testing::quietOptions()};
    engine::World& world = engine.world();

    host::Object make(const std::string& name, host::Object parent = {}) {
        return host::Object(world.createObject(name, parent.id()));
    }
    void SetUp() override { g_events.clear(); }
};

TEST(HookMask, RecordsExactlyTheOverriddenHooks) {
    EXPECT_EQ(host::hooksOf<FrameOnly>(), host::kHookFrame);
    EXPECT_EQ(host::hooksOf<Recorder>(), host::kHookCreated | host::kHookFirstFrame | host::kHookFrame |
                                             host::kHookLateFrame | host::kHookPhysicsStep |
                                             host::kHookTriggerEntered);
    EXPECT_FALSE(host::runsInEditModeOf<FrameOnly>());
    EXPECT_TRUE(host::runsInEditModeOf<EditModeMover>());
}

TEST_F(EngineFixture, HooksRunInFrameOrderAndCreatedPrecedesEveryFirstFrame) {
    host::Object a = make("A"), b = make("B");
    // As the scene loader does: build everything, then run every onCreated.
    auto* ra = static_cast<Recorder*>(world.attach(a.id(), new Recorder, host::hooksOf<Recorder>(), false, false));
    // attach does not run onCreated itself, unlike add in the tests below; runCreated follows once
    // both components are in place.
    auto* rb = static_cast<Recorder*>(world.attach(b.id(), new Recorder, host::hooksOf<Recorder>(), false, false));
    world.runCreated(ra);
    world.runCreated(rb);

    // A delta of 0.02 s is exactly one fixed step, so each object gets one "step" entry, after
    // onFirstFrame and before onFrame. A hook reaches both A and B before the next hook starts.
    engine.frame(0.02f);
    std::vector<std::string> expected = {"A.created", "B.created", "A.first", "B.first", "A.step",
                                         "B.step",    "A.frame",   "B.frame", "A.late",  "B.late"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(EngineFixture, FixedStepsPerFrameFollowTheAccumulatedTime) {
    struct Case {
        float dt;
        std::vector<int> stepsPerFrame;
    };
    // Time that does not fill a 0.02 s step is carried to the next frame. At 0.05 s the first
    // frame runs 2 steps and keeps 0.01; the second has 0.06, runs 3 and keeps nothing, so the
    // pattern repeats.
    const Case cases[] = {
        {0.01f, {0, 1, 0, 1, 0, 1}},
        {0.02f, {1, 1, 1, 1, 1, 1}},
        {0.05f, {2, 3, 2, 3, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts with no time left over from the previous delta. It
        // lives beside the fixture's engine, so the object is made in e.world() and not through
        // make().
        engine::Engine e(engine::testing::quietOptions());
        host::Object obj(e.world().createObject("Stepper"));
        auto* counter = obj.add<StepCounter>();
        std::vector<int> seen;
        for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            int before = counter->steps;
            e.frame(c.dt);
            seen.push_back(counter->steps - before);
            EXPECT_EQ(e.physicsStepsLastFrame(), seen.back());
        }
        EXPECT_EQ(seen, c.stepsPerFrame) << "frame delta " << c.dt;
    }
}

TEST_F(EngineFixture, LongFramesAreCappedSoStepsCannotRunAway) {
    host::Object obj = make("Stepper");
    auto* counter = obj.add<StepCounter>();
    engine.frame(5.0f);  // a five-second stall
    EXPECT_FLOAT_EQ(host::time::delta(), 1.0f / 3.0f);
    // The frame cut to 1/3 s holds 16 whole steps of 0.02 s (0.32 s), with about 0.013 s left.
    // Uncapped, 5 s would ask for 250.
    EXPECT_EQ(counter->steps, 16);
}

TEST_F(EngineFixture, DisabledComponentsAndInactiveObjectsGetNoHooksUntilTheyAreBoth) {
    host::Object off = make("Off");
    host::Object parent = make("Parent");
    host::Object child = make("Child", parent);
    auto* disabled = off.add<Recorder>();
    disabled->setEnabled(false);
    child.add<Recorder>();
    parent.setActive(false);
    g_events.clear();  // onCreated runs at once, whatever the flags

    engine.run(3, 0.02f);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(g_events.empty()) << g_events.front();
    // The parent's flag reaches the child through the hierarchy while the child's own flag stays
    // true, which is why reactivating the parent alone is enough below.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.setActive(true);
    disabled->setEnabled(true);
    // onFirstFrame was held back, not lost: it comes in the first frame in which the component is
    // enabled and its object active, ahead of that frame's step.
    engine.frame(0.02f);
    std::vector<std::string> expected = {"Off.first",   "Child.first", "Off.step", "Child.step",
                                         "Off.frame",   "Child.frame", "Off.late", "Child.late"};
    EXPECT_EQ(g_events, expected);

    // onFirstFrame comes once only, however often the object goes off and on.
    parent.setActive(false);
    engine.frame(0.02f);
    parent.setActive(true);
    g_events.clear();
    engine.frame(0.02f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Child.first"), 0);
}

TEST_F(EngineFixture, OnlyComponentsThatOverrideAHookSitInItsList) {
    for (int i = 0; i < 10; ++i) make("plain" + std::to_string(i)).add<StepCounter>();
    auto* f = make("frame").add<FrameOnly>();
    EXPECT_EQ(world.hookListSize(host::kHookFrame), 1u);
    EXPECT_EQ(world.hookListSize(host::kHookPhysicsStep), 10u);
    EXPECT_EQ(world.hookListSize(host::kHookLateFrame), 0u);
    engine.run(4, 1.0f / 60);
    EXPECT_EQ(f->frames, 4);
}

// Waits 5 s, acts, waits 1 s, acts; records the frame numbers it acted at.
class TwoWaits : public host::Component {
public:
    // run() is a coroutine: each co_await suspends it and gives control back to the frame loop,
    // and a later frame resumes it after the wait. A sequence started here ends when the object is
    // destroyed.
    void onFirstFrame() override { start(run()); }
    host::TimedSequence run() {
        startedAt = host::time::frameCount();
        co_await host::wait(5);
        actedAt.push_back(host::time::frameCount());
        co_await host::wait(1);
        actedAt.push_back(host::time::frameCount());
    }
    int64_t startedAt = 0;
    std::vector<int64_t> actedAt;
};

TEST_F(EngineFixture, ASequenceActsAtTheFramesItsWaitsEnd) {
    auto* s = make("Timer").add<TwoWaits>();
    engine.run(400, 1.0f / 60);
    ASSERT_EQ(s->startedAt, 1);
    // Started at frame 1 (t = 1/60); 5 s later is frame 301, then 1 s later frame 361.
    EXPECT_EQ(s->actedAt, (std::vector<int64_t>{301, 361}));
    EXPECT_EQ(world.sequenceCount(), 0u);
}

TEST_F(EngineFixture, ASequenceEndsWithItsObject) {
    host::Object o = make("Timer");
    auto* s = o.add<TwoWaits>();
    // 100 frames are about 1.7 s, so the first 5 s wait is still pending when the object is
    // destroyed.
    engine.run(100, 1.0f / 60);
    EXPECT_EQ(world.sequenceCount(), 1u);
    host::scene::destroy(o);
    EXPECT_FALSE(o.empty()) << "destruction lands after the frame";
    // Long enough to pass frame 301, where the wait would have ended: resuming then would touch a
    // component that no longer exists.
    engine.run(400, 1.0f / 60);
    EXPECT_TRUE(o.empty());
    EXPECT_EQ(world.sequenceCount(), 0u);
    (void)s;  // gone with its object; it never acted
}

class ZeroWait : public host::Component {
public:
    void onFirstFrame() override { start(run()); }
    host::TimedSequence run() {
        frames.push_back(host::time::frameCount());
        co_await host::wait(0);
        frames.push_back(host::time::frameCount());
    }
    std::vector<int64_t> frames;
};

// Started in frame 1, the sequence resumes in frame 2 and not within the same frame, so a loop
// around wait(0) cannot hold up the frame.
TEST_F(EngineFixture, AZeroWaitStillLetsAFramePass) {
    auto* z = make("Z").add<ZeroWait>();
    engine.run(3, 1.0f / 60);
    EXPECT_EQ(z->frames, (std::vector<int64_t>{1, 2}));
}

// Destroys another object from its frame hook; the other must still get this frame's hooks.
class Destroyer : public host::Component {
public:
    host::Object victim;
    // The request is made on every frame, so a second frame would call destroy with an empty
    // handle. The test below runs just one.
    void onFrame() override { host::scene::destroy(victim); }
};

TEST_F(EngineFixture, DestructionLandsAfterTheFrameAndLeavesHandlesEmpty) {
    host::Object killer = make("Killer");
    host::Object victim = make("Victim");
    host::Object victimChild = make("VictimChild", victim);
    killer.add<Destroyer>()->victim = victim;
    victim.add<Recorder>();
    host::Transform t = victimChild.transform();
    g_events.clear();

    engine.frame(0.02f);
    // Killer was created first, so its request is already made when Victim's turn comes, yet
    // Victim still gets onLateFrame.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "Victim.late"), g_events.end());
    EXPECT_TRUE(victim.empty());
    EXPECT_TRUE(victimChild.empty());
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(victim.name(), "");

    // A call through the stale handle logs one error and does nothing.
    engine.log().clear();
    victim.setActive(true);
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 1);

    // A new object in the freed slot is not reachable through the old handle.
    host::Object fresh = make("Fresh");
    // The slot's index alone could not tell the two objects apart, so a handle must also carry
    // something that changes when a slot is reused.
    EXPECT_TRUE(victim.empty());
    EXPECT_FALSE(fresh.empty());
}

TEST_F(EngineFixture, EditModeRunsOnlyMarkedComponents) {
    world.setEditMode(true);
    auto* marked = make("Marked").add<EditModeMover>();
    auto* plain = make("Plain").add<FrameOnly>();
    engine.run(3, 0.02f);
    EXPECT_EQ(marked->frames, 3);
    EXPECT_EQ(plain->frames, 0);
}

TEST_F(EngineFixture, TriggerContactsReachEveryComponentOfBothObjects) {
    host::Object a = make("A"), b = make("B");
    a.add<Recorder>();
    b.add<Recorder>();
    engine.frame(0.02f);
    g_events.clear();
    world.dispatchTriggerEntered(a.id(), b.id());
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.trigger:B", "B.trigger:A"}));
}

// --- transforms --------------------------------------------------------------------------------

bool near(host::Vec3 a, host::Vec3 b, float tol = 1e-3f) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

TEST_F(EngineFixture, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        host::Vec3 turn;
        host::Vec3 expected;
    };
    // Angles wrap by whole turns: -10 + 360 = 350 and 370 - 360 = 10. The last case sits just
    // under a full turn, where rounding could produce 360 itself.
    const Case cases[] = {
        {{0, -10, 0}, {0, 350, 0}},   {{0, 370, 0}, {0, 10, 0}},    {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -90}, {0, 0, 270}},   {{0, 720, 0}, {0, 0, 0}},     {{20, 30, 40}, {20, 30, 40}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
    };
    for (const Case& c : cases) {
        host::Transform t = make("T").transform();
        t.rotate(c.turn);
        host::Vec3 e = t.eulerAngles();
        EXPECT_TRUE(near(e, c.expected, 2e-3f))
            << "turn (" << c.turn.x << ", " << c.turn.y << ", " << c.turn.z << ") read (" << e.x << ", " << e.y
            << ", " << e.z << ")";
        // The tolerance above would accept 360 for 359.9999, so the half-open range is checked
        // separately.
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.f);
            EXPECT_LT(v, 360.f);
        }
    }
}

TEST_F(EngineFixture, AxisConventionsOfPitchAndYaw) {
    host::Transform t = make("T").transform();
    const float pitch = 30, yaw = 60;
    t.setEulerAngles({pitch, yaw, 0});
    float p = pitch * host::kDegToRad, y = yaw * host::kDegToRad;
    // Positive pitch tips forward down and positive yaw turns it from +z towards +x: 30 and 60
    // degrees give about (0.75, -0.5, 0.433).
    EXPECT_TRUE(near(t.forward(), {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)}));
    // A positive turn about an own axis raises that axis's local angle.
    t.setLocalEulerAngles({0, 0, 0});
    t.rotate({1, 0, 0}, 15);
    EXPECT_NEAR(t.localEulerAngles().x, 15, 1e-3);
}

TEST_F(EngineFixture, ChildrenFollowTheirParentAndTranslateInOwnOrWorldAxes) {
    host::Object parent = make("P"), child = make("C", parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 2});  // 2 m ahead of the parent
    // A yaw of 90 turns the parent's forward to world +x, so the local offset (0, 0, 2) becomes
    // (2, 0, 0) and lands at x = 12.
    EXPECT_TRUE(near(child.transform().position(), {12, 0, 0}));

    child.transform().translate({0, 0, 1});  // own forward is world +x
    EXPECT_TRUE(near(child.transform().position(), {13, 0, 0}));
    child.transform().translate({0, 0, 1}, host::Space::World);
    EXPECT_TRUE(near(child.transform().position(), {13, 0, 1}));

    // Re-parenting keeps the world pose.
    host::Vec3 before = child.transform().position();
    // An empty parent detaches the child, so findChild on the old parent no longer finds it.
    child.transform().setParent({});
    EXPECT_TRUE(near(child.transform().position(), before));
    EXPECT_EQ(parent.findChild("C"), host::Object{});
}

TEST_F(EngineFixture, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    host::Transform t = make("Cam").transform();
    t.setPosition({0, 4.588f, -9.659f});
    t.lookAt({0, 2, 0});
    // The offset (0, -2.588, 9.659) is about 10 long, a look 15 degrees downward. up().y is then
    // cos 15 = 0.966, and a right axis with no height means no roll.
    host::Vec3 expected = (host::Vec3{0, 2, 0} - t.position()).normalized();
    EXPECT_TRUE(near(t.forward(), expected));
    EXPECT_GT(t.up().y, 0.9f);
    EXPECT_NEAR(t.right().y, 0, 1e-4);
}

TEST_F(EngineFixture, ComponentsAreFoundOnTheirObjectAndChildrenByName) {
    host::Object root = make("Root");
    host::Object wheel = make("Wheel", root);
    auto* f = wheel.add<FrameOnly>();
    EXPECT_EQ(root.findChild("Wheel"), wheel);
    EXPECT_TRUE(root.findChild("wheel").empty()) << "names are case-sensitive";
    EXPECT_EQ(root.get<FrameOnly>(), nullptr);
    EXPECT_EQ(root.getInChildren<FrameOnly>(), f);
    host::Ref<FrameOnly> ref(f);
    EXPECT_EQ(ref.get(), f);
    host::scene::destroy(wheel);
    engine.frame(0.02f);
    // A Ref, like the object handles, turns empty once its component is destroyed, instead of
    // pointing at freed memory.
    EXPECT_TRUE(ref.empty());
}

} // namespace
