/*
 * Runs one side's part in the boss fight, from the opening event to the closing shot. OnFightBegin
 * leads through AttackByTime to CoAttackByTime, which strikes the opponent, waits and starts
 * itself again while both sides have hit points. A blow arrives in the other side's OnBeHit, which
 * lowers currentHP, moves the bar, shows the number and, at zero or below, calls OnDefeat there.
 * So the loser's object runs the ending, while the striker's coroutine slows time once OnBeHit
 * returns. Both sides need opponent, totalHP, currentHP and dps set before the event is posted.
 */
#include "game/combat/fighter_controller.h"

#include <fmt/format.h>

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_dispatcher.h"
#include "game/core/event_id.h"
#include "game/core/game_manager.h"
#include "game/run/camera_follow.h"
#include "game/run/player_controller.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/sound_controller.h"

namespace game {

namespace {

constexpr float kFirstBlowDelay = 0.5f;
constexpr float kBlowInterval = 1.0f;
constexpr float kSlowTimeScale = 0.3f;
constexpr float kPhysicsStep = 0.02f;
constexpr float kSlowMotionAfterDefeat = 0.2f;
// Damage numbers start this far above the body, in canvas units, and hop this far sideways.
constexpr glm::vec2 kNumberLift{0.0f, 300.0f};
constexpr glm::vec3 kNumberHop{100.0f, 0.0f, 0.0f};
constexpr glm::vec3 kLoseCameraPosition{-2.2f, 3.2f, -1.5f};
constexpr glm::vec3 kLoseCameraRotation{22.0f, 160.0f, 0.0f};
constexpr glm::vec3 kWinCameraPosition{-2.5f, 3.0f, -11.0f};
constexpr glm::vec3 kWinCameraRotation{30.0f, 45.0f, 0.0f};

void SlowMotion() {
    engine::Debug::LogDebug("last hit");
    engine::Time::SetTimeScale(kSlowTimeScale);
    // The physics step shrinks by the same factor as the clock, 0.3 * 0.02 = 0.006, so the two
    // keep their ratio during slow motion.
    engine::Time::SetFixedDeltaTime(kSlowTimeScale * kPhysicsStep);
}

// The images that show a side's hit points: child 0 trails, child 1 follows at once.
engine::Image* BarLayer(engine::GameObject* bar, size_t child) {
    // A missing bar, child or image comes back as nullptr; ShowHealth turns that into one error
    // instead of a crash.
    engine::Transform* layer = bar != nullptr ? bar->transform().GetChild(child) : nullptr;
    return layer != nullptr ? layer->gameObject().GetComponent<engine::Image>() : nullptr;
}

// The tween reads and writes through a captured reference, so the image has to exist for as long
// as the tween runs.
engine::Tween TweenFill(engine::Image& image, float to, float duration) {
    return engine::Tweens::To(
               image, [&image] { return image.fillAmount(); },
               [&image](float value) { image.SetFillAmount(value); }, to, duration)
        .SetEase(engine::Ease::OutCubic);
}

void SwitchOffMainCamera() {
    engine::GameObject* camera =
        PlayerController::Instance ? PlayerController::Instance->mainCamera.Get() : nullptr;
    // The tag search is the fallback for a scene without a PlayerController or with its mainCamera
    // unset.
    if (camera == nullptr) camera = engine::GameObject::FindWithTag("MainCamera");
    if (camera != nullptr) camera->SetActive(false);
}

// Takes the fight camera (child 0 of a side's object) off its follow and flies it to a closing shot.
void FlyFightCamera(engine::Transform& camera, const glm::vec3& position, const glm::vec3& rotation,
                    float duration) {
    if (auto* follow = camera.gameObject().GetComponent<CameraFollow>()) follow->SetEnabled(false);
    // Position and angles are local, so the closing shot is framed relative to the camera's
    // parent, wherever the fight takes place.
    engine::Tweens::LocalMove(camera, position, duration).SetEase(engine::Ease::Linear);
    engine::Tweens::LocalRotate(camera, rotation, duration, engine::RotateMode::Fast)
        .SetEase(engine::Ease::Linear);
}

}  // namespace

void FighterController::OnEnable() {
    RegisterAll(true);
}

void FighterController::OnDisable() {
    RegisterAll(false);
}

void FighterController::RegisterAll(bool add) {
    // The same table serves adding and removing: a listener equals another with the same object
    // and handler, so the one built on disable matches the one registered on enable.
    const EventDispatcherExtension::Subscription subscriptions[] = {
        {OnFightBegin, EventListener::Of<&FighterController::OnBeginFighting>(this)},
    };
    EventDispatcherExtension::Subscribe(*this, subscriptions, add);
}

std::span<const engine::NamedOperation> FighterController::NamedOperations() const {
    // Invoke finds an operation by its text, so a name here must match the string passed there.
    // The array is static because the returned span only points at it.
    static constexpr std::array kOperations = {
        engine::Named<&FighterController::AttackByTime>("AttackByTime"),
        engine::Named<&FighterController::CheckLastHit>("CheckLastHit"),
    };
    return kOperations;
}

void FighterController::OnBeginFighting(const EventParam& /*param*/) {
    Invoke("AttackByTime", kFirstBlowDelay);
}

void FighterController::AttackByTime() {
    StartCoroutine(CoAttackByTime(kBlowInterval));
}

// The hit points are not clamped: 30 left and a blow of 40 give -10, which is why the checks for
// defeat use zero or below. CoAttackByTime does not strike a side that is already down, so its
// blows bring on OnDefeat once.
void FighterController::OnBeHit(float damage) {
    currentHP -= damage;
    ShowHealth();
    ShowDamageNumber(damage);
    if (currentHP <= 0.0f) OnDefeat();
}

void FighterController::ShowHealth() {
    // With 150 of 200 left the share is 0.75; a total of zero gives an empty bar instead of a
    // division by zero.
    const float share = totalHP > 0.0f ? currentHP / totalHP : 0.0f;
    engine::Image* follows = BarLayer(hpBar.Get(), 1);
    engine::Image* trails = BarLayer(hpBar.Get(), 0);
    if (follows == nullptr || trails == nullptr) {
        engine::Debug::LogError("FighterController on '{}': hpBar needs an image on child 0 and child 1",
                                gameObject().name());
        return;
    }
    // The following layer takes 0.4 s; the trailing one waits 0.3 s and moves for 0.2 s, so it
    // settles last, at 0.5 s. Both are done before the next blow a second later.
    TweenFill(*follows, share, 0.4f);
    TweenFill(*trails, share, 0.2f).SetDelay(0.3f);
}

void FighterController::ShowDamageNumber(float damage) {
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr || !manager->prefabHpLost || !manager->panelFighting) {
        engine::Debug::LogError(
            "FighterController on '{}': the damage number needs GameManager.prefabHpLost and panelFighting",
            gameObject().name());
        return;
    }
    // Each blow makes a new number; they are few and short-lived, so nothing is pooled.
    engine::GameObject& number = engine::Instantiate(*manager->prefabHpLost, manager->panelFighting.Get());
    number.SetActive(true);
    engine::Transform& at = number.transform();
    at.SetLocalScale(glm::vec3(1.0f));
    if (auto* text = number.GetComponentInChildren<engine::Text>()) text->SetText(fmt::format("-{}", damage));

    engine::Camera* camera = engine::Camera::main();
    auto* rect = number.GetComponent<engine::RectTransform>();
    if (camera != nullptr && rect != nullptr && tfChar) {
        // The body's world position becomes a screen point first, and the lift is then added in
        // canvas units. If the camera, rect or body is missing, the number still hops and shrinks
        // from where the copy was placed.
        rect->MoveToScreenPosition(glm::vec2(camera->WorldToScreenPoint(tfChar->position())));
        rect->SetAnchoredPosition(rect->anchoredPosition() + kNumberLift);
    }
    // The end of the hop is worked out from the local position at this moment, so the placement
    // above has to come first.
    engine::Tweens::LocalJump(at, at.localPosition() + kNumberHop, 100.0f, 1, 0.8f)
        .SetEase(engine::Ease::Linear);
    engine::GameObject* shown = &number;
    // Shrinking starts at 0.5 s and lasts 0.3 s, ending together with the hop at 0.8 s. The number
    // is then switched off, not destroyed.
    engine::Tweens::Scale(at, 0.0f, 0.3f).SetEase(engine::Ease::Linear).SetDelay(0.5f).OnComplete([shown] {
        shown->SetActive(false);
    });
}

// Runs on the loser. Both branches use the fight camera under the boss: a falling boss takes its
// own child 0, a falling hero reaches it through opponent.
void FighterController::OnDefeat() {
    engine::Transform& self = transform();
    if (isBoss) {
        engine::Debug::Log("Boss fight: the boss falls");
        // Time is not slow yet: the striker calls SlowMotion after OnBeHit returns. CoTimeScale
        // waits before it resets the clock, so starting it first still ends the slowdown.
        StartCoroutine(CoTimeScale(kSlowMotionAfterDefeat));
        SwitchOffMainCamera();
        if (engine::Transform* camera = self.GetChild(0)) camera->gameObject().SetActive(true);
        EventDispatcherExtension::PostEvent(*this, OnFightDefeat);
        EventDispatcherExtension::PostEvent(*this, OnStopAllCoroutines);
        StartCoroutine(CoWaitCameraWin());
        return;
    }

    engine::Debug::Log("Boss fight: the hero falls");
    StartCoroutine(CoTimeScale(kSlowMotionAfterDefeat));
    EventDispatcherExtension::PostEvent(*this, OnTurnOffAllSkin);
    EventDispatcherExtension::PostEvent(*this, OnStopAllCoroutines);
    SwitchOffMainCamera();
    if (engine::Transform* camera = opponent ? opponent->transform().GetChild(0) : nullptr) {
        camera->gameObject().SetActive(true);
        FlyFightCamera(*camera, kLoseCameraPosition, kLoseCameraRotation, 0.5f);
    } else {
        engine::Debug::LogError("FighterController.OnDefeat: the boss side has no fight camera (child 0)");
    }
    // The qualifier picks the event number; a bare OnDefeat would name this method.
    EventDispatcherExtension::PostEvent(*this, game::OnDefeat);
    if (GameUIManager::Instance) {
        GameUIManager::Instance->ShowPopupDefeat(2.0f);
    } else {
        engine::Debug::LogError("FighterController.OnDefeat: no GameUIManager to show the defeat");
    }
}

// Slows time ahead of a blow that would finish the opponent: with dps 12, 10 hit points left
// qualify and 15 do not.
void FighterController::CheckLastHit() {
    if (!opponent) return;
    if (opponent->currentHP > 0.0f && currentHP > 0.0f && opponent->currentHP <= dps) SlowMotion();
}

engine::Routine FighterController::CoAttackByTime(float delay) {
    if (!opponent) {
        engine::Debug::LogError("FighterController on '{}': the fight began without an opponent",
                                gameObject().name());
        co_return;
    }
    // Both sides start on the same delay, so the other may have struck first at this moment; a
    // side already beaten does not hit back.
    if (currentHP <= 0.0f || opponent->currentHP <= 0.0f) co_return;
    EventDispatcherExtension::PostEvent(*this, OnShowFxHitted);
    opponent->OnBeHit(dps);
    if (opponent->currentHP <= 0.0f) SlowMotion();
    co_await engine::WaitForSeconds{delay};
    // Checked again because the wait leaves a second in which the opponent may vanish or either
    // side may fall. Each run deals one blow, and a new run carries on the chain.
    if (opponent && opponent->currentHP > 0.0f && currentHP > 0.0f) StartCoroutine(CoAttackByTime(delay));
}

// Restores the fixed normal values, not whatever was set before the slowdown.
engine::Routine FighterController::CoTimeScale(float delay) {
    co_await engine::WaitForSeconds{delay};
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(kPhysicsStep);
}

// Started by the boss's OnDefeat, so child 0 of this object is the fight camera. It holds its
// first view for 2 s before flying to the winning shot, whereas the losing shot starts at once.
engine::Routine FighterController::CoWaitCameraWin() {
    co_await engine::WaitForSeconds{2.0f};
    if (engine::Transform* camera = transform().GetChild(0)) {
        FlyFightCamera(*camera, kWinCameraPosition, kWinCameraRotation, 0.8f);
    }
    if (SoundController::Instance)
        SoundController::Instance->PlaySoundByClip(SoundController::Instance->sound_bravo);
    EventDispatcherExtension::PostEvent(*this, OnVictory);
    if (GameUIManager::Instance) {
        GameUIManager::Instance->ShowPopupEnding(3.0f);
    } else {
        engine::Debug::LogError("FighterController.CoWaitCameraWin: no GameUIManager to show the victory");
    }
}

}  // namespace game
