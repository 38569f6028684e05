/*
 * Swings a needle between two end angles and turns its position into a board section when asked.
 * Each sweep's completion starts the next, with isOnLeft choosing the direction. A reading pauses
 * the chain, and reRotate or Appear begins a new one from the left end.
 */
#include "game/combat/zandor_controller.h"

#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {

// How far beyond the needle's tip the reading ray starts, so it crosses the board from outside.
constexpr float kRayLead = 3.0f;

// An unknown tag counts as Green, the same result as a ray that misses.
ColorSection SectionOfTag(std::string_view tag) {
    if (tag == "Red") return ColorSection::Red;
    if (tag == "Orange") return ColorSection::Orange;
    if (tag == "Yellow") return ColorSection::Yellow;
    if (tag == "LightGreen") return ColorSection::LightGreen;
    return ColorSection::Green;
}

}  // namespace

void ZandorController::Start() {
    if (!pointerHolder) return;
    pointerHolder->SetLocalEulerAngles({0.0f, 0.0f, isOnLeft ? rotationLeftRight.x : rotationLeftRight.y});
    keepRotating();
}

void ZandorController::OnDestroy() {
    // The chain calls back into this component, so it must not outlive it.
    sweep_.Kill();
    // Cleared only while it still points here, so a meter that has since taken over stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

void ZandorController::keepRotating() {
    if (!pointerHolder) return;
    // From the left the target is -89 degrees, from the right 89. The flag flips as soon as the
    // sweep starts, so the completion call heads back the other way.
    const float to = isOnLeft ? rotationLeftRight.y : rotationLeftRight.x;
    sweep_ = engine::Tweens::LocalRotate(*pointerHolder, {0.0f, 0.0f, to}, moveDuration)
                 .SetEase(easeType)
                 .OnComplete([this] { keepRotating(); });
    isOnLeft = !isOnLeft;
}

// The needle stays where it stopped although the flag says left; reRotate brings the two together
// again.
void ZandorController::stopRotating() {
    sweep_.Pause();
    isOnLeft = true;
}

void ZandorController::reRotate() {
    if (!pointerHolder) return;
    engine::Tweens::KillAll(*pointerHolder);
    isOnLeft = true;
    pointerHolder->SetLocalEulerAngles({0.0f, 0.0f, rotationLeftRight.x});
    keepRotating();
}

ColorSection ZandorController::getPlayerTapColorSection() {
    stopRotating();
    if (!pointer) return ColorSection::Green;
    const glm::vec3 up = pointer->up();
    engine::RaycastHit hit;
    // The ray starts beyond the needle along its up axis and runs back towards it, testing the
    // board's layers alone.
    if (!engine::Physics::Raycast(pointer->position() + kRayLead * up, -up, hit, engine::Physics::kInfinity,
                                  zandorBoardLayer) ||
        !hit.gameObject()) {
        engine::Debug::LogWarning("[ZandorController] the reading hit no section; counted as Green");
        return ColorSection::Green;
    }
    return SectionOfTag(hit.gameObject()->tag());
}

void ZandorController::Appear() {
    gameObject().SetActive(true);
    reRotate();
}

void ZandorController::Disappear() {
    gameObject().SetActive(false);
}

}  // namespace game
