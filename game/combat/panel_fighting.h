#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// The fight panel of the interface: the two health bars that the fight's set-up hands to each side. Sits
// on an object that is active from the start, so the set-up finds it while the panel is still hidden.
class PanelFighting : public engine::Component {
public:
    static inline engine::Ref<PanelFighting> Instance;

    // Set in the scene; each has two child images, child 1 following a blow at once, child 0 trailing.
    engine::Ref<engine::GameObject> hpBarPlayer;
    engine::Ref<engine::GameObject> hpBarEnemy;

    void Start() override;
};

}  // namespace game
