/*
 * Runs a level's interface from the start screen to the result popup. InitMainUI fills the start
 * screen, OnCickStartGame sets the runner going and swaps the panels, and Update then moves the
 * progress bar and adds up the play time. ShowPopupEnding and ShowPopupDefeat mark the level as
 * ended and start a coroutine that waits, goes through the ads manager if there is one, and leaves
 * it to a callback to open the popup and report the result. A win raises the saved level before
 * that report is made.
 */
#include "game/ui/game_ui_manager.h"

#include <cmath>
#include <locale>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_dispatcher.h"
#include "game/lib/ui_animation_tween_hooks.h"
#include "game/progress/database.h"
#include "game/progress/upgrade_controller.h"
#include "game/run/map_manager.h"
#include "game/run/player_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_records.h"
#include "game/services/tracker.h"
#include "game/ui/icon_level_controller.h"
#include "game/ui/rate_game.h"
#include "game/ui/sound_controller.h"

namespace game {

namespace {

constexpr float kTextPopScale = 1.1f;
constexpr float kTextRise = 200.0f;
constexpr float kTextGap = 0.5f;
constexpr glm::vec4 kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};

// The stored level counts from 0 and the screen adds one, so a stored 4 is shown as level 5.
// Without a Database it reads as 0, the first level.
int CurrentLevel() {
    return Database::instance ? Database::instance->database.currentLevel : 0;
}

// Scene references may be left empty; testing here lets callers switch a list of objects without
// checking each one.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The coin counter and its icon bounce together: up to 1.3 times and back.
void Bounce(engine::Transform& transform) {
    // Two yoyo loops are one trip out and one back, so the whole bounce takes 0.1 seconds.
    engine::Tweens::Scale(transform, 1.3f, 0.05f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(2, engine::LoopType::Yoyo);
}

// The level's play time as the analytics reports carry it: whole seconds, halves to the even neighbour.
std::string WholeSeconds(float seconds) {
    // With the default rounding mode, 12.5 gives "12" and 13.5 gives "14".
    return std::to_string(std::lrint(seconds));
}

// Takes the level as shown, counted from 1, so the boss mark appears on 10, 20 and so on.
void ShowIcon(IconLevelController& icon, int level) {
    if (icon.textLevel) icon.textLevel->SetText(std::to_string(level));
    SetActive(icon.goBossLevel, level % 10 == 0);
}

}  // namespace

void GameUIManager::Awake() {
    Instance = this;
    // Numbers print with "." and no grouping whatever the player's locale. The window already paces frames
    // at the display's refresh rate and reads one pointer, as the interface expects.
    std::locale::global(std::locale::classic());
    // The interface host gives the shared show/hide animation its tweens and runs its requests.
    UseTweenHooksForUIAnimation(*this);
}

void GameUIManager::Start() {
    Instance = this;
    InitMainUI();
    if (buttonSetting)
        buttonSetting->onClick().AddListener([self = engine::Ref<GameUIManager>(this)] {
            if (self) self->OnClickSetting();
        });
}

void GameUIManager::Update() {
    const PlayerController* hero = PlayerController::Instance.Get();
    // The bar and the play time move only while isStart is set, so time spent on the start screen
    // is not counted.
    if (hero == nullptr || !hero->isStart) return;
    const MapManager* map = MapManager::Instance.Get();
    if (fillLevelProgress && map != nullptr && map->pointEnd) {
        // An end point at or before the start would divide by nothing; such a track counts as run through.
        const float endZ = map->pointEnd->position().z;
        // The track is taken to begin at z = 0: a runner at 50 with the end point at 200 fills a
        // quarter of the bar.
        fillLevelProgress->SetFillAmount(endZ > 0.0f ? hero->transform().position().z / endZ : 1.0f);
    }
    durationLevel += engine::Time::deltaTime();
}

void GameUIManager::InitMainUI() {
    const int level = CurrentLevel() + 1;
    SetActive(goUpgrade, level > 1);
    arUpgrades.clear();
    // Must follow the SetActive above: on the first level the panel has just been hidden, so the
    // list stays empty and OnClickHackCoin has no upgrades to refresh.
    if (goUpgrade && goUpgrade->activeInHierarchy()) {
        for (UpgradeController* upgrade : goUpgrade->GetComponentsInChildren<UpgradeController>()) {
            arUpgrades.emplace_back(upgrade);
        }
    }
    if (textLevel) textLevel->SetText("Level " + std::to_string(level));
    if (textCoin && Database::instance)
        textCoin->SetText(std::to_string(Database::instance->database.currentCoin));

    if (prefabIconLevel && tfIconLevel) {
        // Five slots with the current level in the middle: level 7 gives 5 to 9, and level 1 gives
        // -1 to 3, of which -1 and 0 are blanked below.
        for (int i = level - 2; i <= level + 2; ++i) {
            engine::GameObject& icon = engine::Instantiate(*prefabIconLevel, tfIconLevel.Get());
            auto* controller = icon.GetComponent<IconLevelController>();
            if (controller == nullptr) continue;
            if (controller->textLevel) controller->textLevel->SetText(std::to_string(i));
            SetActive(controller->goPassed, i < level);
            SetActive(controller->goBossLevel, i % 10 == 0);
            auto* passedImage =
                controller->goPassed ? controller->goPassed->GetComponent<engine::Image>() : nullptr;
            auto* bossImage =
                controller->goBossLevel ? controller->goBossLevel->GetComponent<engine::Image>() : nullptr;
            // The sprite is copied in every slot that has both images, but the size only on boss
            // levels.
            if (passedImage != nullptr && bossImage != nullptr) passedImage->SetSprite(bossImage->sprite());
            if (i % 10 == 0 && controller->goPassed && controller->goBossLevel) {
                auto* passedRect = controller->goPassed->GetComponent<engine::RectTransform>();
                const auto* bossRect = controller->goBossLevel->GetComponent<engine::RectTransform>();
                if (passedRect != nullptr && bossRect != nullptr)
                    passedRect->SetSizeDelta(bossRect->sizeDelta());
            }
            SetActive(controller->goCurrentLevel, i == level);
            if (i <= 0) {
                // No such level yet: an empty slot keeps the strip's rhythm.
                if (auto* image = icon.GetComponent<engine::Image>()) image->SetEnabled(false);
                // Has to come after the marks are set: 0 % 10 is 0, so slot 0 has just had its
                // boss mark switched on.
                for (size_t child = 0; child < icon.transform().childCount(); ++child) {
                    icon.transform().GetChild(child)->gameObject().SetActive(false);
                }
            }
        }
    }
    if (levelCurrent) ShowIcon(*levelCurrent, level);
    if (levelNext) ShowIcon(*levelNext, level + 1);
}

// Changes only the display, rolling from the text now shown to the new amount; the saved coins are
// the caller's to set first, as OnClickHackCoin does.
void GameUIManager::UpdateTextCoin(int amout) {
    if (textCoin) {
        engine::Text* label = textCoin.Get();
        engine::Tweens::TextRoll(
            *label, [label] { return label->text(); },
            [label](const std::string& value) { label->SetText(value); }, std::to_string(amout), 0.1f, true)
            .SetEase(engine::Ease::Linear);
        Bounce(label->transform());
    }
    if (imgCoin) Bounce(imgCoin->transform());
}

void GameUIManager::OnCickStartGame() {
    PlayerController* hero = PlayerController::Instance.Get();
    // A finished level has cleared the runner's flag again: a late tap must not start it once more.
    if (hero == nullptr || hero->isStart || levelEnded_) return;
    // Set before the event is posted, so a listener that looks at the flag finds the run already
    // started.
    hero->isStart = true;
    EventDispatcherExtension::PostEvent(*this, OnCharRun);
    SetActive(panelStart, false);
    if (buttonSetting) buttonSetting->gameObject().SetActive(false);
    SetActive(goLevelMap, false);
    SetActive(goLevelProgress, true);
    SetActive(goUpgrade, false);
}

void GameUIManager::ShowPopupEnding(float delay) {
    engine::Debug::LogDebug("ShowPopupEnding");
    levelEnded_ = true;
    levelWon_ = true;
    if (PlayerController* hero = PlayerController::Instance.Get()) hero->isStart = false;
    if (Database* saved = Database::instance.Get()) {
        // From here on CurrentLevel() gives the next level, for the report as well.
        saved->database.currentLevel = SaturatingAdd(saved->database.currentLevel, 1);
        // Stored at once: a crash on the victory popup must not cost the player the level just won.
        saved->SaveData();
    } else {
        engine::Debug::LogError("GameUIManager.ShowPopupEnding: no Database; the won level is not counted");
    }
    RateGame::Instance()->IncreaseCustomEvents();
    if (SoundController* sounds = SoundController::Instance.Get()) {
        if (sounds->audioMusic && sounds->audioMusic->isPlaying()) sounds->audioMusic->Stop();
    }
    StartCoroutine(CoShowPopupEnding(delay));
}

// Leaves the saved level alone, so the level just lost remains the current one.
void GameUIManager::ShowPopupDefeat(float delay) {
    engine::Debug::LogDebug("ShowPopupDefeat");
    levelEnded_ = true;
    StartCoroutine(CoShowPopupDefeat(delay));
}

engine::Routine GameUIManager::CoShowPopupEnding(float delay) {
    co_await engine::WaitForSeconds{delay};
    // The scene may be gone by the time the ads manager calls back, so the action holds a Ref and
    // then does nothing. Where there is an ads manager, the popup opens only when it runs this
    // action.
    auto action = [self = engine::Ref<GameUIManager>(this)] {
        if (self) self->OnEndingShown();
    };
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowInterstitial(action, "Next Level", false, this);
    } else {
        action();
    }
}

// Takes the same path as CoShowPopupEnding, but ends in OnDefeatShown.
engine::Routine GameUIManager::CoShowPopupDefeat(float delay) {
    co_await engine::WaitForSeconds{delay};
    auto action = [self = engine::Ref<GameUIManager>(this)] {
        if (self) self->OnDefeatShown();
    };
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowInterstitial(action, "Replay", false, this);
    } else {
        action();
    }
}

void GameUIManager::OnEndingShown() {
    engine::Debug::LogDebug("ending");
    SetActive(panelFighting, false);
    SetActive(popupEnding, true);
    // The win cleared isStart before the wait began, so neither the delay nor an ad adds to the
    // reported duration.
    ReportLevelEnd(true);
}

void GameUIManager::OnDefeatShown() {
    SetActive(panelFighting, false);
    SetActive(popupDefeat, true);
    ReportLevelEnd(false);
}

// Sends two events for each result: the general level status with its outcome, then a record of
// its own for the win or the loss.
void GameUIManager::ReportLevelEnd(bool won) {
    using Status = Analytics::Feature_LEVEL_STATUS;
    // Read after a win has raised the stored level: a level played with 4 stored gives 5 here when
    // won and 4 when lost.
    const int level = CurrentLevel();
    const std::string duration = WholeSeconds(durationLevel);
    Status status;
    status.action_name = Status::ACTION_NAME::_finish;
    status.result = won ? Status::RESULT::win : Status::RESULT::lose;
    status.level = std::to_string(level + 1);
    status.duration = duration;
    Tracker::LogEvent(status);
    if (won) {
        engine::Debug::Log("level {} duration {}", level, duration);
        Analytics::FEATURE_LEVEL_WIN record;
        record.level = std::to_string(level);
        record.duration = duration;
        Tracker::LogEvent(record);
    } else {
        Analytics::FEATURE_LEVEL_LOSE record;
        record.level = std::to_string(level);
        record.duration = duration;
        Tracker::LogEvent(record);
    }
}

void GameUIManager::OnClickSetting() {
    SetActive(popupSetting, true);
}

void GameUIManager::OnClickHackCoin() {
    Database* saved = Database::instance.Get();
    if (saved == nullptr) return;
    saved->SetCoin(10000);
    // Reads the amount back from the Database, so the counter shows what was stored rather than
    // what was asked for.
    UpdateTextCoin(saved->database.currentCoin);
    for (const auto& upgrade : arUpgrades) {
        if (upgrade) upgrade->SetUpgradeInfo();
    }
}

void GameUIManager::ShowText(std::string_view st, const glm::vec3& pos) {
    const auto now = static_cast<float>(engine::Time::time());
    // A message is dropped while the previous one still exists and is under half a second old:
    // after one at 10.0 s, one at 10.3 s is lost and one at 10.6 s appears. The tempText test lets
    // the first message through even when the clock is still below the gap.
    if (tempText && now - tempTimeShowText < kTextGap) return;
    if (!prefabTextShow || !tfText) return;
    tempTimeShowText = now;
    engine::GameObject& message = engine::Instantiate(*prefabTextShow, tfText.Get());
    tempText = &message;
    engine::Transform& place = message.transform();
    place.SetLocalPosition(pos);
    if (auto* text = message.GetComponentInChildren<engine::Text>()) {
        text->SetText(std::string(st));
        engine::Tweens::Color(
            *text, [text] { return text->color(); }, [text](const glm::vec4& c) { text->SetColor(c); },
            kClearWhite, 0.5f)
            .SetDelay(0.8f);
        // The outline has a colour of its own and would stay visible if only the text faded.
        engine::Tweens::Color(
            *text, [text] { return text->outlineColor(); },
            [text](const glm::vec4& c) { text->SetOutlineColor(c); }, kClearWhite, 0.5f)
            .SetDelay(0.8f);
    }
    engine::Tweens::Scale(place, glm::vec3(kTextPopScale, kTextPopScale, 1.0f), 0.05f)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([&place] { engine::Tweens::Scale(place, glm::vec3(1.0f), 0.2f); });
    // The rise ends after 1 second and the object is destroyed 1 second later, while both fades
    // run from 0.8 to 1.3 seconds. Keep the removal after the fades, since their callbacks use a
    // plain pointer to the text.
    engine::Tweens::LocalMove(place, {pos.x, pos.y + kTextRise, pos.z}, 1.0f)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([&message] { engine::Destroy(message, 1.0f); });
}

}  // namespace game
