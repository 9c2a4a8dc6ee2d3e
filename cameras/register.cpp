#include "cameras/register.h"

#include "cameras/camera_control.h"
#include "cameras/views.h"

using host::Access;

void registerCameras(host::Registry& r) {
    using cameras::CameraControl;
    r.component<CameraControl>("CameraControl")
        .field("target", &CameraControl::target)
        .optional() // an empty target is met with one warning at the first frame
        .field("startDistance", &CameraControl::startDistance)
        .field("maxDistance", &CameraControl::maxDistance)
        .field("minDistance", &CameraControl::minDistance)
        .field("zoomSpeed", &CameraControl::zoomSpeed)
        .field("targetHeight", &CameraControl::targetHeight)
        .field("camRotationSpeed", &CameraControl::camRotationSpeed)
        .field("rotationDamping", &CameraControl::rotationDamping)
        .field("camXAngle", &CameraControl::camXAngle)
        .field("fadeObjects", &CameraControl::fadeObjects)
        .field("layersToTransparent", &CameraControl::layersToTransparent)
        .field("alpha", &CameraControl::alpha)
        .field("myTransform", &CameraControl::myTransform, Access::Private)
        .field("prevHit", &CameraControl::prevHit, Access::Private)
        .field("minCameraAngle", &CameraControl::minCameraAngle, Access::Private)
        .field("maxCameraAngle", &CameraControl::maxCameraAngle, Access::Private);

    using cameras::miniCameraScript;
    r.component<miniCameraScript>("miniCameraScript")
        .field("MiniMapTarget", &miniCameraScript::MiniMapTarget);

    using cameras::lightopen;
    r.component<lightopen>("lightopen")
        .field("cameraList", &lightopen::cameraList)
        .field("currentCamera", &lightopen::currentCamera, Access::Private)
        .operation("degistir", &lightopen::degistir);

    r.component<cameras::ShowWithHud>("ShowWithHud")
        .field("hud", &cameras::ShowWithHud::hud)
        .field("shown", &cameras::ShowWithHud::shown);
}
