/*
 * Turns the machine's joints frame by frame and registers their component types. The registered
 * operations only set or clear the two trigger flags; the next onFrame acts on them, testing one
 * local angle against the joint's row of limits before turning the part. govdedonme keeps no such
 * state and turns at once when called.
 */
#include "vehicles/actuators.h"

namespace vehicles {

float JointActuator::testedAngle() const {
    switch (table_.tested) {
    case Axis::X:
        return eulerAngX;
    case Axis::Y:
        return eulerAngY;
    case Axis::Z:
        return eulerAngZ;
    }
    // Reached only if the tested axis holds a value outside the enumerators; it gives every path a
    // return.
    return eulerAngZ;
}

void JointActuator::onFrame() {
    host::Transform t = transform();
    host::Vec3 e = t.localEulerAngles();
    eulerAngX = e.x;
    eulerAngY = e.y;
    eulerAngZ = e.z;
    // Both tests read the angle stored above: with both buttons held inside both intervals the
    // two turns cancel, as the player expects of a part pushed both ways at once.
    const float a = testedAngle();
    // Scaling by frame time keeps the speed independent of frame rate: 15 with a delta of 0.02
    // gives a step of 0.3.
    const float step = rotspeed * host::time::delta();
    // The limit is tested before the turn, so the last step may pass it: kolilk at 259.1 with a
    // step of 0.3 ends near 258.8, where sol stops but sag, open from 257, can still bring it
    // back.
    if (soltriger && table_.sol.containsStrictly(a)) t.rotate(table_.solAxis, step, host::Space::Self);
    if (sagtriger && table_.sag.containsStrictly(a)) t.rotate(table_.sagAxis, step, host::Space::Self);
}

void govdedonme::govdedondur() {
    // No limit is tested here, so repeated calls keep turning the object.
    transform().rotate(kMinusX, speed * host::time::delta(), host::Space::Self);
}

namespace {
// A pointer to an inherited member has the base's type, so each one is cast to a member of T, the
// component being registered.
template <class T> void actuator(host::Registry& r, const char* name) {
    using host::Access;
    using A = JointActuator;
    r.component<T>(name)
        .field("eulerAngX", static_cast<float T::*>(&A::eulerAngX), Access::ReadOut)
        .field("eulerAngY", static_cast<float T::*>(&A::eulerAngY), Access::ReadOut)
        .field("eulerAngZ", static_cast<float T::*>(&A::eulerAngZ), Access::ReadOut)
        .field("rotspeed", static_cast<float T::*>(&A::rotspeed), Access::Scene)
        .field("rotspeed2", static_cast<float T::*>(&A::rotspeed2), Access::Scene)
        .field("sagtriger", static_cast<bool T::*>(&A::sagtriger), Access::Private)
        .field("angle", static_cast<float T::*>(&A::angle), Access::Private)
        .field("myrotation", static_cast<host::Vec3 T::*>(&A::myrotation), Access::Scene)
        .field("soltriger", static_cast<bool T::*>(&A::soltriger), Access::Private)
        .operation("soladon", static_cast<void (T::*)()>(&A::soladon))
        .operation("soldurdur", static_cast<void (T::*)()>(&A::soldurdur))
        .operation("sagadon", static_cast<void (T::*)()>(&A::sagadon))
        .operation("sagdurdur", static_cast<void (T::*)()>(&A::sagdurdur));
}
} // namespace

void registerActuators(host::Registry& r) {
    actuator<govdedonus>(r, "govdedonus");
    actuator<kolilk>(r, "kolilk");
    actuator<kolorta>(r, "kolorta");
    actuator<kepceagiz>(r, "kepceagiz");
    actuator<kepcekolfront>(r, "kepcekolfront");
    actuator<frontkepce>(r, "frontkepce");
    r.component<govdedonme>("govdedonme")
        .field("speed", &govdedonme::speed)
        .operation("govdedondur", &govdedonme::govdedondur);
}

} // namespace vehicles
