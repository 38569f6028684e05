#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// Keeps the years label on screen over the world object this sits on.
class ClampScore : public engine::Component {
public:
    // Set in the scene: the interface object holding the years label.
    engine::Ref<engine::GameObject> goScore;

    void FixedUpdate() override;
};

}  // namespace game
