#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/core/component.h"
#include "engine/render/ray.h"

namespace engine {

enum class CameraClearFlags : uint8_t { SolidColor, DepthOnly, Nothing };

// A perspective view from the object's transform, looking along its forward (+z) with +y up and +x to
// the right of the picture. Every enabled camera draws each frame, lowest depth first; the enabled one
// with the highest depth is the main camera, so the game hands the view over by switching cameras.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws objects on layer n

    // The enabled camera with the highest depth (the first enabled on a tie), or nullptr.
    static Camera* main();
    // The enabled cameras, in the order they were switched on.
    static std::span<Camera* const> allCameras();

    // Of the screen (Screen::size()).
    float aspect() const;
    // World to the camera's own space, where +z is forward.
    glm::mat4 worldToCameraMatrix() const;
    // What the renderer uses: the camera's space with z flipped, as the projection expects.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspectRatio) const;

    // Pixels with the origin bottom-left; z is the distance in front of the camera (negative behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // As above in 0..1 of the screen.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // From the near plane through a pixel (origin bottom-left).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    // The world point at screen.z in front of the camera under the pixel (screen.x, screen.y).
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
