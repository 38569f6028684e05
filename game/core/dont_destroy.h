#pragma once

#include "engine/core/component.h"

namespace game {

// Marks its object, placed in the loading scene, to outlive every scene load.
class DontDestroy : public engine::Component {
public:
    // At the first frame rather than at waking: an object moved out of its scene while that scene wakes
    // would upset the walk, and one moved before waking would never wake.
    void Start() override;
};

}  // namespace game
