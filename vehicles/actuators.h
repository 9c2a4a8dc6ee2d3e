// The excavator's joint actuators. Each moving part of the machine (the body, the two segments of
// the digging arm, the bucket, the front loader's arm and bucket) carries one, worked by a pair of
// press-and-hold buttons: while the sol button is held the part turns one way about one of its own
// axes, while the sag button is held the other way, each only while the part's local angle lies
// inside that button's open interval, so the part stops at the ends of its travel.
//
// The six component types (one per row of kJoints) share this one design; they differ only in the
// row they read.
#pragma once

#include "host/host.h"

namespace vehicles {

// One bound of an interval. Some of the machine's limits were tuned as double constants and are
// compared in double, the others as float in float; at the border the two disagree (a float
// angle of 0.2f is above the double 0.2, a float 2.1f is below the double 2.1), and the parts
// stop exactly where they always have only if each bound keeps its own precision.
struct Bound {
    float narrow;
    double wide;
    bool isWide;
    static constexpr Bound f32(float v) { return {v, double(v), false}; }
    static constexpr Bound f64(double v) { return {float(v), v, true}; }
    bool below(float angle) const { return isWide ? wide < double(angle) : narrow < angle; }
    bool above(float angle) const { return isWide ? double(angle) < wide : angle < narrow; }
};

struct Interval {
    Bound low, high;
    bool containsStrictly(float angle) const { return low.below(angle) && high.above(angle); }
};

enum class Axis { X, Y, Z };

struct JointTable {
    const char* name;
    Axis tested;
    Interval sol;
    host::Vec3 solAxis;
    Interval sag;
    host::Vec3 sagAxis;
    float rotspeed;
};

enum class Joint { govdedonus, kolilk, kolorta, kepceagiz, kepcekolfront, frontkepce, count };

inline constexpr host::Vec3 kPlusX{1, 0, 0}, kMinusX{-1, 0, 0};
inline constexpr host::Vec3 kPlusY{0, 1, 0}, kMinusY{0, -1, 0};
inline constexpr host::Vec3 kPlusZ{0, 0, 1}, kMinusZ{0, 0, -1};

using B = Bound;
// clang-format off
inline constexpr JointTable kJoints[] = {
    // class           tested   sol interval                  sol axis  sag interval                   sag axis  speed
    // body: sol turns it toward 168, sag back toward 0.8
    {"govdedonus",    Axis::Y, {B::f64(0.2), B::f32(168)},   kPlusY,  {B::f64(0.8), B::f64(169.9)},  kMinusY, 15},
    // first arm segment: sol lowers toward 259, sag raises toward 358
    {"kolilk",        Axis::Z, {B::f32(259), B::f64(358.7)}, kMinusZ, {B::f32(257), B::f32(358)},    kPlusZ,  15},
    // middle arm segment: sol toward 1.6, sag toward 117
    {"kolorta",       Axis::Z, {B::f64(1.6), B::f32(120)},   kMinusZ, {B::f32(1), B::f32(117)},      kPlusZ,  15},
    // bucket: sol toward 2.1, sag toward 177
    {"kepceagiz",     Axis::Z, {B::f64(2.1), B::f32(180)},   kMinusZ, {B::f64(1.3), B::f32(177)},    kPlusZ,  30},
    // front loader's arm, working just under 360: sol toward 358, sag toward 298
    {"kepcekolfront", Axis::X, {B::f32(295), B::f32(358)},   kPlusX,  {B::f32(298), B::f32(359.5f)}, kMinusX, 15},
    // front loader's bucket: sol toward 140, sag toward 3
    {"frontkepce",    Axis::Z, {B::f32(2), B::f32(140)},     kPlusZ,  {B::f32(3), B::f32(141.5f)},   kMinusZ, 23},
};
// clang-format on
static_assert(std::size(kJoints) == size_t(Joint::count));

class JointActuator : public host::Component {
  public:
    float eulerAngX = 0;
    float eulerAngY = 0;
    float eulerAngZ = 0;
    float rotspeed;
    float rotspeed2; // kept for the scenes that store it; nothing reads it
    bool sagtriger = false;
    float angle = 0;       // kept for the scenes that store it; nothing reads it
    host::Vec3 myrotation; // kept for the scenes that store it; nothing reads it
    bool soltriger = false;

    void soladon() { soltriger = true; }
    void soldurdur() { soltriger = false; }
    void sagadon() { sagtriger = true; }
    void sagdurdur() { sagtriger = false; }

    void onFrame() override;

    const JointTable& table() const { return table_; }
    float testedAngle() const;

  protected:
    explicit JointActuator(Joint j)
        : rotspeed(kJoints[size_t(j)].rotspeed), rotspeed2(rotspeed), table_(kJoints[size_t(j)]) {}

  private:
    const JointTable& table_;
};

// The actuator of one joint: each row of kJoints is a component type of its own, so a scene
// names the part it moves.
template <Joint J> class JointActuatorOf : public JointActuator {
  public:
    JointActuatorOf() : JointActuator(J) {}
};

// The body on its turntable. It also runs while a scene is edited, where no button can be held,
// so the editor's read-outs show the body's angles as it is posed.
class govdedonus : public JointActuatorOf<Joint::govdedonus> {
  public:
    static constexpr bool runsInEditMode = true;
};
using kolilk = JointActuatorOf<Joint::kolilk>;
using kolorta = JointActuatorOf<Joint::kolorta>;
using kepceagiz = JointActuatorOf<Joint::kepceagiz>;
using kepcekolfront = JointActuatorOf<Joint::kepcekolfront>;
using frontkepce = JointActuatorOf<Joint::frontkepce>;

// Turns its object one small step about its own left (−x) axis each time a control calls it.
class govdedonme : public host::Component {
  public:
    float speed = 10;
    void govdedondur();
};

void registerActuators(host::Registry& r);

} // namespace vehicles
