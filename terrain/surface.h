// Surface snapping: objects that find the ground with a downward ray against chosen layers and
// move straight along the world's vertical onto it, and a terrain whose grass distance is held.
#pragma once

#include "host/host.h"
#include "host/terrain.h"

// Holds its object on the ground in every frame.
class KeepOnSurface : public host::Component {
  public:
    float PivotOffset = 0;       // height of the pivot above the ground point it rests on
    float RayOffset = 100;       // height above the pivot from which the ray starts
    host::LayerMask GroundLayer; // the layers the ray can hit; none: the object never moves

    void onFirstFrame() override;
    void onFrame() override;

  private:
    host::RayHit hit; // the last cast's record, overwritten by every cast
};

// Drops or lifts its object onto the ground once, at its first frame.
class PlaceOnSurfaceAtStart : public host::Component {
  public:
    float PivotOffset = 0;
    float RayOffset = 100;
    host::LayerMask GroundLayer;

    void onFirstFrame() override;
};

// On a terrain object: forces the terrain's grass drawing distance every frame, while the scene
// is edited as well as in play, so nothing else can change it for long.
class ForceGrassDistanceInEditor : public host::Component {
  public:
    static constexpr bool runsInEditMode = true;

    float distance = 250; // metres

    void onFirstFrame() override;
    void onFrame() override;

  private:
    host::Terrain terrain;
    friend void registerSurface(host::Registry& r);
};

namespace surface {
// The layer check both snapping components make at their first frame.
void warnIfOnGroundLayer(host::Object o, host::LayerMask ground);
// One snap: a ray from RayOffset above the pivot straight down; on a hit the object moves along
// the world vertical so its pivot ends PivotOffset above the hit point. False when nothing was hit.
bool snap(host::Transform t, float pivotOffset, float rayOffset, host::LayerMask ground, host::RayHit& hit);
} // namespace surface

// Describes the surface followers and the editor grass distance for scene files.
void registerSurface(host::Registry& r);
