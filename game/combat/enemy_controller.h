#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "game/core/event_listener.h"

namespace game {

// An enemy on the track or on a multiplier platform: a random colour, an outfit that follows the hero's
// character, a punch when the hero comes close, and a ragdoll flight worth one coin when knocked down.
class EnemyController : public engine::Component {
public:
    // The enemy's colours, one drawn per enemy (8-bit red, green, blue).
    static constexpr glm::vec3 kColors[4] = {{198, 65, 59}, {0, 92, 179}, {0, 180, 0}, {200, 186, 0}};

    std::vector<engine::Ref<engine::Rigidbody>> allRig;
    bool isKnockout = false;
    // One outfit per hero tier, indices 0 to 3 (set in the scene).
    std::vector<engine::Ref<engine::GameObject>> arEnemySkin;

private:
    glm::vec3 dirFly{0.0f};
    int currentEnemySkinID = 0;

public:
    // Stands on a multiplier platform (set when the map builds the platforms).
    bool isMulti = false;

    // The outfit for a hero of character index charID.
    static int EnemySkinFor(int charID);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void OnLoadSkin(const EventParam& param = {});
    void Knockout(bool isShot);

private:
    void RegisterAll(bool add);
};

}  // namespace game
