#include "content/scenes.h"

#include <tuple>

#include "content/content_file.h"
#include "content/game_scene.h"
#include "content/level_loader.h"
#include "content/loading_scene.h"
#include "content/projectiles.h"
#include "content/rate_popups.h"
#include "content/sounds.h"
#include "content/start_screen.h"
#include "content/table_files.h"
#include "content/templates.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "game/core/dont_destroy.h"
#include "game/core/event_dispatcher.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/services/ads_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/tracker_controller.h"
#include "game/ui/rate_game.h"
#include "game/ui/rate_game_settings.h"
#include "game/ui/sound_controller.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/services.h"

namespace content {

namespace {

bool debugControls = false;

// Read when the scenes are registered, handed to the DataManager of every startup scene.
TableFiles tables;

void BuildStartupScene() {
    // The long-lived objects: each carries DontDestroy or marks itself to survive scene loads.
    engine::GameObject& database = engine::GameObject::Create("Database");
    database.AddComponent<game::Database>();
    database.AddComponent<game::DontDestroy>();

    engine::GameObject& data = engine::GameObject::Create("DataManager");
    auto& manager = data.AddComponent<game::DataManager>();
    std::tie(manager.data_ListMultilier_Default, manager.source_ListMultilier) =
        std::tie(tables.multipliers.text, tables.multipliers.file);
    std::tie(manager.data_ListCharacter_Default, manager.source_ListCharacter) =
        std::tie(tables.characters.text, tables.characters.file);
    std::tie(manager.data_ListUpgrade_Default, manager.source_ListUpgrade) =
        std::tie(tables.upgrades.text, tables.upgrades.file);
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

}  // namespace

void SetDebugControls(bool enabled) {
    debugControls = enabled;
}

void RegisterScenes(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    ClearBuiltInContentBroken();
    RegisterPropTemplates(resources);
    RegisterCombatTemplates(resources);
    RegisterInterfaceTemplates(resources);
    RegisterRatePopups(resources);
    // Every data file is read and checked now, so that a broken built-in one stops the game at start.
    resources.Load<game::RateGameSettings>(game::RateGame::kSettingsPath);
    tables = LoadTableFiles();
    const int levels = RegisterLevelTemplates(resources, tables.characterCount);
    if (levels < kLevelCount) {
        engine::Debug::LogError("content: {} of {} level templates registered; see the errors above", levels,
                                kLevelCount);
    }
    engine.RegisterScene(kStartupSceneIndex, "Startup", [](engine::Scene&) { BuildStartupScene(); });
    engine.RegisterScene(kGameSceneIndex, "Game", [](engine::Scene&) { BuildGameScene(debugControls); });
}

}  // namespace content
