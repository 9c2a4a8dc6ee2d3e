// The orbit camera that follows the player's vehicle: behind and above it, at a distance the
// mouse wheel changes and a pitch the vertical mouse motion changes while "Fire3" is held. The
// heading swings back behind the vehicle with damping; optionally the object standing between
// camera and vehicle is drawn see-through until it stops being in the way.
#pragma once

#include "host/host.h"

namespace cameras {

class CameraControl : public host::Component {
  public:
    host::Transform target;              // the followed object
    float startDistance = 10;            // the current distance; zooming changes it
    float maxDistance = 20;              // farthest zoom, and the length of the obstruction ray
    float minDistance = 3;               // nearest zoom
    float zoomSpeed = 20;                // metres per second while the wheel turns
    float targetHeight = 2;              // how far above the target's origin the camera looks
    float camRotationSpeed = 70;         // degrees per second while pitching
    float rotationDamping = 3;           // how fast the heading closes on the target's
    float camXAngle = 15;                // the current pitch: 0 level, 90 straight down
    bool fadeObjects = false;            // whether obstructing objects are faded
    host::LayerMask layersToTransparent; // layers whose objects may be faded; none by default
    float alpha = 0.3f;                  // opacity of a faded object

    // Working state, kept by the component itself.
    host::Transform myTransform; // the camera's own transform, taken at the first frame
    host::Transform prevHit;     // the object faded now, or empty
    float minCameraAngle = 0;    // pitch limits; a scene cannot move them
    float maxCameraAngle = 90;

    void onFirstFrame() override;
    void onLateFrame() override;

  private:
    void zoom(float dt);
    void pitch(float dt);
    void fade(host::Vec3 targetPosition);
};

// Describes the orbiting camera for scene files.
void registerCameraControl(host::Registry& r);

} // namespace cameras
