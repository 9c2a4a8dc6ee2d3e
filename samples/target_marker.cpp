#include "samples/target_marker.h"

namespace samples {

void IkTargetMarker::onLateFrame() {
    CalcIKsldr* a = arm.get();
    if (!a) return;
    transform().setLocalPosition({a->px, a->py, a->pz});
}

// Describes the robot arm's target marker for scene files.
void registerTargetMarker(host::Registry& r) {
    r.component<IkTargetMarker>("IkTargetMarker").field("arm", &IkTargetMarker::arm);
}

} // namespace samples
