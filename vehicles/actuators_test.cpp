// The excavator's joint actuators on a headless engine: each part turned by its buttons to the
// ends of its travel, the borders of every interval in the precision the machine was tuned in,
// both buttons at once, and the body's read-outs in the scene editor.
#include "vehicles/actuators.h"

#include <cmath>
#include <limits>

#include "app/game_test.h"
#include "engine/scene/registry.h"

namespace vehicles {
namespace {

using namespace app::testing;


float part(host::Vec3 v, Axis a) {
    return a == Axis::X ? v.x : a == Axis::Y ? v.y : v.z;
}
host::Vec3 along(Axis a, float deg) {
    return a == Axis::X   ? host::Vec3(deg, 0, 0)
           : a == Axis::Y ? host::Vec3(0, deg, 0)
                          : host::Vec3(0, 0, deg);
}

// The float just above or below a value.
float up(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}
float down(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}

struct BorderCase {
    Joint joint;
    bool sol; // the sol interval, else the sag interval
    float angle;
    bool inside;
};

TEST(ActuatorBorders, EachBoundKeepsItsOwnPrecision) {
    const BorderCase cases[] = {
        // the double bounds: the float nearest the constant falls on one side of it for good
        {Joint::govdedonus, true, 0.2f, true}, // 0.2f is just above 0.2
        {Joint::govdedonus, true, down(0.2f), false},
        {Joint::govdedonus, false, 0.8f, true},   // 0.8f is just above 0.8
        {Joint::govdedonus, false, 169.9f, true}, // 169.9f is just below 169.9
        {Joint::govdedonus, false, up(169.9f), false},
        {Joint::kolilk, true, 358.7f, false}, // 358.7f is just above 358.7
        {Joint::kolilk, true, down(358.7f), true},
        {Joint::kolorta, true, 1.6f, true},    // 1.6f is just above 1.6
        {Joint::kepceagiz, true, 2.1f, false}, // 2.1f is just below 2.1
        {Joint::kepceagiz, true, up(2.1f), true},
        {Joint::kepceagiz, false, 1.3f, false}, // 1.3f is just below 1.3
        {Joint::kepceagiz, false, up(1.3f), true},
        // the float bounds are open at exactly their value
        {Joint::govdedonus, true, 168, false},
        {Joint::govdedonus, true, down(168), true},
        {Joint::kolilk, true, 259, false},
        {Joint::kolilk, true, up(259), true},
        {Joint::kolilk, false, 257, false},
        {Joint::kolilk, false, 358, false},
        {Joint::kolilk, false, down(358), true},
        {Joint::kolorta, true, 120, false},
        {Joint::kolorta, false, 1, false},
        {Joint::kolorta, false, up(1), true},
        {Joint::kolorta, false, 117, false},
        {Joint::kepceagiz, true, 180, false},
        {Joint::kepceagiz, false, 177, false},
        {Joint::kepcekolfront, true, 295, false},
        {Joint::kepcekolfront, true, 358, false},
        {Joint::kepcekolfront, false, 298, false},
        {Joint::kepcekolfront, false, 359.5f, false},
        {Joint::kepcekolfront, false, down(359.5f), true},
        {Joint::frontkepce, true, 2, false},
        {Joint::frontkepce, true, 140, false},
        {Joint::frontkepce, false, 3, false},
        {Joint::frontkepce, false, 141.5f, false},
        {Joint::frontkepce, false, down(141.5f), true},
        // an angle that went below 0 reads back just under 360: outside the low intervals
        {Joint::govdedonus, true, 359.9f, false},
        {Joint::frontkepce, true, 359.9f, false},
    };
    for (const BorderCase& c : cases) {
        const JointTable& t = kJoints[size_t(c.joint)];
        const Interval& i = c.sol ? t.sol : t.sag;
        EXPECT_EQ(i.containsStrictly(c.angle), c.inside)
            << t.name << (c.sol ? " sol " : " sag ") << "at " << c.angle;
    }
}

struct ActuatorTest : GameTest {
    float tested(const JointActuator* a) {
        return part(a->transform().localEulerAngles(), a->table().tested);
    }
};

// Starting angle inside both intervals, and the two ends each button drives toward.
struct Travel {
    Joint joint;
    float start;
    float solEnd;
    float sagEnd;
};
constexpr Travel kTravel[] = {
    {Joint::govdedonus, 84, 168, 0.8f},    {Joint::kolilk, 300, 259, 358},
    {Joint::kolorta, 60, 1.6f, 117},       {Joint::kepceagiz, 90, 2.1f, 177},
    {Joint::kepcekolfront, 320, 358, 298}, {Joint::frontkepce, 70, 140, 3},
};

JointActuator* addActuator(host::Object o, Joint j) {
    switch (j) {
    case Joint::govdedonus:
        return o.add<govdedonus>();
    case Joint::kolilk:
        return o.add<kolilk>();
    case Joint::kolorta:
        return o.add<kolorta>();
    case Joint::kepceagiz:
        return o.add<kepceagiz>();
    case Joint::kepcekolfront:
        return o.add<kepcekolfront>();
    case Joint::frontkepce:
        return o.add<frontkepce>();
    case Joint::count:
        break;
    }
    return nullptr;
}

TEST_F(ActuatorTest, EachButtonDrivesItsPartToTheEndOfItsTravelAndNoFurther) {
    const float dt = 1.0f / 60;
    for (const Travel& tr : kTravel) {
        for (bool sol : {true, false}) {
            const JointTable& t = kJoints[size_t(tr.joint)];
            host::Object o = make(t.name, along(t.tested, tr.start));
            JointActuator* a = addActuator(o, tr.joint);
            if (sol)
                a->soladon();
            else
                a->sagadon();
            // Long enough to cross the whole travel at the part's speed, and a second more.
            frames(int(360 / a->rotspeed / dt));
            const float end = sol ? tr.solEnd : tr.sagEnd;
            const float step = a->rotspeed * dt;
            const float at = tested(a);
            const bool raising = end > tr.start;
            SCOPED_TRACE(std::string(t.name) + (sol ? " sol" : " sag"));
            // Past the end by less than one step: the limit is tested before the turn.
            if (raising) {
                EXPECT_GE(at, end - 1e-3f);
                EXPECT_LT(at, end + step + 1e-3f);
            } else {
                EXPECT_LE(at, end + 1e-3f);
                EXPECT_GT(at, end - step - 1e-3f);
            }
            // The read-outs show the angle of the frame's start, and the part stays stopped.
            frames(30);
            EXPECT_NEAR(tested(a), at, 1e-3f);
            EXPECT_NEAR(part({a->eulerAngX, a->eulerAngY, a->eulerAngZ}, t.tested), at, 1e-3f);
            // Let go: the other button brings it back.
            if (sol) {
                a->soldurdur();
                a->sagadon();
            } else {
                a->sagdurdur();
                a->soladon();
            }
            frames(10);
            EXPECT_NEAR(std::fabs(tested(a) - at), 10 * step, 1e-2f);
            host::scene::destroy(o);
            frames(1);
        }
    }
}

TEST_F(ActuatorTest, BothButtonsHeldCancelInsideBothIntervalsAndOnlyOneActsInsideOne) {
    host::Object mid = make("mid", {0, 84, 0});
    JointActuator* a = mid.add<govdedonus>();
    a->soladon();
    a->sagadon();
    frames(60);
    EXPECT_NEAR(mid.transform().localEulerAngles().y, 84, 1e-3f);

    // 169.5 is past the sol interval's end but inside the sag interval: only sag turns it, and
    // once it is back inside both, the two cancel again.
    host::Object high = make("high", {0, 169.5f, 0});
    JointActuator* b = high.add<govdedonus>();
    b->soladon();
    b->sagadon();
    frames(3);
    EXPECT_NEAR(high.transform().localEulerAngles().y, 169.5f - 3 * 15.0f / 60, 1e-3f);
}

TEST_F(ActuatorTest, APartOutsideBothIntervalsNeverMoves) {
    // From 0.81 a step of 0.75 carries the body to 0.06, below both intervals, where it stays.
    host::Object body = make("body", {0, 0.81f, 0});
    JointActuator* a = body.add<govdedonus>();
    a->sagadon();
    frames(1, 0.05f);
    EXPECT_NEAR(body.transform().localEulerAngles().y, 0.06f, 1e-3f);
    a->soladon();
    frames(20, 0.05f);
    EXPECT_NEAR(body.transform().localEulerAngles().y, 0.06f, 1e-3f);

    host::Object bucket = make("bucket", {0, 0, 200});
    JointActuator* k = bucket.add<kepceagiz>();
    k->soladon();
    k->sagadon();
    frames(20);
    EXPECT_NEAR(bucket.transform().localEulerAngles().z, 200, 1e-3f);
}

TEST_F(ActuatorTest, LimitsHoldInThePartsOwnFrameHoweverItsParentIsPosed) {
    host::Object base = make("base", {0, 130, 0});
    host::Object arm = make("arm", {0, 0, 300}, base);
    JointActuator* a = arm.add<kolilk>();
    a->soladon();
    frames(400);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 259, 0.26f);
    EXPECT_NEAR(base.transform().localEulerAngles().y, 130, 1e-3f);
}

// The game while its scene is edited.
GameOptions editing() {
    GameOptions o;
    o.editMode = true;
    return o;
}

struct ActuatorEditMode : GameTest {
    ActuatorEditMode() : GameTest(editing()) {}
};

TEST_F(ActuatorEditMode, OnlyTheBodyRefreshesItsReadOutsWhileEdited) {
    host::Object body = host::scene::create("body");
    body.transform().setLocalEulerAngles({0, 42, 0});
    host::Object arm = host::scene::create("arm");
    arm.transform().setLocalEulerAngles({0, 0, 300});
    auto* g = body.add<govdedonus>();
    auto* k = arm.add<kolilk>();
    g->soladon();
    e().frame(1.0f / 60);
    EXPECT_NEAR(g->eulerAngY, 42, 1e-3f);
    EXPECT_EQ(k->eulerAngZ, 0);
}

TEST_F(ActuatorTest, GovdedonmeTurnsOneStepAboutItsLeftPerCall) {
    host::Object o = make("turner");
    auto* t = o.add<govdedonme>();
    e().frame(0.02f);
    t->govdedondur();
    EXPECT_NEAR(o.transform().localEulerAngles().x, 359.8f, 1e-3f);
    t->govdedondur();
    EXPECT_NEAR(o.transform().localEulerAngles().x, 359.6f, 1e-3f);
    e().frame(0.02f);
    EXPECT_NEAR(o.transform().localEulerAngles().x, 359.6f, 1e-3f);
}

using ActuatorRegistry = GameTest;

TEST_F(ActuatorRegistry, EveryClassOffersItsFieldsAndButtons) {
    for (const JointTable& t : kJoints) {
        const host::TypeInfo* info = e().registry().find(t.name);
        ASSERT_NE(info, nullptr) << t.name;
        for (const char* op : {"soladon", "soldurdur", "sagadon", "sagdurdur"})
            EXPECT_NE(info->operation(op), nullptr) << t.name << "." << op;
        EXPECT_EQ(info->field("eulerAngY")->access, host::Access::ReadOut);
        EXPECT_EQ(info->runsInEditMode, std::string(t.name) == "govdedonus") << t.name;
        std::unique_ptr<host::Component> fresh(info->create());
        const auto* a = static_cast<const JointActuator*>(fresh.get());
        EXPECT_EQ(a->rotspeed, t.rotspeed);
        EXPECT_EQ(a->rotspeed2, t.rotspeed);
    }
}

} // namespace
} // namespace vehicles
