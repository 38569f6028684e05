#pragma once

#include <span>

#include "engine/core/component.h"
#include "engine/core/named_operation.h"

namespace game {

// Plays the audio source on its own object whenever the object is switched on, at full volume or
// silent as the sound switch ("soundState") says. Give that source playOnAwake off, or it plays twice.
class AudioController : public engine::Component {
public:
    void OnEnable() override;

    void PlaySound();

    std::span<const engine::NamedOperation> NamedOperations() const override;
};

}  // namespace game
