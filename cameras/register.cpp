/*
 * Hands the same registry to both camera registration functions in turn.
 */
#include "cameras/register.h"

#include "cameras/camera_control.h"
#include "cameras/views.h"

void registerCameras(host::Registry& r) {
    cameras::registerCameraControl(r);
    cameras::registerViews(r);
}
