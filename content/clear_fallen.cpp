#include "content/clear_fallen.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/combat/enemy_controller.h"

namespace content {

void ClearFallen::Update() {
    const auto* enemy = GetComponent<game::EnemyController>();
    if (enemy == nullptr || !enemy->isKnockout) return;
    const float before = fallenFor_ < 0.0f ? 0.0f : fallenFor_;
    fallenFor_ = before + engine::Time::deltaTime();
    engine::Transform& body = transform();
    if (before < delay && fallenFor_ >= delay) {
        // Each limb shrinks where it lies: the ragdoll's parts have tumbled apart from the enemy's origin.
        for (size_t i = 0; i < body.childCount(); ++i) {
            engine::Tweens::Scale(*body.GetChild(i), 0.0f, shrinkSeconds).SetEase(engine::Ease::InBack);
        }
    }
    if (fallenFor_ >= delay + shrinkSeconds) gameObject().SetActive(false);
}

}  // namespace content
