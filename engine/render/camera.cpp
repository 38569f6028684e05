/*
 * Picks the main camera among the enabled ones and converts points between world space, the 0..1
 * viewport and screen pixels. WorldToViewportPoint goes forward through the view and projection
 * matrices, ViewportPointToRay goes back through their inverse, and the screen variants add the
 * scaling by Screen::size(). OnEnable and OnDisable must stay paired, as the shared list holds
 * plain pointers to the cameras.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/enabled_list.h"

namespace engine {

namespace {
// The camera's space has +z forward; the projection expects the viewer to look along -z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}  // namespace

Camera* Camera::main() {
    return EnabledList<Camera>::Best([](const Camera& camera) { return camera.depth; });
}

std::span<Camera* const> Camera::allCameras() {
    return EnabledList<Camera>::All();
}

void Camera::OnEnable() {
    EnabledList<Camera>::Add(*this);
}

void Camera::OnDisable() {
    EnabledList<Camera>::Remove(*this);
}

float Camera::aspect() const {
    const glm::vec2 size = Screen::size();
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Scale on the camera's object does not stretch the picture.
    const Transform& t = transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::viewMatrix() const {
    return kFlipZ * worldToCameraMatrix();
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Keeps near above zero and far beyond near, since the projection divides by their difference:
    // 0 and 0 become 0.0001 and 0.0001001.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(fieldOfView), aspectRatio, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix(aspect()) * viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec3 inCamera = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    // A point level with the camera has a w of 0; the tiny value avoids dividing by it.
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. The depth comes from the unflipped camera space,
    // where in front is positive.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, inCamera.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    const glm::vec2 size = Screen::size();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const glm::mat4 clipToWorld = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    const glm::vec4 nearPoint = clipToWorld * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = clipToWorld * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    return {origin, glm::normalize(glm::vec3(farPoint) / farPoint.w - origin)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec2 size = Screen::size();
    // An empty screen has no pixels to divide by, so the ray goes through the centre of the view.
    return ViewportPointToRay(size.x > 0.0f && size.y > 0.0f ? screen / size : glm::vec2(0.5f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen));
    const glm::vec3 forward = transform().forward();
    // The ray starts on the near plane; walk along it until the point is screen.z in front of the camera.
    const float along = glm::dot(ray.direction, forward);
    // With the near plane at 0.3, screen.z of 10 and a ray whose forward part is 0.8, the walk is
    // (10 - 0.3) / 0.8 = 12.125 units long.
    const float fromOrigin = screen.z - glm::dot(ray.origin - transform().position(), forward);
    return ray.GetPoint(along > 1e-6f ? fromOrigin / along : 0.0f);
}

}  // namespace engine
