#include "content/scenes.h"

#include <fstream>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <sstream>
#include <string>

#include "content/asset_paths.h"
#include "content/characters.h"
#include "content/defeat_setting_popups.h"
#include "content/effects.h"
#include "content/enemy_look.h"
#include "content/fight_panel.h"
#include "content/loading_scene.h"
#include "content/look.h"
#include "content/particle_coins.h"
#include "content/projectiles.h"
#include "content/rate_popups.h"
#include "content/save_record_on_exit.h"
#include "content/screen_anchor.h"
#include "content/sounds.h"
#include "content/start_screen.h"
#include "content/templates.h"
#include "content/upgrade_buttons.h"
#include "content/victory_popup.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/fighter_controller.h"
#include "game/core/dont_destroy.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_manager.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/run/camera_follow.h"
#include "game/run/clamp_score.h"
#include "game/run/map_manager.h"
#include "game/run/particle_lock_at.h"
#include "game/run/player_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/tracker_controller.h"
#include "game/ui/canvas_scaler_match.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/sound_controller.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/services.h"

namespace content {

namespace prim = engine::primitives;

namespace {

bool debugControls = false;

// Scene tuning, as a designer would set it on the objects.
constexpr float kHeroSpeed = 6.0f;
constexpr float kHeroMaxDistance = 1.6f;
constexpr glm::vec3 kCameraOffset{0.0f, 4.2f, -5.6f};
constexpr float kCameraPitch = 26.0f;
// Long enough for the longest track, its ten platforms and the boss beyond them.
constexpr float kGroundLength = 260.0f;
constexpr float kGroundStart = -20.0f;
constexpr float kTrackWidth = 3.0f;

std::string ReadAsset(const char* relative) {
    const auto file = AssetPaths::Resolve(relative);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("{}: cannot be read; its table stays empty", file.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BuildStartupScene() {
    // The long-lived objects: each carries DontDestroy or marks itself to survive scene loads.
    engine::GameObject& database = engine::GameObject::Create("Database");
    database.AddComponent<game::Database>();
    database.AddComponent<game::DontDestroy>();

    engine::GameObject& data = engine::GameObject::Create("DataManager");
    auto& tables = data.AddComponent<game::DataManager>();
    tables.data_ListMultilier_Default = ReadAsset("data/multipliers.json");
    tables.data_ListCharacter_Default = ReadAsset("data/characters.json");
    tables.data_ListUpgrade_Default = ReadAsset("data/upgrades.json");
    data.AddComponent<game::DontDestroy>();

    // The services' fronts come before anything that reads them; each survives scene loads.
    engine::GameObject::Create("TrackerController").AddComponent<game::TrackerController>();
    engine::GameObject& remote = engine::GameObject::Create("RemoteConfigControl");
    remote.AddComponent<game::RemoteConfigControl>();
    remote.AddComponent<game::DontDestroy>();
    auto& ads = engine::GameObject::Create("AdsManager").AddComponent<game::AdsManager>();
    if (const platform::AdUnitIds* ids = platform::Services::adUnits) {
        ads.sdkKey = ids->sdkKey;
        ads.InterstitialAdUnitId = ids->interstitial;
        ads.InterstitialAdUnitId_StartAds = ids->interstitialStartAds;
        ads.RewardedAdUnitId = ids->rewarded;
        ads.BannerAdUnitId = ids->banner;
    }

    engine::GameObject& sound = engine::GameObject::Create("SoundController");
    auto& sounds = sound.AddComponent<game::SoundController>();
    // The controller starts the music itself, from silence, so neither source plays on its own.
    auto& music = sound.AddComponent<engine::AudioSource>();
    music.SetClip(MusicClip());
    music.SetLoop(true);
    music.SetPlayOnAwake(false);
    sounds.audioMusic = music;
    auto& effects = sound.AddComponent<engine::AudioSource>();
    effects.SetPlayOnAwake(false);
    sounds.audioSound = effects;
    sounds.sound_melee = MeleeClip();
    sounds.sound_bravo = BravoClip();

    // Placed here rather than made on first use, so that the bus outlives every game scene from the start.
    engine::GameObject& bus = engine::GameObject::Create("EventDispatcher");
    bus.AddComponent<game::EventDispatcher>();
    bus.AddComponent<game::DontDestroy>();

    BuildLoadingScreen();
}

engine::RectTransform& AddRect(engine::GameObject& object, const glm::vec2& size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(size);
    return rect;
}

engine::Text& AddText(engine::GameObject& object, int fontSize) {
    auto& text = object.AddComponent<engine::Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(engine::TextAlignment::kMiddleCenter);
    text.SetOutlineColor({0.1f, 0.1f, 0.2f, 0.6f});
    text.SetOutlineDistance({2.0f, 2.0f});
    return text;
}

void BuildGround() {
    auto track = std::make_shared<engine::Material>(glm::vec4(1.0f), "Track");
    track->mainTexture = MakeTrackTexture();
    // A unit plane stretched along z: the map tiles its texture from the z scale.
    // A solid floor under everything, so that knocked-down bodies tumble on the ground instead of falling.
    engine::GameObject& floor = engine::GameObject::Create("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, kGroundStart + kGroundLength / 2.0f});
    floor.AddComponent<engine::BoxCollider>(glm::vec3(80.0f, 1.0f, kGroundLength + 40.0f));

    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.transform().SetPosition({0.0f, 0.0f, kGroundStart + kGroundLength / 2.0f});
    ground.transform().SetLocalScale({kTrackWidth, 1.0f, kGroundLength});
    ground.AddComponent<engine::MeshRenderer>(prim::Plane({1.0f, 1.0f}, 1), std::move(track));

    engine::GameObject& land = engine::GameObject::Create("Land");
    land.transform().SetPosition({0.0f, -0.02f, kGroundStart + kGroundLength / 2.0f});
    land.AddComponent<engine::MeshRenderer>(prim::Plane({80.0f, kGroundLength + 40.0f}, 8),
                                            FlatMaterial(palette::kGrass));
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject& sand = engine::GameObject::Create(side < 0.0f ? "Sand L" : "Sand R");
        sand.transform().SetPosition(
            {side * (kTrackWidth / 2.0f + 0.4f), -0.01f, kGroundStart + kGroundLength / 2.0f});
        sand.AddComponent<engine::MeshRenderer>(prim::Plane({0.8f, kGroundLength}, 4),
                                                FlatMaterial(palette::kSand));
    }
}

// The payout's coin burst: a copy in the scene (playing the registered template would change every later
// copy), its coins drawn on the interface layer and pulled into the coin counter.
engine::GameObject& BuildInterfaceCoinBurst(game::GameUIManager& interface, engine::Transform& layer) {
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
    anchor.widget = interface.imgCoin->GetComponent<engine::RectTransform>();
    anchor.distance = game::GameManager::kInterfaceBurstDistance;
    auto& attractor = burst.AddComponent<game::ParticleLockAt>();
    attractor.target = &target.transform();
    attractor.particle = system;
    attractor.lockAtTime = 1.0f;
    attractor.startLifetime = 1.6f;
    auto& coins = burst.AddComponent<ParticleCoins>();
    coins.particle = system;
    coins.layer = &layer;
    return burst;
}

void BuildGameScene() {
    auto& resources = engine::Resources::Current();
    engine::Physics::IgnoreLayerCollision(kRagdollLayer, kEnemyLayer);
    // Limbs of fallen enemies tumble on the floor, not on each other: standing enemies' limbs move with
    // their poses every frame, and contacts among them would cost the physics step for nothing.
    engine::Physics::IgnoreLayerCollision(kRagdollLayer, kRagdollLayer);
    const auto sky = MakeSkyPictures();

    engine::GameObject& hero = engine::GameObject::Create("Player");
    // Enemies punch at what their ray finds tagged "Main": the hero's body.
    hero.SetTag("Main");
    engine::GameObject& camera = engine::GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition(kCameraOffset);
    camera.transform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& view = camera.AddComponent<engine::Camera>();
    view.clearColor = palette::kSky;
    view.depth = 0.0f;
    camera.AddComponent<game::CameraFollow>().target = &hero.transform();

    // The sky rides with the camera so that it always fills the view; the second plane backs the far end
    // of the track for the fight camera.
    engine::GameObject& sky1 = engine::GameObject::Create("skybox1", &camera.transform());
    sky1.transform().SetLocalPosition({0.0f, 0.0f, 400.0f});
    auto& skybox1 = sky1.AddComponent<engine::SpriteRenderer>();
    skybox1.size = {900.0f, 520.0f};
    skybox1.transparent = false;
    engine::GameObject& sky2 = engine::GameObject::Create("skybox2");
    sky2.transform().SetPosition({0.0f, 60.0f, 450.0f});
    auto& skybox2 = sky2.AddComponent<engine::SpriteRenderer>();
    // Wide and tall enough that no closing shot of the fight camera reaches its edges.
    skybox2.size = {2400.0f, 1400.0f};
    skybox2.transparent = false;
    skybox1.sprite = skybox2.sprite = sky.front();

    engine::GameObject& sun = engine::GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<engine::Light>().intensity = 1.1f;

    BuildGround();

    // The interface: the years label that floats over the hero, and the multiplier label of the finish.
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    // Wide screens (tablets) fit by height, so nothing runs off the top or bottom.
    canvas.AddComponent<game::CanvasScalerMatch>().arAanvasScaler = {&scaler};
    engine::GameObject& scoreHolder = engine::GameObject::Create("Score", &canvas.transform());
    AddRect(scoreHolder, {320.0f, 110.0f});
    engine::GameObject& scoreLabel = engine::GameObject::Create("TextScore", &scoreHolder.transform());
    AddRect(scoreLabel, {320.0f, 110.0f});
    engine::Text& textScore = AddText(scoreLabel, 80);
    // A heavy dark outline: the label floats over the white track.
    textScore.SetOutlineColor({0.05f, 0.05f, 0.15f, 0.95f});
    textScore.SetOutlineDistance({4.0f, 4.0f});
    engine::GameObject& multiplierLabel = engine::GameObject::Create("TextMultiplier", &canvas.transform());
    auto& multiplierRect = AddRect(multiplierLabel, {600.0f, 160.0f});
    multiplierRect.SetAnchors({0.5f, 0.75f}, {0.5f, 0.75f});
    engine::Text& textMultiplier = AddText(multiplierLabel, 96);
    auto& interface = canvas.AddComponent<game::GameUIManager>();
    BuildMainInterface(canvas.transform(), interface, debugControls);
    interface.goUpgrade = &BuildUpgradeButtons(canvas.transform());
    engine::GameObject& fightPanel = BuildFightPanel(canvas);
    interface.panelFighting = &fightPanel;
    // Popups last, so they draw over everything else but the coin counter, which rolls during the payout.
    interface.popupEnding = &BuildVictoryPopup(canvas.transform());
    engine::GameObject& popups = BuildDefeatSettingPopups(canvas.transform());
    interface.popupDefeat = &popups.transform().GetChild(kPopupDefeatChild)->gameObject();
    interface.popupSetting = &popups.transform().GetChild(kPopupSettingChild)->gameObject();
    interface.textCoin->transform().parent()->SetAsLastSibling();
    engine::GameObject& burstLayer = engine::GameObject::Create("CoinBurst", &canvas.transform());
    burstLayer.AddComponent<engine::RectTransform>();

    // The hero: child 0 is its character model, as the companion item copies it.
    hero.transform().SetPosition({0.0f, 0.0f, 0.0f});
    BuildCharacterModel(hero.transform());
    engine::GameObject& anchor = engine::GameObject::Create("ScoreAnchor", &hero.transform());
    anchor.transform().SetLocalPosition({0.0f, 1.85f, 0.0f});
    anchor.AddComponent<game::ClampScore>().goScore = &scoreHolder;
    engine::GameObject& confettiObject = engine::GameObject::Create("Confetti", &hero.transform());
    confettiObject.transform().SetLocalPosition({0.0f, 3.0f, 1.5f});
    engine::ParticleSettings confetti;
    confetti.duration = 1.5f;
    confetti.loop = false;
    confetti.playOnAwake = false;
    confetti.startLifetime = 2.0f;
    confetti.startSpeed = 4.0f;
    confetti.startSize = 0.12f;
    confetti.gravityModifier = 0.4f;
    confetti.rateOverTime = 0.0f;
    confetti.bursts = {{0.0f, 80}, {0.4f, 60}};
    confetti.shape.angle = 40.0f;
    confetti.maxParticles = 160;
    auto& fxConfetti = confettiObject.AddComponent<engine::ParticleSystem>(std::move(confetti));
    confettiObject.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});

    auto& runner = hero.AddComponent<game::PlayerController>();
    runner.textScore = &textScore;
    runner.textMultiplier = &textMultiplier;
    runner.moveSpeed = kHeroSpeed;
    runner.MaxDistance = kHeroMaxDistance;
    runner.fx_confetti = &fxConfetti;
    if (auto* appear = resources.Load<engine::GameObject>(kAppearFxTemplatePath)) {
        runner.fx_appear_more_char = appear->GetComponent<engine::ParticleSystem>();
    }
    // The hero's side of the boss fight.
    // Its damage numbers start well above this point, about at its head.
    engine::GameObject& numbers = engine::GameObject::Create("HpAnchor", &hero.transform());
    numbers.transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
    hero.AddComponent<game::FighterController>().tfChar = &numbers.transform();
    auto& body = hero.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& trigger = hero.AddComponent<engine::CapsuleCollider>(0.3f, 1.4f);
    trigger.SetCenter({0.0f, 0.7f, 0.0f});
    trigger.SetIsTrigger(true);

    engine::GameObject& map = engine::GameObject::Create("MapManager");
    engine::GameObject& multis = engine::GameObject::Create("Multis");
    engine::GameObject& decors = engine::GameObject::Create("Decors");
    auto& manager = map.AddComponent<game::MapManager>();
    manager.tfMulti = &multis.transform();
    manager.tfDecor = &decors.transform();
    manager.prefabMulti = resources.Load<engine::GameObject>(kMultiTemplatePath);
    manager.prefabEnemy = resources.Load<engine::GameObject>(kPlatformEnemyTemplatePath);
    manager.arSkyboxSprites = sky;
    manager.skybox1 = &skybox1;
    manager.skybox2 = &skybox2;

    // Knocked-down enemies pay through the game manager: its coin burst plays where they fall.
    engine::GameObject& effects = engine::GameObject::Create("FX");
    auto& gameManager = effects.AddComponent<game::GameManager>();
    gameManager.tfFX = &effects.transform();
    gameManager.fx_coin_blast = resources.Load<engine::GameObject>(kCoinBlastPath);
    gameManager.fx_coin_blast_UI = &BuildInterfaceCoinBurst(interface, burstLayer.transform());
    // Damage numbers rise on the fight panel, so they leave with it when a popup opens.
    gameManager.panelFighting = &fightPanel.transform();
    gameManager.prefabHpLost = resources.Load<engine::GameObject>(kHpLostPath);

    engine::GameObject& session = engine::GameObject::Create("Session");
    session.AddComponent<SaveRecordOnExit>();
}

}  // namespace

void SetDebugControls(bool enabled) {
    debugControls = enabled;
}

void RegisterScenes(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    RegisterPropTemplates(resources);
    RegisterCombatTemplates(resources);
    RegisterInterfaceTemplates(resources);
    RegisterRatePopups(resources);
    const int levels = RegisterLevelTemplates(resources);
    if (levels < kLevelCount) {
        engine::Debug::LogError("content: {} of {} level templates registered; see the errors above", levels,
                                kLevelCount);
    }
    engine.RegisterScene(kStartupSceneIndex, "Startup", [](engine::Scene&) { BuildStartupScene(); });
    engine.RegisterScene(kGameSceneIndex, "Game", [](engine::Scene&) { BuildGameScene(); });
}

}  // namespace content
