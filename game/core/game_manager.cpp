/*
 * Keeps the scene's coin counts and plays the bursts that go with them. Start publishes Instance
 * and loads the saved total, so other code finds neither before then. ShowCoinFX borrows a burst
 * from the pool, and CoDisableObject gives it back by switching it off.
 */
#include "game/core/game_manager.h"

#include "engine/core/debug.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/core/scr_pool.h"
#include "game/progress/database.h"
#include "game/services/ads_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/sound_controller.h"

namespace game {

void GameManager::Start() {
    Instance = this;
    if (SoundController::Instance) SoundController::Instance->PlayMusicBgr();
    if (Database::instance) {
        totalCoin = Database::instance->database.currentCoin;
    } else {
        engine::Debug::LogError("GameManager.Start: no Database, coin counter starts at 0");
    }
    if (AdsManager::instance) AdsManager::instance->ShowBanner();
}

void GameManager::ShowCoinFX(const glm::vec3& pos) {
    if (engine::GameObject* obj = SCR_Pool::GetFreeObject(fx_coin_blast.Get())) {
        obj->transform().SetParent(tfFX.Get(), true);
        // Set after the parent, so pos is read in the space of tfFX.
        obj->transform().SetLocalPosition(pos);
        // After 2 s the burst is inactive again, which is what makes it free for the pool to
        // reuse.
        StartCoroutine(CoDisableObject(obj, 2.0f));
    } else {
        engine::Debug::LogError("GameManager.ShowCoinFX: fx_coin_blast is not set");
    }
    // The coin counts even when no burst could be shown.
    rewardCoin += 1;
    totalCoin += 1;
    if (GameUIManager::Instance) GameUIManager::Instance->UpdateTextCoin(totalCoin);
}

void GameManager::ShowCoinBlastUI(engine::Transform& posStart) {
    if (!fx_coin_blast_UI) {
        engine::Debug::LogError("GameManager.ShowCoinBlastUI: fx_coin_blast_UI is not set");
        return;
    }
    glm::vec3 position = posStart.position();
    // An interface element stands on the screen, not in the world: the burst starts just in front of the
    // camera, under it.
    const auto* widget = posStart.gameObject().GetComponent<engine::RectTransform>();
    if (const engine::Camera* camera = engine::Camera::main(); widget != nullptr && camera != nullptr) {
        const glm::vec2 screen = widget->ScreenPosition();
        position = camera->ScreenToWorldPoint({screen.x, screen.y, kInterfaceBurstDistance});
    }
    fx_coin_blast_UI->transform().SetPosition(position);
    fx_coin_blast_UI->SetActive(true);
}

engine::Routine GameManager::CoDisableObject(engine::Ref<engine::GameObject> go, float delay) {
    co_await engine::WaitForSeconds{delay};
    // The burst may have been destroyed during the wait, for instance with its scene, so the
    // reference is tested again.
    if (go) go->SetActive(false);
}

}  // namespace game
