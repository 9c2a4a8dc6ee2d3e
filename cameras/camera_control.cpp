#include "cameras/camera_control.h"

namespace cameras {

namespace {
constexpr host::Rgba kOpaque{1, 1, 1, 1};
}

void CameraControl::onFirstFrame() {
    myTransform = transform();
    if (target.empty()) {
        host::log::warning("No taget added!");
        return;
    }
    myTransform.setPosition(target.position());
}

void CameraControl::onLateFrame() {
    if (target.empty()) return;
    float dt = host::time::delta();
    zoom(dt);
    pitch(dt);

    // The heading is the camera's own yaw as the last frame's aim left it, closing on the
    // target's along the shorter way round; a long frame (t >= 1) snaps it behind the target.
    float heading =
        host::lerpAngle(myTransform.eulerAngles().y, target.eulerAngles().y, rotationDamping * dt);
    host::Quat turn = host::Quat::fromEuler({camXAngle, heading, 0});

    host::Vec3 t = target.position();
    host::Vec3 lift{0, targetHeight, 0};
    myTransform.setPosition(t - turn * host::Vec3::forward() * startDistance + lift);
    myTransform.lookAt(t + lift);

    if (fadeObjects) fade(t);
}

// Only the wheel's direction counts, so zooming runs at zoomSpeed however fast the wheel turns.
// Each limit holds only against a move toward it: a scene may start the camera outside them.
void CameraControl::zoom(float dt) {
    float w = host::input::axis("Mouse ScrollWheel");
    if (w > 0) {
        startDistance -= dt * zoomSpeed;
        if (startDistance < minDistance) startDistance = minDistance;
    } else if (w < 0) {
        startDistance += dt * zoomSpeed;
        if (startDistance > maxDistance) startDistance = maxDistance;
    }
}

void CameraControl::pitch(float dt) {
    if (!host::input::button("Fire3")) return;
    float m = host::input::axis("Mouse Y");
    if (m > 0) {
        camXAngle += camRotationSpeed * dt;
        if (camXAngle > maxCameraAngle) camXAngle = maxCameraAngle;
    } else if (m < 0) {
        camXAngle -= camRotationSpeed * dt;
        if (camXAngle < minCameraAngle) camXAngle = minCameraAngle;
    }
}

// At most one object is see-through at a time. Colours are written, not blended: the faded
// object turns white at `alpha`, and comes back opaque white.
void CameraControl::fade(host::Vec3 targetPosition) {
    host::Vec3 from = myTransform.position();
    host::RayHit hit;
    if (!host::physics::raycast(from, (targetPosition - from).normalized(), hit, maxDistance)) return;

    if (layersToTransparent.contains(hit.layer)) {
        if (!prevHit.empty()) host::render::rendererOf(prevHit.object()).setColor(kOpaque);
        if (!hit.renderer.empty()) {
            // An obstruction without a renderer leaves prevHit naming the one just restored.
            prevHit = hit.object.transform();
            hit.renderer.setColor({1, 1, 1, alpha});
        }
    } else if (!prevHit.empty()) {
        host::render::rendererOf(prevHit.object()).setColor(kOpaque);
        prevHit = {};
    }
}

// Describes the orbiting camera for scene files.
void registerCameraControl(host::Registry& r) {
    using host::Access;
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
}

} // namespace cameras
