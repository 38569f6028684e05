#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

enum class TypeUpgrade { Time = 0, Income = 1 };

// One upgrade button of the start screen: shows the level and the price of the next level, glows while
// that price can be paid, buys it with coins, and after a purchase offers one more level for a rewarded
// ad. Both upgrades walk the rows of the upgrade table; the levels live in the saved record.
class UpgradeController : public engine::Component {
public:
    // The button template keeps its children in this order; they are found by index before the first frame.
    static constexpr int kChildBgCanUpgrade = 1;
    static constexpr int kChildTextCost = 2;
    static constexpr int kChildButtonUpgradeFree = 3;
    static constexpr int kChildTextLevel = 4;
    static constexpr int kChildFxUpgrade = 6;

    // Set in the scene.
    TypeUpgrade typeUpgrade = TypeUpgrade::Time;
    // Found among the children before the first frame.
    engine::Ref<engine::GameObject> bgCanUpgrade;
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Text> textCost;
    engine::Ref<engine::Button> buttonUpgradeFree;
    engine::Ref<engine::ParticleSystem> fx_upgrade;
    engine::Ref<engine::Animator> anim;
    // Price of the next level.
    float cost = 0.0f;

    void Start() override;

    // Shows the level, the price and whether it can be paid now.
    void SetUpgradeInfo();
    void OnClickUpgrade();
    void OnClickWatchAds();
    // One level without payment, never past the table's last row.
    void UpgradeFree();
    void ShowUpgradeFX();

    // Whether the saved level stands at the table's last row (or the table cannot say).
    bool IsMax() const;
    // After a paid purchase, until the free level is taken or the scene goes.
    bool waitingForFreeLevel() const { return waitingFree_; }

private:
    int* SavedLevel() const;
    // Raises the saved level by one unless it is at the last row; the hero waiting on the start screen shows
    // the new starting years at once.
    void RaiseLevel();
    void SetClickable(bool clickable);
    void RefreshAllButtons();
    void FindChildren();

    bool waitingFree_ = false;
    // A rewarded ad asked for and not answered yet, so a second tap does not queue another.
    bool adPending_ = false;
};

}  // namespace game
