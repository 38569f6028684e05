/*
 * Drives an upgrade button through two states: priced, where a tap spends coins, and waiting,
 * where taps are refused and a rewarded ad can add one more level. Start finds the children, wires
 * the clicks and draws the row after the saved level; SetUpgradeInfo keeps that row's price in
 * cost, which the next tap compares and charges. Paid and free levels both go through RaiseLevel
 * and then refresh the whole set of buttons, because a purchase leaves fewer coins for the others.
 * Rows and level are read afresh on each call, so the saved record stays the only copy of the
 * level.
 */
#include "game/progress/upgrade_controller.h"

#include <climits>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/core/utility.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/run/player_controller.h"
#include "game/services/ads_manager.h"
#include "game/ui/game_ui_manager.h"

namespace game {

namespace {

// How far the copied picture rises in ShowUpgradeFX, in local units.
constexpr float kFlyUp = 200.0f;

const std::vector<DataUpgrade>* UpgradeRows() {
    return DataManager::Instance ? &DataManager::Instance->dataUpgrades : nullptr;
}

// A missing child gives null and no message, so FindChildren can probe every index and report the
// gaps once.
engine::GameObject* ChildObject(const engine::Transform& parent, int index) {
    engine::Transform* child = parent.GetChild(static_cast<size_t>(index));
    return child != nullptr ? &child->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(const engine::Transform& parent, int index) {
    engine::GameObject* child = ChildObject(parent, index);
    return child != nullptr ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void UpgradeController::Start() {
    // Must come first: the listener below and SetUpgradeInfo both work on what it finds.
    FindChildren();
    if (buttonUpgradeFree) {
        buttonUpgradeFree->gameObject().SetActive(false);
        // The listener holds a Ref rather than a bare this, so a click that outlives the component
        // does nothing.
        buttonUpgradeFree->onClick().AddListener([self = engine::Ref<UpgradeController>(this)] {
            if (self) self->OnClickWatchAds();
        });
    }
    if (auto* own = GetComponent<engine::Button>()) {
        own->onClick().AddListener([self = engine::Ref<UpgradeController>(this)] {
            if (self) self->OnClickUpgrade();
        });
    } else {
        engine::Debug::LogError("UpgradeController on '{}': no button to click", gameObject().name());
    }
    SetUpgradeInfo();
}

void UpgradeController::FindChildren() {
    const engine::Transform& self = transform();
    bgCanUpgrade = ChildObject(self, kChildBgCanUpgrade);
    textCost = ChildComponent<engine::Text>(self, kChildTextCost);
    buttonUpgradeFree = ChildComponent<engine::Button>(self, kChildButtonUpgradeFree);
    textLevel = ChildComponent<engine::Text>(self, kChildTextLevel);
    fx_upgrade = ChildComponent<engine::ParticleSystem>(self, kChildFxUpgrade);
    anim = GetComponent<engine::Animator>();
    // The effect and the animator are left out of the test because every use of them is guarded; a
    // button without them still sells levels.
    if (!bgCanUpgrade || !textCost || !buttonUpgradeFree || !textLevel) {
        engine::Debug::LogError(
            "UpgradeController on '{}': children 1 to 4 must be the highlight, the price label, the free "
            "button and the level label ({} children)",
            gameObject().name(), self.childCount());
    }
}

// Points into the saved record itself, so RaiseLevel writes through it. Any type other than Time
// maps to the income level, and null means there is no database.
int* UpgradeController::SavedLevel() const {
    if (!Database::instance) return nullptr;
    GameData& saved = Database::instance->database;
    return typeUpgrade == TypeUpgrade::Time ? &saved.currentUpgradeTime : &saved.currentUpgradeIncome;
}

bool UpgradeController::IsMax() const {
    const auto* rows = UpgradeRows();
    const int* level = SavedLevel();
    // Missing data counts as the top row. That refuses purchases, and it lets callers that got
    // false use the table and the database without testing them again.
    if (rows == nullptr || level == nullptr) return true;
    // The level is a row index. With 10 rows, level 8 gives 9 >= 10, so row 9 can still be bought;
    // level 9 gives 10 >= 10 and is the top. An empty table is at its top from the start.
    return *level + 1 >= static_cast<int>(rows->size());
}

void UpgradeController::SetClickable(bool clickable) {
    if (auto* own = GetComponent<engine::Button>()) own->SetInteractable(clickable);
}

void UpgradeController::SetUpgradeInfo() {
    const auto* rows = UpgradeRows();
    const int* level = SavedLevel();
    // No return here: IsMax is true in this case, so the button ends up showing MAX and locked,
    // and the null pointers are not read.
    if (rows == nullptr || level == nullptr) {
        engine::Debug::LogError(
            "UpgradeController.SetUpgradeInfo on '{}': DataManager and Database are needed",
            gameObject().name());
    }
    const bool max = IsMax();
    if (!max) {
        // The label and the price both belong to the row about to be bought: a saved level of 0
        // shows "Lv 1" with the cost of row 1.
        const int n = *level + 1;
        cost = (*rows)[static_cast<size_t>(n)].cost;
        const bool affordable = cost <= static_cast<float>(Database::instance->database.currentCoin);
        if (textLevel) textLevel->SetText("Lv " + std::to_string(n));
        if (textCost) textCost->SetText(Utility::Convert(cost));
        if (bgCanUpgrade) bgCanUpgrade->SetActive(affordable);
        if (anim) anim->SetEnabled(affordable);
    } else {
        if (textLevel) textLevel->SetText("MAX");
        if (textCost) textCost->SetText("MAX");
        if (bgCanUpgrade) bgCanUpgrade->SetActive(false);
        if (anim) anim->SetEnabled(false);
        // Only this branch touches clickability. The priced branch leaves it alone, so a refresh
        // started by another button does not unlock one that is waiting for its free level.
        SetClickable(false);
    }
    // The price's own marks (a coin beside it) belong to a price, not to "MAX".
    if (textCost) {
        const engine::Transform& price = textCost->transform();
        for (size_t i = 0; i < price.childCount(); ++i) price.GetChild(i)->gameObject().SetActive(!max);
    }
}

void UpgradeController::RaiseLevel() {
    int* level = SavedLevel();
    // Testing the top row before the write keeps the saved level a valid row index. Coins and
    // labels are left to the callers.
    if (level == nullptr || IsMax()) return;
    *level = SaturatingAdd(*level, 1);
    if (typeUpgrade != TypeUpgrade::Time) return;
    PlayerController* hero = PlayerController::Instance.Get();
    // Once the run is under way the hero's years are the player's; the new level counts from the next run.
    if (hero != nullptr && !hero->isStart) hero->UpdateStartScore();
}

void UpgradeController::RefreshAllButtons() {
    if (!GameUIManager::Instance) {
        SetUpgradeInfo();
        return;
    }
    bool refreshedSelf = false;
    for (const auto& upgrade : GameUIManager::Instance->arUpgrades) {
        if (!upgrade) continue;
        upgrade->SetUpgradeInfo();
        refreshedSelf = refreshedSelf || upgrade.Get() == this;
    }
    // Covers a button that is not in the interface's list, which would otherwise keep its old
    // price on show.
    if (!refreshedSelf) SetUpgradeInfo();
}

void UpgradeController::OnClickUpgrade() {
    // Taps that reach here while the button cannot be clicked (a scripted click, a stale listener) buy
    // nothing: the price on show may belong to a row past the table's end.
    const auto* own = GetComponent<engine::Button>();
    // Once IsMax has returned false the database is known to exist, which is why saved is used
    // below without a test.
    if (waitingFree_ || IsMax() || (own != nullptr && !own->interactable())) return;
    Database* saved = Database::instance.Get();
    if (cost <= static_cast<float>(saved->database.currentCoin)) {
        engine::Debug::LogDebug("UpgradeController: bought level {} of '{}' for {}", *SavedLevel() + 1,
                                gameObject().name(), cost);
        RaiseLevel();
        // A float at or above 2^31 does not fit an int, so such a price is capped before the cast.
        // Smaller prices lose their fraction: 150.7 spends 150.
        saved->SpendCoin(cost >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(cost));
        if (GameUIManager::Instance) GameUIManager::Instance->UpdateTextCoin(saved->database.currentCoin);
        // Has to follow the spending: it overwrites cost with the next row's price and judges what
        // can be paid from the reduced coins.
        RefreshAllButtons();
        // The free level is offered only while there is one to give: past the top row the ad would pay
        // nothing.
        waitingFree_ = !IsMax();
        adPending_ = false;
        // Stays locked until UpgradeFree opens it again, or for good if this purchase reached the
        // top row.
        SetClickable(false);
        if (buttonUpgradeFree && waitingFree_) {
            // An earlier ad request switched the button off and UpgradeFree only hid it, so it
            // must be switched on again for each new offer.
            buttonUpgradeFree->SetInteractable(true);
            buttonUpgradeFree->gameObject().SetActive(true);
        }
        ShowUpgradeFX();
    } else if (GameUIManager::Instance) {
        GameUIManager::Instance->ShowText("Not Enough Coin", glm::vec3(0.0f));
    }
}

void UpgradeController::OnClickWatchAds() {
    if (!waitingFree_ || adPending_) return;
    AdsManager* ads = AdsManager::instance.Get();
    if (ads == nullptr) {
        engine::Debug::LogError("UpgradeController.OnClickWatchAds on '{}': no AdsManager",
                                gameObject().name());
        return;
    }
    // Raised before the request goes out, so an answer that arrives inside the call can clear it
    // and is not overwritten.
    adPending_ = true;
    if (buttonUpgradeFree) buttonUpgradeFree->SetInteractable(false);
    const engine::Ref<UpgradeController> self(this);
    // With this component as the owner, an answer that comes after the scene has gone is dropped.
    ads->ShowRewardVideo(
        [self] {
            if (!self) return;
            engine::Debug::LogDebug("watch ads success");
            self->adPending_ = false;
            self->UpgradeFree();
        },
        "",
        [self] {
            if (!self) return;
            engine::Debug::LogDebug("UpgradeController: no reward; the free level stays on offer");
            self->adPending_ = false;
            if (self->buttonUpgradeFree) self->buttonUpgradeFree->SetInteractable(true);
        },
        this);
}

// Does not check that an offer is open; OnClickWatchAds does that before asking for the ad.
void UpgradeController::UpgradeFree() {
    RaiseLevel();
    ShowUpgradeFX();
    RefreshAllButtons();
    waitingFree_ = false;
    if (buttonUpgradeFree) buttonUpgradeFree->gameObject().SetActive(false);
    // The free level may have been the last one. The refresh has then locked the button, and this
    // must not unlock it.
    SetClickable(!IsMax());
}

void UpgradeController::ShowUpgradeFX() {
    engine::GameObject* picture = bgCanUpgrade ? ChildObject(bgCanUpgrade->transform(), 0) : nullptr;
    if (picture != nullptr) {
        // The copy hangs under the button and not under the highlight, which the refresh after a
        // purchase may just have switched off; under it the picture would not be seen.
        engine::GameObject& copy = engine::Instantiate(*picture, &transform());
        const glm::vec3 at = picture->transform().localPosition();
        copy.transform().SetLocalPosition(at);
        // The picture's labels fade with it, so nothing of it is left hanging in the air.
        for (engine::Graphic* graphic : copy.GetComponentsInChildren<engine::Graphic>(true)) {
            // The fade runs from 0.2 s to 0.5 s while the rise ends at 0.3 s. Removal follows 1 s
            // after the rise, at about 1.3 s, so the fade is over by then.
            engine::Tweens::Color(
                *graphic, [graphic] { return graphic->color(); },
                [graphic](const glm::vec4& color) { graphic->SetColor(color); },
                glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 0.3f)
                .SetDelay(0.2f);
        }
        const engine::Ref<engine::GameObject> flying(&copy);
        engine::Tweens::LocalMoveY(copy.transform(), at.y + kFlyUp, 0.3f).OnComplete([flying] {
            if (flying) engine::Destroy(*flying.Get(), 1.0f);
        });
    }
    if (fx_upgrade) fx_upgrade->Play();
}

}  // namespace game
