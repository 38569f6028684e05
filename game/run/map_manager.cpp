/*
 * Turns the saved level number into a built track. The level template must be instantiated first,
 * because the end point, the enemies and the boss are then looked up by tag; the end point in turn
 * anchors either the boss or the row of platforms. A missing piece is logged and only the steps
 * that depend on it are skipped, so the sky and the ground are dressed even when the map could not
 * be built.
 */
#include "game/run/map_manager.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/enemy_controller.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/run/multi_controller.h"
#include "game/run/run_rules.h"
#include "game/services/tracker.h"

namespace game {

namespace {

constexpr int kDecorCount = 3;
// Places the three decor pieces at z = 50, 100 and 150.
constexpr float kDecorSpacing = 50.0f;
constexpr float kPlatformSpacing = 3.0f;

int CurrentLevel() {
    if (!Database::instance) {
        engine::Debug::LogError("MapManager: no Database instance; building level 0");
        return 0;
    }
    return Database::instance->database.currentLevel;
}

void ReportLevelStart(int currentLevel) {
    Analytics::Feature_LEVEL_STATUS status;
    status.action_name = Analytics::Feature_LEVEL_STATUS::ACTION_NAME::_start;
    status.result = Analytics::Feature_LEVEL_STATUS::RESULT::win;
    // This event counts levels from 1 and the next one from 0: a saved level of 4 is sent as 5
    // here and as 4 there.
    status.level = std::to_string(currentLevel + 1);
    Tracker::LogEvent(status);
    Analytics::FEATURE_LEVEL_START start;
    start.level = std::to_string(currentLevel);
    Tracker::LogEvent(start);
}

}  // namespace

void MapManager::Awake() {
    Instance = this;
}

void MapManager::Start() {
    Instance = this;
    LoadCurrentMap();
    DressSky(CurrentLevel());
    TileGround();
}

void MapManager::LoadCurrentMap() {
    const int currentLevel = CurrentLevel();
    // Only the template, the boss test and the decor call use the map number; the sky and the
    // events work from the saved level itself.
    const int mapNumber = MapNumber(currentLevel);
    const std::string path = "Prefabs/Levels/Level " + std::to_string(mapNumber);
    const engine::GameObject* level = engine::Resources::Current().Load<engine::GameObject>(path);
    if (level == nullptr) {
        engine::Debug::LogError("MapManager: level template '{}' is missing; the map is not built", path);
        // Leaving here also skips the decor and the level start events, as do the other early
        // returns of this method.
        return;
    }
    engine::Instantiate(*level);

    engine::GameObject* end = engine::GameObject::FindWithTag("PointEnd");
    if (end == nullptr) {
        engine::Debug::LogError("MapManager: '{}' has no object tagged PointEnd; the map is not built", path);
        return;
    }
    pointEnd = &end->transform();

    for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag("Enemy")) {
        engine::Transform& t = enemy->transform();
        // Done before InitBonusMap, so the enemies created there are not lowered; they get a
        // height of their own.
        t.SetPosition(t.position() - glm::vec3(0.0f, 0.1f, 0.0f));
    }

    if (!IsBossMap(mapNumber)) {
        isMapBoss = false;
        InitBonusMap();
    } else {
        isMapBoss = true;
        engine::GameObject* bossObject = engine::GameObject::FindWithTag("Boss");
        if (bossObject == nullptr) {
            engine::Debug::LogError("MapManager: boss level '{}' has no active object tagged Boss", path);
            return;
        }
        // Without a FighterController the reference stays empty, yet the boss object is still put
        // in its place below.
        boss = bossObject->GetComponent<FighterController>();
        if (!boss)
            engine::Debug::LogError("MapManager: the Boss object of '{}' has no FighterController", path);
        const glm::vec3 end3 = pointEnd->position();
        // Stands the boss just behind the end point: an end at (0, 0, 120) puts it at (0, 0.1,
        // 123).
        bossObject->transform().SetPosition({end3.x, end3.y + 0.1f, end3.z + 3.0f});
        bossObject->SetActive(true);
    }

    InitDecor(mapNumber);
    ReportLevelStart(currentLevel);
}

void MapManager::InitBonusMap() {
    if (!tfMulti || !prefabMulti || !prefabEnemy || !pointEnd) {
        engine::Debug::LogError(
            "MapManager: tfMulti, prefabMulti, prefabEnemy and the end point are needed "
            "to build the platforms");
        return;
    }
    if (!DataManager::Instance) {
        engine::Debug::LogError("MapManager: no DataManager instance; no platforms built");
        return;
    }
    // The table is used here only for its number of rows, one platform for each; an empty table
    // builds none.
    const int count = static_cast<int>(DataManager::Instance->dataMultiplier.size());
    // Only the end point's z is used. With the end at z = 120 and a parent that is neither turned
    // nor scaled, platform 0 stands at 126 and platform 2 at 132.
    tfMulti->SetPosition({0.0f, 0.01f, pointEnd->position().z + 6.0f});
    for (int i = 0; i < count; ++i) {
        engine::GameObject& multi = engine::Instantiate(*prefabMulti, tfMulti.Get());
        multi.SetName("Multi " + std::to_string(i));
        multi.transform().SetLocalPosition({0.0f, 0.0f, kPlatformSpacing * static_cast<float>(i)});
        if (auto* controller = multi.GetComponent<MultiController>()) {
            controller->LoadMulti(i);
        } else {
            engine::Debug::LogError("MapManager: prefabMulti has no MultiController (platform {})", i);
        }
        // Appended in building order, so a first build leaves each platform's place in the list
        // equal to the id given to LoadMulti. Nothing empties the list, so a second build would
        // add to it.
        listMultis.emplace_back(&multi);

        engine::GameObject& enemy = engine::Instantiate(*prefabEnemy, &multi.transform());
        if (auto* controller = enemy.GetComponent<EnemyController>()) {
            controller->isMulti = true;
        } else {
            engine::Debug::LogError("MapManager: prefabEnemy has no EnemyController (platform {})", i);
        }
        enemy.transform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    }
}

void MapManager::InitDecor(int /*mapID*/) {
    if (!tfDecor) {
        engine::Debug::LogError("MapManager: tfDecor is not set; no decor placed");
        return;
    }
    for (int k = 1; k <= kDecorCount; ++k) {
        const int decor = engine::Random::Range(1, 4);
        const std::string path = "Prefabs/Decors/Decor" + std::to_string(decor);
        const engine::GameObject* piece = engine::Resources::Current().Load<engine::GameObject>(path);
        // The coin is drawn even when the piece is missing, so the draws of the others stay the same.
        const int coin = engine::Random::Range(0, 2);
        if (piece == nullptr) continue;
        engine::Transform& placed = engine::Instantiate(*piece, tfDecor.Get()).transform();
        // Read after instantiation, so x and y come from the piece's own layout under tfDecor;
        // only z is replaced by the slot.
        const glm::vec3 at = placed.position();
        const float z = kDecorSpacing * static_cast<float>(k);
        // Decor 3 is laid out to stand on either side, so it is never mirrored.
        if (coin == 1 && decor != 3) {
            const float yaw = placed.eulerAngles().y;
            // Mirrors the piece across x = 0: one at x = 8 with yaw 90 goes to x = -8 with yaw
            // -90. Pitch and roll are set to zero, so only yaw survives the flip.
            placed.SetPosition({-at.x, at.y, z});
            placed.SetEulerAngles({0.0f, -yaw, 0.0f});
        } else {
            placed.SetPosition({at.x, at.y, z});
        }
    }
}

void MapManager::DressSky(int currentLevel) {
    if (arSkyboxSprites.empty()) {
        engine::Debug::LogError("MapManager: arSkyboxSprites is empty; the sky keeps its picture");
        return;
    }
    // The empty list has to be turned away first, since no index would be valid in it. Both sky
    // sprites get the same picture.
    const auto& sprite = arSkyboxSprites[static_cast<size_t>(
        SkyIndex(currentLevel, static_cast<int>(arSkyboxSprites.size())))];
    if (skybox1) skybox1->sprite = sprite;
    if (skybox2) skybox2->sprite = sprite;
}

// The floor is looked up by name and its z scale taken as its length: a scale of 200 gives 50
// repeats along it and one across.
void MapManager::TileGround() {
    engine::GameObject* ground = engine::GameObject::Find("Ground");
    engine::MeshRenderer* renderer = ground ? ground->GetComponent<engine::MeshRenderer>() : nullptr;
    if (renderer == nullptr) {
        engine::Debug::LogError(
            "MapManager: no object named Ground with a MeshRenderer; the floor is not tiled");
        return;
    }
    // One texture repeat per 4 units of the floor's length.
    renderer->material().mainTextureScale = glm::vec2(1.0f, 0.25f * ground->transform().localScale().z);
}

}  // namespace game
