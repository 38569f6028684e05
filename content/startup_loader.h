#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace content {

// The switch of the start-up scene: marks the long-lived objects beside it to survive scene loads, then
// loads the game scene. The loading bar that will stand in front of this is a screen of its own.
class StartupLoader : public engine::Component {
public:
    int gameSceneIndex = 1;
    // Set in the scene.
    std::vector<engine::Ref<engine::GameObject>> keepAlive;

    void Start() override;
};

}  // namespace content
