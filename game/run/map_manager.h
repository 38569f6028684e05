#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/combat/fighter_controller.h"

namespace game {

// Builds the track of the current level when the game scene starts: the level template, the end point,
// the boss or the multiplier platforms, the decor, the sky and the ground. Then stays as the scene's
// singleton that tells the runner, the interface and the fight where and how the track ends.
class MapManager : public engine::Component {
public:
    static inline engine::Ref<MapManager> Instance;

    engine::Ref<engine::Transform> pointEnd;
    bool isMapBoss = false;
    engine::Ref<FighterController> boss;
    // Set in the scene.
    engine::Ref<engine::Transform> tfMulti;
    engine::Ref<engine::GameObject> prefabMulti;
    engine::Ref<engine::GameObject> prefabEnemy;
    // Nearest platform first.
    std::vector<engine::Ref<engine::GameObject>> listMultis;
    // Set in the scene.
    std::vector<std::shared_ptr<const engine::Texture>> arSkyboxSprites;
    engine::Ref<engine::SpriteRenderer> skybox1;
    engine::Ref<engine::SpriteRenderer> skybox2;
    engine::Ref<engine::Transform> tfDecor;

    // Set before Start too, so that other components' first frames can already reach the map.
    void Awake() override;
    void Start() override;

    void LoadCurrentMap();
    void InitBonusMap();
    // The argument is not used: the decor does not depend on the level.
    void InitDecor(int mapID);

private:
    void DressSky(int currentLevel);
    void TileGround();
};

}  // namespace game
