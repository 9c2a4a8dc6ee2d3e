/*
 * Lowers the wall object a little further each frame once keyhit is set, by a share of distance
 * that grows with the time counted since then.
 */
#include "vehicles/legs.h"

namespace vehicles {

void ayaklar::Button_Click() {
    host::log::info("Hello, World!");
}

void ayaklar::onFrame() {
    host::Transform t = wall.transform();
    startPos = t.position();
    endPos = startPos + host::Vec3(0, -1, 0) * distance;
    if (keyhit) currentlerpTime += host::time::delta();
    // With the default values k is 0.5 after 1.25 s, a drop of 0.2 in that frame. Before the press
    // the count is 0, so the position is written back unchanged.
    const float k = host::clamp(currentlerpTime / lerpTime, 0, 1);
    // From wherever the legs stand now: the drop per frame grows with the time since the press.
    t.setPosition(startPos + (endPos - startPos) * k);
}

void registerLegs(host::Registry& r) {
    using host::Access;
    r.component<ayaklar>("ayaklar")
        .field("wall", &ayaklar::wall)
        .field("startPos", &ayaklar::startPos, Access::Private)
        .field("endPos", &ayaklar::endPos, Access::Private)
        .field("distance", &ayaklar::distance, Access::Private)
        .field("lerpTime", &ayaklar::lerpTime, Access::Private)
        .field("currentlerpTime", &ayaklar::currentlerpTime, Access::Private)
        .field("keyhit", &ayaklar::keyhit, Access::Private)
        .operation("asain", &ayaklar::asain)
        .operation("Button_Click", &ayaklar::Button_Click);
}

} // namespace vehicles
