#include "samples/register.h"

#include "samples/calc_ik.h"
#include "samples/showcase_demo.h"
#include "samples/target_marker.h"

using host::Access;

void registerSamples(host::Registry& r) {
    using samples::CalcIKsldr;
    r.component<CalcIKsldr>("CalcIKsldr")
        .field("Joints", &CalcIKsldr::Joints)
        .field("S_Slider", &CalcIKsldr::S_Slider)
        .field("L_Slider", &CalcIKsldr::L_Slider)
        .field("U_Slider", &CalcIKsldr::U_Slider)
        .field("R_Slider", &CalcIKsldr::R_Slider)
        .field("B_Slider", &CalcIKsldr::B_Slider)
        .field("T_Slider", &CalcIKsldr::T_Slider)
        .field("L1", &CalcIKsldr::L1, Access::Private)
        .field("L2", &CalcIKsldr::L2, Access::Private)
        .field("L3", &CalcIKsldr::L3, Access::Private)
        .field("L4", &CalcIKsldr::L4, Access::Private)
        .field("L5", &CalcIKsldr::L5, Access::Private)
        .field("L6", &CalcIKsldr::L6, Access::Private)
        .field("C3", &CalcIKsldr::C3, Access::Private)
        .field("px", &CalcIKsldr::px)
        .field("py", &CalcIKsldr::py)
        .field("pz", &CalcIKsldr::pz)
        .field("rx", &CalcIKsldr::rx)
        .field("ry", &CalcIKsldr::ry)
        .field("rz", &CalcIKsldr::rz);
    r.component<samples::IkTargetMarker>("IkTargetMarker").field("arm", &samples::IkTargetMarker::arm);
    samples::registerShowcaseDemo(r);
}
