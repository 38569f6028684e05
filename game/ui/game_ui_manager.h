#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

// The main game interface of one game scene. So far only the coin counter the run updates.
class GameUIManager : public engine::Component {
public:
    static inline engine::Ref<GameUIManager> Instance;

    // The coin counter's label (set in the scene).
    engine::Ref<engine::Text> textCoin;
    // The level progress bar (set in the scene).
    engine::Ref<engine::GameObject> goLevelProgress;

    void Awake() override;

    void UpdateTextCoin(int coin);
    // The won level: the level counter goes up; the victory popup follows `delay` seconds later.
    void ShowPopupEnding(float delay);
};

}  // namespace game
