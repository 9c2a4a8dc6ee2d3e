// What the game sees of rendering: a renderer's own material colour, cameras and their rays.
// Served by engine/render. Empty handles behave as host/handle.h says.
#pragma once

#include <string>

#include "host/handle.h"
#include "host/object.h"
#include "host/types.h"

namespace host {

// A model loaded from a glTF file under assets (a resource field in a scene file).
struct Model : ResourceHandle<Model> {
    static constexpr const char* kKind = "Model";
    bool empty() const { return id.unset(); }
};

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

// A mesh renderer on some object. Its colour is the renderer's own copy of its material's
// colour: changing it changes this renderer only. An alpha below 1 draws it transparent.
struct Renderer : ComponentHandle<Renderer> {
    static constexpr const char* kKind = "Renderer";
    bool empty() const;
    Object object() const;
    Rgba color() const;
    void setColor(Rgba c) const;
    bool enabled() const;
    void setEnabled(bool on) const;
    // How it is shaded: "plain", "asphalt", "water" or "ground".
    std::string surface() const;
};

struct Camera : ComponentHandle<Camera> {
    static constexpr const char* kKind = "Camera";
    bool empty() const;
    Object object() const;
    bool enabled() const;
    void setEnabled(bool on) const;
    // The ray from the camera through a screen point (pixels, origin bottom-left).
    Ray screenPointToRay(Vec2 screen) const;
    // The screen point of a world position (pixels, origin bottom-left); z is the distance in
    // front of the camera (negative behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
};

// Particles and marks the game asks for (served by engine/render; budgets follow the quality).
namespace effects {
enum class Kind { Dust, Splash, Exhaust };
// `count` particles at a point, moving at about `velocity` metres per second. Dust is emitted at
// the ground point it rises from, and its puffs grow upwards from there.
void emit(Kind kind, Vec3 position, Vec3 velocity, int count);
// Extends the skid mark of one sliding wheel (its object names the mark) to `point`.
void skid(Object wheel, Vec3 point, float width);
// The water's surface height under a point, when there is water there.
bool waterLevel(Vec3 point, float& level);
} // namespace effects

namespace render {
// The enabled camera tagged "MainCamera" (else the first enabled camera), or an empty handle.
Camera mainCamera();
// The renderer on this object, or an empty handle.
Renderer rendererOf(Object o);
} // namespace render

} // namespace host
