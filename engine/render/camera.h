// Camera math shared by the renderer, the UI's world-to-screen conversion and ray picking.
// Screen points are pixels with the origin at the bottom-left corner of the whole screen; a
// camera's viewport is a rectangle of the screen in fractions (0..1), so a minimap can sit in a
// corner.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

struct CameraLens {
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees (perspective)
    float orthographicSize = 5; // half the view's height in metres (orthographic)
    float nearPlane = 0.3f;
    float farPlane = 1000;
    glm::vec4 viewport{0, 0, 1, 1}; // x, y, width, height as fractions of the screen
};

struct CameraPose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0}; // looks along its local +z, up along +y
};

struct ScreenSize {
    int width = 0, height = 0;
};

// The viewport in screen pixels: x, y, width, height.
glm::vec4 viewportPixels(const CameraLens& lens, ScreenSize screen);
glm::mat4 viewMatrix(const CameraPose& pose);
glm::mat4 projectionMatrix(const CameraLens& lens, ScreenSize screen);

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction; // unit length
};

// The ray from the camera through a screen point (pixels, bottom-left origin); it starts on the
// near plane.
Ray screenPointToRay(const CameraLens& lens, const CameraPose& pose, ScreenSize screen, glm::vec2 point);

// A world point as a screen point in pixels; z is the distance in front of the camera along its
// forward axis (negative behind it).
glm::vec3 worldToScreenPoint(const CameraLens& lens, const CameraPose& pose, ScreenSize screen,
                             glm::vec3 world);

} // namespace engine::render
