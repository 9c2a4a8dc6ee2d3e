#include "cameras/views.h"

namespace cameras {

void miniCameraScript::onLateFrame() {
    host::Transform self = transform();
    host::Vec3 own = self.position();
    host::Vec3 followed = MiniMapTarget.position();
    self.setPosition({followed.x, own.y, followed.z});
    // Both own angles are read before the write, so the tilt and roll survive the turn.
    host::Vec3 angles = self.eulerAngles();
    self.setEulerAngles({angles.x, MiniMapTarget.eulerAngles().y, angles.z});
}

void lightopen::onFirstFrame() {
    currentCamera = 0;
    for (const host::Object& view : cameraList)
        view.setActive(false);
    if (!cameraList.empty()) cameraList.front().setActive(true);
}

void lightopen::degistir() {
    if (cameraList.empty()) return;
    cameraList[static_cast<size_t>(currentCamera)].setActive(false);
    ++currentCamera;
    if (currentCamera < static_cast<int32_t>(cameraList.size())) {
        cameraList[static_cast<size_t>(currentCamera)].setActive(true);
    } else {
        currentCamera = 0;
        cameraList.front().setActive(true);
    }
}

void ShowWithHud::onLateFrame() {
    const bool on = hud && hud.shown();
    if (shown && shown.activeSelf() != on) shown.setActive(on);
}

// Describes the minimap camera, the camera rig cycler and the part shown with the heads-up display for scene files.
void registerViews(host::Registry& r) {
    using host::Access;
    r.component<miniCameraScript>("miniCameraScript")
        .field("MiniMapTarget", &miniCameraScript::MiniMapTarget);
    r.component<lightopen>("lightopen")
        .field("cameraList", &lightopen::cameraList)
        .field("currentCamera", &lightopen::currentCamera, Access::Private)
        .operation("degistir", &lightopen::degistir);
    r.component<ShowWithHud>("ShowWithHud")
        .field("hud", &ShowWithHud::hud)
        .field("shown", &ShowWithHud::shown);
}

} // namespace cameras
