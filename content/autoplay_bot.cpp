#include "content/autoplay_bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_manager.h"
#include "game/progress/database.h"
#include "game/progress/upgrade_controller.h"
#include "game/run/item_controller.h"
#include "game/run/map_manager.h"
#include "game/run/player_controller.h"
#include "game/run/run_rules.h"
#include "game/run/track_geometry.h"
#include "game/ui/game_ui_manager.h"

namespace content {

namespace {

// A run starts a moment after the level appears, as a player's tap would.
constexpr double kStartDelay = 0.5;
// Real seconds before a tap that changed nothing is made again.
constexpr double kRetapDelay = 1.0;
// The interface's buttons, by object name.
constexpr const char* kNextLevel = "ButtonNextLevel";
constexpr const char* kWatchAds = "ButtonWatchAds";
constexpr const char* kReplay = "ButtonReplay";
// The ad overlay's full-screen panel, its close button, and the label that says a rewarded ad has paid.
constexpr const char* kAdPanel = "FullScreenAd";
constexpr const char* kAdClose = "Close";
constexpr const char* kAdStatus = "Status";
constexpr const char* kRewardEarned = "Reward earned!";
// "Not now" on the star popup, "Later" on the yes/no one.
constexpr const char* kRateNotNow = "NotNow";
constexpr const char* kRateLater = "Later";
// Gates this far ahead along the track are the next choice.
constexpr float kLookAhead = 12.0f;
// A row still counts until the hero is this far past it: its trigger reaches a gate until 0.45 past the
// gate's middle, so turning for the next row earlier would swing it into a gate it meant to pass by.
constexpr float kRowPassed = 0.5f;
// A hero whose centre is nearer a gate's than this touches it: half the gate's trigger and the hero's
// radius, with room to spare.
constexpr float kGateReach = game::kGateWidth / 2.0f + 0.15f + game::kHeroRadius;
// The finger moves at most this many pixels a frame, like a quick but human drag.
constexpr float kMaxDragPerFrame = 40.0f;
constexpr float kPredictStep = 1.0f / 60.0f;

// Where a gate will stand after `seconds`, stepped as the gate itself moves (one unit a second).
float PredictGateX(const game::ItemController& gate, float seconds) {
    float x = gate.transform().position().x;
    if (gate.typeMotion != game::TypeMotion::Motion) return x;
    float direction = gate.dirMotion.x;
    for (float t = 0.0f; t < seconds; t += kPredictStep) {
        x += direction * kPredictStep;
        direction = game::SlideDirection(x, direction);
    }
    return x;
}

// The nearest row of gates ahead, into `row`: every gate within a unit of the closest one. `rowZ` is set
// to its place.
void NextRow(const game::PlayerController& hero, std::span<const engine::Ref<game::ItemController>> gates,
             std::vector<game::ItemController*>& row, float& rowZ) {
    const glm::vec3 position = hero.transform().position();
    row.clear();
    rowZ = position.z + kLookAhead;
    for (const auto& ref : gates) {
        game::ItemController* gate = ref.Get();
        if (gate == nullptr || !gate->gameObject().activeInHierarchy()) continue;
        const float z = gate->transform().position().z;
        if (z < position.z - kRowPassed || z > position.z + kLookAhead) continue;
        if (z < rowZ - 1.0f) {
            row.clear();
            rowZ = z;
        }
        if (std::abs(z - rowZ) <= 1.0f) row.push_back(gate);
    }
}

// Taps the upgrade button with the lowest price that the balance pays now; false when there is none.
bool TapCheapestUpgrade(BotFinger& finger) {
    const game::GameUIManager* ui = game::GameUIManager::Instance.Get();
    const game::Database* database = game::Database::instance.Get();
    if (ui == nullptr || database == nullptr) return false;
    const game::UpgradeController* cheapest = nullptr;
    for (const auto& upgrade : ui->arUpgrades) {
        if (!upgrade || upgrade->IsMax() ||
            upgrade->cost > static_cast<float>(database->database.currentCoin))
            continue;
        if (!BotFinger::CanTap(upgrade->gameObject().name())) continue;
        if (cheapest == nullptr || upgrade->cost < cheapest->cost) cheapest = upgrade.Get();
    }
    return cheapest != nullptr && finger.TapButton(cheapest->gameObject().name());
}

}  // namespace

void AutoplayBot::Update() {
    finger_.Step();
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    if (hero == nullptr) return;
    if (hero != hero_.Get()) {
        // A new game scene: the level before it is over, payout included.
        if (levelPending_) Report();
        if (levelsPlayed_ >= levelsToPlay) {
            engine::Engine::Current().RequestQuit();
            return;
        }
        BeginLevel(*hero);
    }
    const game::GameUIManager* ui = game::GameUIManager::Instance.Get();
    if (ui != nullptr && ui->levelEnded()) {
        if (!levelPending_) NoteLevelEnd(*hero);
        EndOfLevel();
        return;
    }
    if (!hero->isStart) {
        StartScreen();
        return;
    }
    CountPickups(*hero);
    if (hero->isEnding) {
        if (!endSeen_) NoteEndPoint(*hero);
        return;
    }
    Steer(*hero);
}

// A full-screen ad drawn over the window waits for a tap on its close button, which a player gives once
// the ad has run (a rewarded one only once it has paid). Headless, ads close by themselves.
bool AutoplayBot::CloseAdOverlay() {
    const engine::GameObject* ad = engine::GameObject::Find(kAdPanel);
    if (ad == nullptr) return false;
    const engine::GameObject* close = nullptr;
    for (size_t i = 0; i < ad->transform().childCount(); ++i) {
        const engine::GameObject& child = ad->transform().GetChild(i)->gameObject();
        if (child.name() == kAdClose) close = &child;
        if (child.name() == kAdStatus && child.activeSelf()) {
            const auto* status = child.GetComponentInChildren<engine::Text>();
            if (status == nullptr || status->text() != kRewardEarned) return true;
        }
    }
    if (close != nullptr && !finger_.busy()) finger_.TapButton(*close);
    return true;
}

void AutoplayBot::BeginLevel(game::PlayerController& hero) {
    hero_ = hero;
    // The level's gates, found once: a search of the scene every frame would cost more than the steering.
    levelGates_.clear();
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("Item")) {
        if (auto* gate = object->GetComponent<game::ItemController>()) levelGates_.emplace_back(gate);
    }
    gates_ = 0;
    levelPending_ = false;
    endSeen_ = false;
    wasGettingItem_ = false;
    choseAds_ = tappedAds_ = adsFailed_ = tappedNext_ = bought_ = false;
    lastTapTime_ = -kRetapDelay;
    levelStartTime_ = engine::Time::unscaledTime();
    steeringRandom_.seed(seed);
    randomGate_ = {};
    if (pressed_) engine::Input::Feed().PointerUp(pointer_);
    pressed_ = false;
    if (const game::Database* database = game::Database::instance.Get()) {
        coinsAtStart_ = database->database.currentCoin;
        fullAdsAtStart_ = database->database.countFullAds;
        rewardsAtStart_ = database->database.countRewardAds;
    }
}

void AutoplayBot::StartScreen() {
    if (finger_.busy() || engine::Time::unscaledTime() - levelStartTime_ < kStartDelay) return;
    if (buyUpgrades && !bought_) {
        bought_ = true;
        if (TapCheapestUpgrade(finger_)) return;
    }
    // What the payout adds is counted from here, after any purchase.
    if (const game::Database* database = game::Database::instance.Get())
        coinsAtStart_ = database->database.currentCoin;
    // The whole start panel is the start control; the middle of the screen is clear of other buttons.
    finger_.Tap({static_cast<float>(engine::Screen::width()) * 0.5f,
                 static_cast<float>(engine::Screen::height()) * 0.5f});
}

bool AutoplayBot::TakesAds() {
    switch (policy) {
        case Policy::kNext:
            return false;
        case Policy::kAds:
            return true;
        case Policy::kMixed:
            break;
    }
    // Every other level, starting with the second, so a short run shows both.
    return levelsPlayed_ % 2 == 1;
}

void AutoplayBot::EndOfLevel() {
    // Ads only show between runs, so the overlay is looked for only here.
    if (CloseAdOverlay() || finger_.busy()) return;
    if (finger_.TapButton(kRateNotNow) || finger_.TapButton(kRateLater)) return;
    if (finger_.TapButton(kReplay)) return;
    if (!choseAds_) {
        choseAds_ = true;
        adsFailed_ = !TakesAds();
    }
    // A tap that a button did not take (it was still growing in) is made again a moment later.
    const double now = engine::Time::unscaledTime();
    if (now - lastTapTime_ < kRetapDelay) return;
    if (!adsFailed_) {
        if (!tappedAds_) {
            tappedAds_ = finger_.TapButton(kWatchAds);
            if (tappedAds_) lastTapTime_ = now;
        } else if (BotFinger::CanTap(kWatchAds)) {
            // The button is usable again: the ad brought no reward, so the level goes on without it.
            adsFailed_ = true;
        }
        return;
    }
    if (finger_.TapButton(kNextLevel)) {
        tappedNext_ = true;
        lastTapTime_ = now;
    }
}

void AutoplayBot::NoteLevelEnd(const game::PlayerController& hero) {
    levelPending_ = true;
    if (!endSeen_) NoteEndPoint(hero);
    const game::GameManager* coins = game::GameManager::Instance.Get();
    // A platform level is always won; a boss level is decided by the fight, whose sides are both set by now.
    std::string finish =
        fmt::format(R"("platform":{},"multi":{},"result":"win")", endPlatform_, hero.currentMultiID);
    if (endBoss_) {
        const game::FighterController* heroSide = HeroSide();
        const game::FighterController* bossSide = BossSide();
        const float heroHP = heroSide != nullptr ? heroSide->currentHP : 0.0f;
        const float bossHP = bossSide != nullptr ? bossSide->currentHP : 0.0f;
        finish = fmt::format(R"("result":"{}","heroHP":{},"bossHP":{})", heroHP > 0.0f ? "win" : "lose",
                             heroHP, bossHP);
    }
    levelLine_ =
        fmt::format(R"({{"level":{},"map":{},"boss":{},"years":{},"charID":{},"gates":{},"coins":{},{})",
                    endLevel_ + 1, game::MapNumber(endLevel_), endBoss_, endYears_, hero.currentCharID,
                    gates_, coins != nullptr ? coins->rewardCoin : 0, finish);
}

void AutoplayBot::Report() {
    levelPending_ = false;
    const game::Database* database = game::Database::instance.Get();
    int balance = 0;
    int fullAds = 0;
    int rewards = 0;
    int upgradeTime = 0;
    int upgradeIncome = 0;
    if (database != nullptr) {
        balance = database->database.currentCoin;
        fullAds = database->database.countFullAds - fullAdsAtStart_;
        rewards = database->database.countRewardAds - rewardsAtStart_;
        upgradeTime = database->database.currentUpgradeTime;
        upgradeIncome = database->database.currentUpgradeIncome;
    }
    const char* ad = "none";
    if (rewards > 0) {
        ad = "rewarded";
    } else if (tappedAds_) {
        ad = "rewarded_failed";
    } else if (fullAds > 0) {
        ad = "full";
    }
    const std::string line =
        fmt::format(R"({},"reward":{},"balance":{},"ad":"{}","upgrades":[{},{}],"seed":{}}})", levelLine_,
                    std::max(0, balance - coinsAtStart_), balance, ad, upgradeTime, upgradeIncome, seed);
    if (onLevelReport) onLevelReport(line);
    ++levelsPlayed_;
}

float AutoplayBot::ChooseTargetX(const game::PlayerController& hero) const {
    const glm::vec3 position = hero.transform().position();
    float rowZ = 0.0f;
    std::vector<game::ItemController*>& row = row_;
    NextRow(hero, levelGates_, row, rowZ);
    if (row.empty()) return 0.0f;

    // Candidates: through each gate, or through the open lane between and beside them.
    float bestX = position.x;
    int bestYears = INT32_MIN;
    auto consider = [&](float x, int years) {
        const float clamped = std::clamp(x, -hero.borderX, hero.borderX);
        if (years > bestYears ||
            (years == bestYears && std::abs(clamped - position.x) < std::abs(bestX - position.x))) {
            bestYears = years;
            bestX = clamped;
        }
    };
    // Gates are judged where they will be when the hero gets there.
    const float seconds = hero.moveSpeed > 0.0f ? (rowZ - position.z) / hero.moveSpeed : 0.0f;
    std::vector<float>& gateX = gateX_;
    gateX.clear();
    for (const game::ItemController* gate : row) {
        gateX.push_back(PredictGateX(*gate, seconds));
        const int years =
            game::FloorYears(game::ApplyGate(hero.currentScore, gate->typeCalculate, gate->totalTime));
        consider(gateX.back(), years);
    }
    for (float x = -hero.borderX; x <= hero.borderX + 1e-3f; x += 0.1f) {
        bool open = true;
        for (const float at : gateX) {
            if (std::abs(at - x) < kGateReach) open = false;
        }
        if (open) consider(x, hero.currentScore);
    }
    return bestX;
}

float AutoplayBot::RandomGateX(const game::PlayerController& hero) {
    float rowZ = 0.0f;
    std::vector<game::ItemController*>& row = row_;
    NextRow(hero, levelGates_, row, rowZ);
    if (row.empty()) return hero.transform().position().x;
    // One draw per row, kept until the row is passed, so the hero does not wander between its gates.
    if (std::find(row.begin(), row.end(), randomGate_.Get()) == row.end())
        randomGate_ = *row[steeringRandom_() % row.size()];
    const float seconds =
        hero.moveSpeed > 0.0f ? (rowZ - hero.transform().position().z) / hero.moveSpeed : 0.0f;
    return std::clamp(PredictGateX(*randomGate_, seconds), -hero.borderX, hero.borderX);
}

void AutoplayBot::Steer(game::PlayerController& hero) {
    if (steering == Steering::kCareless) return;
    const float targetX = steering == Steering::kRandom ? RandomGateX(hero) : ChooseTargetX(hero);
    const float errorX = targetX - hero.transform().position().x;
    if (hero.MaxDistance <= 0.0f) return;
    // A drag over a third of the screen moves the hero MaxDistance sideways.
    const float pixelsPerUnit = static_cast<float>(engine::Screen::width() / 3) / hero.MaxDistance;
    Drag(std::clamp(errorX * pixelsPerUnit, -kMaxDragPerFrame, kMaxDragPerFrame));
}

void AutoplayBot::Drag(float pixels) {
    const float width = static_cast<float>(engine::Screen::width());
    const glm::vec2 centre{width * 0.5f, static_cast<float>(engine::Screen::height()) * 0.3f};
    if (pressed_ && (pointer_.x + pixels < 0.0f || pointer_.x + pixels > width)) {
        // The finger reached the edge of the screen: lift it and take hold again in the middle.
        engine::Input::Feed().PointerUp(pointer_);
        pressed_ = false;
        return;
    }
    if (!pressed_) {
        pointer_ = centre;
        engine::Input::Feed().PointerDown(pointer_);
        pressed_ = true;
        return;
    }
    pointer_.x += pixels;
    engine::Input::Feed().PointerMove(pointer_);
}

void AutoplayBot::CountPickups(const game::PlayerController& hero) {
    if (hero.isGetItem && !wasGettingItem_) {
        // A pickup right beside a companion item was that item; every other one was a gate.
        bool companion = false;
        const float z = hero.transform().position().z;
        for (engine::GameObject* item : engine::GameObject::FindGameObjectsWithTag("ItemX3")) {
            if (std::abs(item->transform().position().z - z) < 1.0f) companion = true;
        }
        if (!companion) ++gates_;
    }
    wasGettingItem_ = hero.isGetItem;
}

void AutoplayBot::NoteEndPoint(const game::PlayerController& hero) {
    endSeen_ = true;
    if (pressed_) engine::Input::Feed().PointerUp(pointer_);
    pressed_ = false;
    const game::Database* database = game::Database::instance.Get();
    const game::MapManager* map = game::MapManager::Instance.Get();
    endYears_ = hero.currentScore;
    endPlatform_ = hero.MultiID();
    endLevel_ = database != nullptr ? database->database.currentLevel : 0;
    endBoss_ = map != nullptr && map->isMapBoss;
}

const game::FighterController* AutoplayBot::HeroSide() const {
    return hero_ ? hero_->GetComponent<game::FighterController>() : nullptr;
}

const game::FighterController* AutoplayBot::BossSide() const {
    return game::MapManager::Instance ? game::MapManager::Instance->boss.Get() : nullptr;
}

}  // namespace content
