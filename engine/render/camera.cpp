#include "engine/render/camera.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

glm::vec4 viewportPixels(const CameraLens& lens, ScreenSize screen) {
    const float w = float(screen.width), h = float(screen.height);
    glm::vec4 v = glm::clamp(lens.viewport, glm::vec4(0), glm::vec4(1));
    float x0 = v.x * w, y0 = v.y * h;
    float x1 = std::min(1.0f, v.x + v.z) * w, y1 = std::min(1.0f, v.y + v.w) * h;
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The world is left-handed (x right, y up, z forward) and GL's eye space is right-handed and
// looks down -z, so the view matrix mirrors z. Outward faces therefore wind clockwise on screen.
glm::mat4 viewMatrix(const CameraPose& pose) {
    glm::mat4 world = glm::translate(glm::mat4(1), pose.position) * glm::mat4_cast(pose.rotation);
    glm::mat4 flip = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
    return flip * glm::inverse(world);
}

glm::mat4 projectionMatrix(const CameraLens& lens, ScreenSize screen) {
    glm::vec4 vp = viewportPixels(lens, screen);
    float aspect = vp.w > 0 ? vp.z / vp.w : 1.0f;
    if (lens.orthographic) {
        float h = lens.orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, lens.nearPlane, lens.farPlane);
    }
    return glm::perspective(glm::radians(lens.fieldOfView), aspect, lens.nearPlane, lens.farPlane);
}

Ray screenPointToRay(const CameraLens& lens, const CameraPose& pose, ScreenSize screen, glm::vec2 point) {
    glm::vec4 vp = viewportPixels(lens, screen);
    glm::vec2 ndc(vp.z > 0 ? (point.x - vp.x) / vp.z * 2 - 1 : 0,
                  vp.w > 0 ? (point.y - vp.y) / vp.w * 2 - 1 : 0);
    glm::mat4 inv = glm::inverse(projectionMatrix(lens, screen) * viewMatrix(pose));
    glm::vec4 n = inv * glm::vec4(ndc, -1, 1), f = inv * glm::vec4(ndc, 1, 1);
    glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 worldToScreenPoint(const CameraLens& lens, const CameraPose& pose, ScreenSize screen,
                             glm::vec3 world) {
    glm::vec4 vp = viewportPixels(lens, screen);
    glm::vec4 clip = projectionMatrix(lens, screen) * viewMatrix(pose) * glm::vec4(world, 1);
    glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
    float depth = glm::dot(world - pose.position, forward);
    // Behind a perspective camera w is negative; dividing by |w| keeps the point on the side
    // it lies rather than mirroring it through the centre.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return {vp.x + (ndc.x + 1) * 0.5f * vp.z, vp.y + (ndc.y + 1) * 0.5f * vp.w, depth};
}

} // namespace engine::render
