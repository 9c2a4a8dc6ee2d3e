/*
 * Finds the ground with a downward ray and moves objects onto it, either every frame or once at
 * the start, through one shared snap function. A separate component rewrites a terrain's grass
 * distance each frame and switches itself off when its object has no terrain.
 */
#include "terrain/surface.h"

namespace surface {

// This only warns; the snap still goes ahead, and its ray may then hit the object itself.
void warnIfOnGroundLayer(host::Object o, host::LayerMask ground) {
    if (ground.contains(o.layer()))
        host::log::warning(
            "GameObject is in the same layer as raycasting layer, raycast might hit gameobject "
            "instead of ground");
}

bool snap(host::Transform t, float pivotOffset, float rayOffset, host::LayerMask ground, host::RayHit& hit) {
    const host::Vec3 up = host::Vec3::up();
    const host::Vec3 p = t.position();
    // Ground higher than rayOffset above the pivot lies behind the ray's start and is not found.
    if (!host::physics::raycast(p + up * rayOffset, -up, hit, host::physics::kUnlimited, ground))
        return false;
    // A pivot 3 above the ground with rayOffset 100 gives distance 103; with pivotOffset 0.5, s is
    // 2.5 and the object drops to 0.5. A negative s lifts it.
    const float s = hit.distance - pivotOffset - rayOffset;
    t.translate(-s * up, host::Space::World);
    return true;
}

} // namespace surface

void KeepOnSurface::onFirstFrame() {
    surface::warnIfOnGroundLayer(object(), GroundLayer);
}

void KeepOnSurface::onFrame() {
    // The result is ignored: with no ground under it, the object stays where it is.
    surface::snap(transform(), PivotOffset, RayOffset, GroundLayer, hit);
}

void PlaceOnSurfaceAtStart::onFirstFrame() {
    surface::warnIfOnGroundLayer(object(), GroundLayer);
    host::RayHit hit;
    surface::snap(transform(), PivotOffset, RayOffset, GroundLayer, hit);
}

void ForceGrassDistanceInEditor::onFirstFrame() {
    terrain = host::terrain::terrainOf(object());
    if (terrain.empty()) {
        host::log::error("This gameobject is not terrain, disabling forced details distance", object());
        // Disabling keeps onFrame from using the empty terrain.
        setEnabled(false);
    }
}

void ForceGrassDistanceInEditor::onFrame() {
    terrain.setDetailDistance(distance);
}

// Describes the surface followers and the editor grass distance for scene files.
void registerSurface(host::Registry& r) {
    using host::Access;
    r.component<KeepOnSurface>("KeepOnSurface")
        .field("PivotOffset", &KeepOnSurface::PivotOffset)
        .field("RayOffset", &KeepOnSurface::RayOffset)
        .field("GroundLayer", &KeepOnSurface::GroundLayer);
    r.component<PlaceOnSurfaceAtStart>("PlaceOnSurfaceAtStart")
        .field("PivotOffset", &PlaceOnSurfaceAtStart::PivotOffset)
        .field("RayOffset", &PlaceOnSurfaceAtStart::RayOffset)
        .field("GroundLayer", &PlaceOnSurfaceAtStart::GroundLayer);
    r.component<ForceGrassDistanceInEditor>("ForceGrassDistanceInEditor")
        .field("distance", &ForceGrassDistanceInEditor::distance)
        .field("terrain", &ForceGrassDistanceInEditor::terrain, Access::Private)
        .optional();
}
