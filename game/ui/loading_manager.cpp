/*
 * Fills the loading bar on a timer while the game scene loads behind it. Start runs two
 * coroutines: one steps the bar and starts the load at step 50, the other cycles the dots. The bar
 * and the load meet in dem and asyncOperation, which Update reads to let the new scene take over.
 */
#include "game/ui/loading_manager.h"

#include <array>
#include <string_view>

namespace game {

namespace {

constexpr int kSteps = 100;
constexpr int kLoadStep = 50;
constexpr int kLastQuickStep = 69;
constexpr std::array<std::string_view, 4> kLabels = {"LOADING", "LOADING.", "LOADING..", "LOADING..."};

}  // namespace

void LoadingManager::Start() {
    StartCoroutine(CoWaitLoading());
    StartCoroutine(ChangTextLoading());
}

void LoadingManager::Update() {
    if (dem == kSteps && asyncOperation) asyncOperation->allowSceneActivation = true;
}

engine::Routine LoadingManager::CoWaitLoading() {
    for (int i = 0; i <= kSteps; ++i) {
        if (imageLoading) imageLoading->SetFillAmount(imageLoading->fillAmount() + 0.01f);
        if (i == kLoadStep) StartCoroutine(LoadScene());
        // Steps 0 to 69 wait 0.02 s and steps 70 to 100 wait 0.05 s: 1.4 + 1.55 = 2.95 s at a
        // scale of 1.
        co_await engine::WaitForSeconds{(i <= kLastQuickStep ? 0.02f : 0.05f) * durationScale};
        dem = i;
    }
}

engine::Routine LoadingManager::LoadScene() {
    co_await engine::NextFrame{};
    asyncOperation = engine::Engine::Current().LoadSceneAsync(kGameSceneIndex);
    // Held back until Update sees dem at 100, or the scene could switch before the bar is full.
    asyncOperation->allowSceneActivation = false;
    while (!asyncOperation->isDone) co_await engine::NextFrame{};
}

engine::Routine LoadingManager::ChangTextLoading() {
    co_await engine::WaitForSeconds{0.5f};
    if (txtLoading) {
        const std::string& text = txtLoading->text();
        for (std::size_t i = 0; i < kLabels.size(); ++i) {
            if (text == kLabels[i]) {
                txtLoading->SetText(std::string(kLabels[(i + 1) % kLabels.size()]));
                break;
            }
        }
    }
    StartCoroutine(ChangTextLoading());
}

}  // namespace game
