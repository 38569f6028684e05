#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

// Coordinates the coins of one game scene: counts the coins knocked out of enemies, shows a pooled coin
// burst at each, keeps the coin counter current, and holds scene references the fight uses.
class GameManager : public engine::Component {
public:
    static inline engine::Ref<GameManager> Instance;
    // How far in front of the camera the interface coin burst plays, in world units.
    static constexpr float kInterfaceBurstDistance = 3.0f;

    int rewardCoin = 0;
    int totalCoin = 0;
    // Set in the scene.
    engine::Ref<engine::Transform> panelFighting;
    engine::Ref<engine::GameObject> prefabHpLost;
    engine::Ref<engine::Transform> tfFX;
    engine::Ref<engine::GameObject> fx_coin_blast;
    engine::Ref<engine::GameObject> fx_coin_blast_UI;

    void Start() override;

    void ShowCoinFX(const glm::vec3& pos);
    void ShowCoinBlastUI(engine::Transform& posStart);

    engine::Routine CoDisableObject(engine::Ref<engine::GameObject> go, float delay);
};

}  // namespace game
