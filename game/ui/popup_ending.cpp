/*
 * Works out the reward of a won level, lets the player take it plain or multiplied by a swinging
 * needle, and pays it once. Start computes totalReward and sets the needle going; Update keeps the
 * multiplied label in step with it. Both buttons stop the needle and lock the choice through
 * choiceTaken_; a missed ad reward unlocks it again. StartPayout is the point of no return: it
 * sets payoutStarted_, which the click and ad handlers test first, and runs the coroutine that
 * shows the burst, stores the coins and asks for a rating.
 */
#include "game/ui/popup_ending.h"

#include <cmath>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/run/player_controller.h"
#include "game/services/ads_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/rate_game.h"

namespace game {

namespace {

constexpr float kSwingSeconds = 1.7f;
constexpr float kSwingAngle = 90.0f;
constexpr float kNextLevelDelay = 3.0f;
constexpr float kNextLevelGrow = 0.5f;
constexpr float kBurstSeconds = 2.0f;
constexpr float kRateDelay = 1.0f;
constexpr float kCounterRoll = 0.1f;
constexpr glm::vec4 kSpentLabel{1.0f, 1.0f, 1.0f, 0.5f};

}  // namespace

// Angles above 180 are turned into negative ones first, so 300 becomes -60 and gives 4. A limit
// belongs to the zone below it: 18 gives 3, and 319, which is -41, gives 4.
int SpinMultiplierAt(float degrees) {
    float a = degrees;
    if (a > 180.0f) a -= 360.0f;
    if (a > 18.0f) return 2;
    if (a > -41.0f) return 3;
    if (a > -78.0f) return 4;
    return 5;
}

float NeedleAngle(const engine::RectTransform& needle) {
    return needle.transform().localEulerAngles().z;
}

engine::Tween SwingNeedle(engine::RectTransform& needle, const engine::EaseCurve& curve) {
    engine::Transform& pose = needle.transform();
    // The swing starts from a known pose, wherever an earlier one was stopped. The tween loops
    // without end, so the caller has to keep the handle and kill it.
    pose.SetLocalEulerAngles(glm::vec3(0.0f));
    return engine::Tweens::LocalRotate(pose, glm::vec3(0.0f, 0.0f, kSwingAngle), kSwingSeconds)
        .SetEase(curve)
        .SetLoops(-1, engine::LoopType::Restart);
}

int VictoryBaseReward(int currentMultiID, int rewardCoin, float income) {
    // A run without coins still earns 50 steps per multiID, while a multiID of 0 earns nothing.
    // With multiID 1, income 1 and 15 coins, 65 steps make 6.5, which rounds to 6; with 25 coins,
    // 75 steps make 7.5, which rounds to 8.
    const int steps = currentMultiID * (rewardCoin + 50);
    const float reward = static_cast<float>(steps) * 0.1f * income;
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    return static_cast<int>(std::nearbyint(reward));
}

void PopupEnding::Start() {
    const engine::Ref<PopupEnding> self(this);
    if (buttonNextLevel) {
        buttonNextLevel->onClick().AddListener([self] {
            if (self) self->OnClickNextLevel();
        });
        // Only Watch Ads can be taken at first: Next Level grows in after a while.
        engine::Transform& pose = buttonNextLevel->transform();
        pose.SetLocalScale(glm::vec3(0.0f));
        engine::Tweens::Scale(pose, 1.0f, kNextLevelGrow)
            .SetDelay(kNextLevelDelay)
            .SetEase(engine::kDefaultEase);
    } else {
        engine::Debug::LogError("PopupEnding.Start: buttonNextLevel is not set");
    }
    if (buttonWatchAds) {
        buttonWatchAds->onClick().AddListener([self] {
            if (self) self->OnClickWatchAds();
        });
    } else {
        engine::Debug::LogError("PopupEnding.Start: buttonWatchAds is not set");
    }

    int multiID = 0;
    if (PlayerController::Instance) {
        multiID = PlayerController::Instance->currentMultiID;
    } else {
        engine::Debug::LogError("PopupEnding.Start: no PlayerController; the base reward is 0");
    }
    // Unlike a missing PlayerController, a missing GameManager does not wipe out the reward: with
    // 0 coins, multiID 4 and income 1 it is still 4 * 50 * 0.1 = 20.
    int coins = 0;
    if (GameManager::Instance) {
        coins = GameManager::Instance->rewardCoin;
    } else {
        engine::Debug::LogError("PopupEnding.Start: no GameManager; the run's coins count as 0");
    }
    totalReward = VictoryBaseReward(multiID, coins, RewardIncome());
    engine::Debug::LogDebug("PopupEnding: base reward {} from multiID {}, coins {}", totalReward, multiID,
                            coins);
    if (textDefaultReward) textDefaultReward->SetText(std::to_string(totalReward));
    Open();
}

float PopupEnding::RewardIncome() {
    if (!Database::instance || !DataManager::Instance) {
        engine::Debug::LogError("PopupEnding: no Database or DataManager; the reward factor is 1");
        return 1.0f;
    }
    const auto& rows = DataManager::Instance->dataUpgrades;
    const int level = Database::instance->database.currentUpgradeIncome;
    if (rows.empty()) {
        engine::Debug::LogError("PopupEnding: the upgrade table is empty; the reward factor is 1");
        return 1.0f;
    }
    // The level comes from the save and may not fit the table. It is moved to the nearest end:
    // with 10 rows, level 12 reads row 9 and level -1 reads row 0.
    if (level < 0 || static_cast<size_t>(level) >= rows.size()) {
        // The player keeps the best factor the table offers rather than losing the reward.
        const size_t row = level < 0 ? 0 : rows.size() - 1;
        engine::Debug::LogError("PopupEnding: no upgrade row {} (table has {}); using row {}", level,
                                rows.size(), row);
        return rows[row].income;
    }
    return rows[static_cast<size_t>(level)].income;
}

void PopupEnding::Update() {
    UpdateMultiplier();
}

void PopupEnding::UpdateMultiplier() {
    if (!rectTransformNeedle) return;
    spinMutiply = SpinMultiplierAt(NeedleAngle(*rectTransformNeedle));
    // The label is rewritten only when the zone changes, not on each frame. prevSpinMutiply starts
    // at 0, which is no zone's value, so the first call gets past this test.
    if (spinMutiply == prevSpinMutiply) return;
    prevSpinMutiply = spinMutiply;
    if (textTotalReward) textTotalReward->SetText(std::to_string(totalReward * spinMutiply));
}

void PopupEnding::Open() {
    gameObject().SetActive(true);
    if (spinObject) spinObject->SetActive(true);
    // Open may run while a swing is still active; without the kill two endless tweens would turn
    // the same needle.
    if (tweenNeedleRotate.IsActive()) tweenNeedleRotate.Kill();
    if (!rectTransformNeedle) {
        engine::Debug::LogError("PopupEnding.Open: rectTransformNeedle is not set; the needle stays still");
        return;
    }
    tweenNeedleRotate = SwingNeedle(*rectTransformNeedle, animCurveNeedle);
}

void PopupEnding::Close() {
    gameObject().SetActive(false);
    if (tweenNeedleRotate.IsActive()) tweenNeedleRotate.Kill();
}

void PopupEnding::StopNeedle() {
    if (tweenNeedleRotate.IsActive()) tweenNeedleRotate.Kill();
    // The needle may have moved since the last Update, so the zone is read once more now that it
    // rests. Callers can use spinMutiply right after this.
    UpdateMultiplier();
}

void PopupEnding::SetButtonsInteractable(bool interactable) {
    if (buttonWatchAds) buttonWatchAds->SetInteractable(interactable);
    if (buttonNextLevel) buttonNextLevel->SetInteractable(interactable);
}

void PopupEnding::OnClickNextLevel() {
    // A second tap, or one bound twice, must not pay twice.
    if (choiceTaken_ || payoutStarted_) return;
    choiceTaken_ = true;
    StopNeedle();
    SetButtonsInteractable(false);
    engine::Debug::LogDebug("PopupEnding: Next Level takes {} coins", totalReward);
    if (buttonNextLevel) StartPayout(buttonNextLevel->transform());
}

void PopupEnding::OnClickWatchAds() {
    if (choiceTaken_ || payoutStarted_) return;
    choiceTaken_ = true;
    StopNeedle();
    SetButtonsInteractable(false);
    // Copied after StopNeedle, which has just refreshed spinMutiply. OnNoReward sets the needle
    // swinging again, and spinMutiply then follows it, so the ad's reward needs its own copy.
    adSpinMutiply_ = spinMutiply;
    if (!AdsManager::instance) {
        engine::Debug::LogError("PopupEnding.OnClickWatchAds: no AdsManager; the offer stays open");
        // Taken as an ad without a reward: this undoes the lock set above, so the player can still
        // choose Next Level.
        OnNoReward();
        return;
    }
    engine::Debug::LogDebug("PopupEnding: Watch Ads at x{}", adSpinMutiply_);
    const engine::Ref<PopupEnding> self(this);
    AdsManager::instance->ShowRewardVideo(
        [self] {
            if (self) self->OnRewardEarned();
        },
        "",
        [self] {
            if (self) self->OnNoReward();
        },
        this);
}

void PopupEnding::OnRewardEarned() {
    // A reward reported late, after the player already took the base reward, pays nothing more.
    if (payoutStarted_) return;
    engine::Debug::LogDebug("watch ads success");
    // The reward may come after OnNoReward has reopened the choices, so the lock, the needle and
    // the buttons are all set again here.
    choiceTaken_ = true;
    StopNeedle();
    SetButtonsInteractable(false);
    // Comes after StopNeedle on purpose. UpdateMultiplier shows totalReward times the zone, so
    // with 20 coins at x3 a zone change after this line would multiply the 60 once more.
    totalReward *= adSpinMutiply_;
    if (buttonWatchAds) StartPayout(buttonWatchAds->transform());
}

void PopupEnding::OnNoReward() {
    // If the payout is already running, a late report of no reward must not unlock the buttons or
    // move the needle.
    if (payoutStarted_) return;
    engine::Debug::LogDebug("PopupEnding: no reward from the ad; both choices are open again");
    choiceTaken_ = false;
    SetButtonsInteractable(true);
    // StopNeedle killed the old tween, so a new swing is started, again from zero.
    if (rectTransformNeedle) tweenNeedleRotate = SwingNeedle(*rectTransformNeedle, animCurveNeedle);
}

void PopupEnding::StartPayout(engine::Transform& posStart) {
    // Set before the coroutine starts and not cleared again, so one popup pays at most once.
    payoutStarted_ = true;
    StartCoroutine(CoWaitShowCoinBlast(&posStart));
}

// Runs from the tap to the rating prompt: the burst at once, the coins 2 s later, the prompt
// another second after that. A missing burst or database is logged and does not stop the sequence,
// because the prompt has to be reached for the game to go on.
engine::Routine PopupEnding::CoWaitShowCoinBlast(engine::Ref<engine::Transform> posStart) {
    engine::Debug::LogDebug("CoWaitShowCoinBlast");
    if (buttonNextLevel && buttonNextLevel->transform().childCount() > 0) {
        auto* label = buttonNextLevel->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
        if (label != nullptr) label->SetColor(kSpentLabel);
    }
    if (buttonWatchAds && buttonWatchAds->transform().childCount() > 0) {
        engine::Transform& watch = buttonWatchAds->transform();
        watch.GetChild(watch.childCount() - 1)->gameObject().SetActive(true);
    }
    if (GameManager::Instance && posStart) {
        GameManager::Instance->ShowCoinBlastUI(*posStart);
    } else {
        engine::Debug::LogError(
            "PopupEnding.CoWaitShowCoinBlast: no GameManager or burst position; no burst");
    }
    co_await engine::WaitForSeconds{kBurstSeconds};
    PayOut();
    co_await engine::WaitForSeconds{kRateDelay};
    RateGame::Instance()->ShowRatePopup();
}

void PopupEnding::PayOut() {
    if (!Database::instance) {
        engine::Debug::LogError("PopupEnding.PayOut: no Database; {} coins are not added", totalReward);
        return;
    }
    Database& saved = *Database::instance;
    saved.SetCoin(totalReward);
    // Stored at once, so a crash before the next level loses nothing of the reward.
    saved.SaveData();
    // Read back after the payment, since totalReward is only the amount added and the counter has
    // to show the whole balance.
    const int balance = saved.database.currentCoin;
    engine::Debug::Log("PopupEnding: paid {} coins, balance {}", totalReward, balance);
    if (!GameUIManager::Instance || !GameUIManager::Instance->textCoin) {
        engine::Debug::LogError("PopupEnding.PayOut: no coin counter to show the balance {}", balance);
        return;
    }
    const engine::Ref<engine::Text> counter = GameUIManager::Instance->textCoin;
    counter->SetRichText(true);
    // The roll outlives this call, so both callbacks hold their own Ref to the counter and test it
    // each time, in case the counter goes away before the 0.1 s are over.
    engine::Tweens::TextRoll(
        *counter, [counter] { return counter ? counter->text() : std::string(); },
        [counter](const std::string& text) {
            if (counter) counter->SetText(text);
        },
        std::to_string(balance), kCounterRoll, true)
        .SetEase(engine::Ease::Linear);
}

}  // namespace game
