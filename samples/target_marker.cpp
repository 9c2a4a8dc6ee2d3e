#include "samples/target_marker.h"

namespace samples {

void IkTargetMarker::onLateFrame() {
    CalcIKsldr* a = arm.get();
    if (!a) return;
    transform().setLocalPosition({a->px, a->py, a->pz});
}

} // namespace samples
