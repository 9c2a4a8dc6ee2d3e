#include "vehicles/hydraulic_ram.h"

namespace vehicles {

void HydraulicRam::onLateFrame() {
    follow();
}

float HydraulicRam::length() const {
    if (!rod) return 0;
    return (rod.transform().position() - transform().position()).length();
}

void HydraulicRam::follow() const {
    if (!rod) return;
    host::Transform barrel = transform(), r = rod.transform();
    const host::Transform parent = barrel.parent();
    const host::Vec3 axis = parent ? parent.transformDirection(pivotAxis) : pivotAxis;
    const host::Vec3 a = barrel.position(), b = r.position();
    if ((b - a).length() < 1e-4f) return;
    // Each looks at the other's pivot with its up axis along the joint's axis, which is square to
    // the ram as long as the ram lies in the joint's plane.
    barrel.lookAt(b, axis);
    r.lookAt(a, axis);
    const host::Vec3 bs = barrel.localScale(), rs = r.localScale();
    if (bs.z != barrelLength) barrel.setLocalScale({bs.x, bs.y, barrelLength});
    if (rs.z != rodLength) r.setLocalScale({rs.x, rs.y, rodLength});
}

void registerHydraulics(host::Registry& r) {
    r.component<HydraulicRam>("HydraulicRam")
        .field("rod", &HydraulicRam::rod)
        .field("barrelLength", &HydraulicRam::barrelLength)
        .field("rodLength", &HydraulicRam::rodLength)
        .field("pivotAxis", &HydraulicRam::pivotAxis);
}

} // namespace vehicles
