#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace game {

// The popup after a lost level: Replay loads the game scene again, with the same level, as the level
// counter was not advanced by the loss.
class PopupDefeat : public engine::Component {
public:
    static constexpr int kGameSceneIndex = 1;

    // Set in the scene.
    engine::Ref<engine::Button> buttonReplay;

    void Start() override;

    void OnClickReplay();

    // Whether Replay has already started the load.
    bool replayStarted() const { return replayStarted_; }

private:
    bool replayStarted_ = false;
};

}  // namespace game
