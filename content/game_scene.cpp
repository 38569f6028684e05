#include "content/game_scene.h"

#include <memory>
#include <vector>

#include "content/effects.h"
#include "content/enemy_look.h"
#include "content/fight_panel.h"
#include "content/game_scene_hero.h"
#include "content/game_scene_interface.h"
#include "content/game_scene_world.h"
#include "content/look.h"
#include "content/particle_coins.h"
#include "content/save_record_on_exit.h"
#include "content/screen_anchor.h"
#include "content/templates.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/run/map_manager.h"
#include "game/run/particle_lock_at.h"
#include "game/ui/game_ui_manager.h"

namespace content {

namespace {

void SetUpCollisionLayers() {
    engine::Physics::IgnoreLayerCollision(kRagdollLayer, kEnemyLayer);
    // Limbs of fallen enemies tumble on the floor, not on each other: standing enemies' limbs move with
    // their poses every frame, and contacts among them would cost the physics step for nothing.
    engine::Physics::IgnoreLayerCollision(kRagdollLayer, kRagdollLayer);
}

void BuildMap(std::vector<std::shared_ptr<const engine::Texture>> skyPictures, const GameSky& sky) {
    auto& resources = engine::Resources::Current();
    engine::GameObject& map = engine::GameObject::Create("MapManager");
    engine::GameObject& multis = engine::GameObject::Create("Multis");
    engine::GameObject& decors = engine::GameObject::Create("Decors");
    auto& manager = map.AddComponent<game::MapManager>();
    manager.tfMulti = &multis.transform();
    manager.tfDecor = &decors.transform();
    manager.prefabMulti = resources.Load<engine::GameObject>(kMultiTemplatePath);
    manager.prefabEnemy = resources.Load<engine::GameObject>(kPlatformEnemyTemplatePath);
    manager.arSkyboxSprites = std::move(skyPictures);
    manager.skybox1 = &sky.nearPlane;
    manager.skybox2 = &sky.farPlane;
}

// The payout's coin burst: a copy in the scene (playing the registered template would change every later
// copy), its coins drawn on the interface layer and pulled into the coin counter.
engine::GameObject& BuildInterfaceCoinBurst(const GameInterface& interface) {
    engine::GameObject& burst =
        engine::Instantiate(*engine::Resources::Current().Load<engine::GameObject>(kCoinBlastUIPath));
    burst.SetActive(false);
    auto* system = burst.GetComponent<engine::ParticleSystem>();
    // Drawn as interface coins instead, over the popup; slower and longer, so the stream reads.
    system->settings.startColor.a = 0.0f;
    system->settings.gravityModifier = 0.0f;
    system->settings.startSpeed = 1.6f;
    system->settings.startLifetime = 1.6f;
    engine::GameObject& target = engine::GameObject::Create("CoinTarget");
    auto& anchor = target.AddComponent<ScreenAnchor>();
    anchor.widget = interface.manager.imgCoin->GetComponent<engine::RectTransform>();
    anchor.distance = game::GameManager::kInterfaceBurstDistance;
    auto& attractor = burst.AddComponent<game::ParticleLockAt>();
    attractor.target = &target.transform();
    attractor.particle = system;
    attractor.lockAtTime = 1.0f;
    attractor.startLifetime = 1.6f;
    auto& coins = burst.AddComponent<ParticleCoins>();
    coins.particle = system;
    coins.layer = &interface.burstLayer;
    return burst;
}

// Knocked-down enemies pay through the game manager: its coin burst plays where they fall.
void BuildGameManager(const GameInterface& interface) {
    auto& resources = engine::Resources::Current();
    engine::GameObject& effects = engine::GameObject::Create("FX");
    auto& gameManager = effects.AddComponent<game::GameManager>();
    gameManager.tfFX = &effects.transform();
    gameManager.fx_coin_blast = resources.Load<engine::GameObject>(kCoinBlastPath);
    gameManager.fx_coin_blast_UI = &BuildInterfaceCoinBurst(interface);
    // Damage numbers rise on the fight panel, so they leave with it when a popup opens.
    gameManager.panelFighting = &interface.fightPanel.transform();
    gameManager.prefabHpLost = resources.Load<engine::GameObject>(kHpLostPath);
}

}  // namespace

void BuildGameScene(bool debugControls) {
    SetUpCollisionLayers();
    auto skyPictures = MakeSkyPictures();

    engine::GameObject& hero = engine::GameObject::Create("Player");
    // Enemies punch at what their ray finds tagged "Main": the hero's body.
    hero.SetTag("Main");
    const GameSky sky = BuildGameWorld(hero.transform(), skyPictures.front());
    const GameInterface interface = BuildGameInterface(debugControls);
    DressHero(hero, interface);
    BuildMap(std::move(skyPictures), sky);
    BuildGameManager(interface);

    engine::GameObject::Create("Session").AddComponent<SaveRecordOnExit>();
}

}  // namespace content
