#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/fx/particle_system.h"

namespace content {

// Shows the live particles of a world-space system as interface coins on a layer of the interface canvas,
// so the payout's coin burst draws over the victory popup while the attractor streams it into the counter.
class ParticleCoins : public engine::Component {
public:
    // Set in the scene: the system shown and the full-canvas layer the coins are drawn on.
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::Transform> layer;
    float coinSize = 64.0f;

    void Start() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::GameObject>> coins_;
    size_t shown_ = 0;
};

}  // namespace content
