#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

namespace game {

// The section of the board a reading of the timing meter points at.
enum class ColorSection { Red = 0, Orange = 1, Yellow = 2, LightGreen = 3, Green = 4 };

// A colour timing meter: a needle sweeps back and forth over a board of tagged section colliders until a
// reading stops it and names the section under it.
class ZandorController : public engine::Component {
public:
    static inline ZandorController* Instance = nullptr;

    // The needle's pivot, turning about its local z axis.
    engine::Transform* pointerHolder = nullptr;
    // The needle, a child of the pivot: its position and up axis aim the reading ray.
    engine::Transform* pointer = nullptr;
    engine::Ease easeType = engine::Ease::Linear;
    // One sweep from end to end, in scaled seconds.
    float moveDuration = 1.0f;
    // The layers of the board's section colliders.
    uint32_t zandorBoardLayer = 0;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;

    // Starts one sweep towards the other end; each sweep chains the next.
    void keepRotating();
    void stopRotating();
    // Back to the left end and sweeping; the running chain is ended first, so only one ever drives the pivot.
    void reRotate();
    // Stops the needle and reads the section under it; Green when the ray meets no section.
    ColorSection getPlayerTapColorSection();
    void Appear();
    void Disappear();

private:
    // x: the left end angle, y: the right end angle, in degrees about z.
    glm::vec3 rotationLeftRight{89.0f, -89.0f, 0.0f};
    // At, or leaving, the left end: the next sweep goes right.
    bool isOnLeft = true;
    engine::Tween sweep_;
};

}  // namespace game
