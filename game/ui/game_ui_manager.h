#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

namespace game {

// The main game interface of one game scene. So far the coin counter, the level progress bar, the fight
// panel, and the ends of a level without their popups.
class GameUIManager : public engine::Component {
public:
    static inline engine::Ref<GameUIManager> Instance;

    // Set in the scene.
    engine::Ref<engine::Text> textCoin;
    engine::Ref<engine::GameObject> goLevelProgress;
    engine::Ref<engine::GameObject> panelFighting;

    void Awake() override;

    void UpdateTextCoin(int coin);
    // The won level: the level counter goes up; the victory popup follows `delay` seconds later.
    void ShowPopupEnding(float delay);
    // The lost level: nothing is counted; the defeat popup follows `delay` seconds later.
    void ShowPopupDefeat(float delay);
    // Whether this scene's level has ended, won or lost, and its popup is on its way.
    bool levelEnded() const { return levelEnded_; }

private:
    engine::Routine CoHidePanelFighting(float delay);

    bool levelEnded_ = false;
};

}  // namespace game
