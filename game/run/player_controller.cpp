/*
 * Runs the hero from the start of a level to its victory or boss fight. Each frame moves it
 * forward and turns drags into sideways steps, while trigger contacts change its years or add
 * companions, and the years then choose the skin. Crossing the map's end point sets isEnding,
 * which stops the run and the steering for good. From there tweens and routines carry control:
 * either a sped-up walk over the multiplier platforms that ends in the celebration, or a walk to
 * the boss that ends in the fight. currentScore is shared by these stages, so the platform has to
 * be chosen before the final countdown starts to change it.
 */
#include "game/run/player_controller.h"

#include <cmath>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/invariant_format.h"
#include "engine/ui/text.h"
#include "game/combat/fighter_controller.h"
#include "game/combat/panel_fighting.h"
#include "game/core/event_dispatcher.h"
#include "game/core/event_id.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/run/camera_follow.h"
#include "game/run/item_controller.h"
#include "game/run/map_manager.h"
#include "game/run/run_rules.h"
#include "game/run/track_geometry.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/sound_controller.h"

namespace game {

namespace {

// Turn about the y axis while dragging: positive for a drag towards higher screen x, negative for
// the other way.
constexpr float kTilt = 15.0f;
constexpr float kTiltSeconds = 0.2f;
constexpr float kItemCooldown = 0.5f;
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f};
constexpr float kWalkTimeScale = 2.0f;
// Physics step at time scale 1. The platform walk multiplies it by its time scale, 2 * 0.02 =
// 0.04, so the step grows along with the faster clock.
constexpr float kPhysicsStep = 0.02f;
constexpr float kWalkSecondsPerPlatform = 0.7f;
// The years that the countdown lands on during the platform walk, whatever the hero arrived with.
constexpr int kEndYears = 100;
constexpr float kPopupDelay = 3.0f;
// The hero stops this far in front of the boss's body, after a walk of this long.
constexpr float kBossDistance = 1.7f;
constexpr float kBossWalkSeconds = 2.0f;

// Any hue at full saturation, value and opacity.
glm::vec4 RandomBrightColor() {
    // Splits the hue circle into six sectors: h = 2.25 gives sector 2 and f = 0.25, so the colour
    // is (0, 1, 0.25). Should Value() return exactly 1, h is 6 and the remainder wraps it to
    // sector 0 with f = 0, plain red, instead of leaving the range.
    const float h = engine::Random::Value() * 6.0f;
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    switch (sector) {
        case 0:
            return {1.0f, f, 0.0f, 1.0f};
        case 1:
            return {1.0f - f, 1.0f, 0.0f, 1.0f};
        case 2:
            return {0.0f, 1.0f, f, 1.0f};
        case 3:
            return {0.0f, 1.0f - f, 1.0f, 1.0f};
        case 4:
            return {f, 0.0f, 1.0f, 1.0f};
        default:
            return {1.0f, 0.0f, 1.0f - f, 1.0f};
    }
}

// Fills one side of the fight from the character table row `row`; its health bar starts full.
bool SetUpFighter(FighterController& side, FighterController& opponent,
                  const std::vector<DataCharacter>& rows, int row, engine::GameObject* hpBar, bool isBoss) {
    // Tested before the side is touched, so a bad row leaves this fighter as it was. The sign is
    // checked first because a negative row cast to size_t would become a huge index.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
        engine::Debug::LogError(
            "PlayerController.FightingBoss: {} row {} is not in the character table ({} rows)",
            isBoss ? "the boss's" : "the hero's", row, rows.size());
        return false;
    }
    const DataCharacter& values = rows[static_cast<size_t>(row)];
    side.opponent = &opponent;
    side.totalHP = static_cast<float>(values.hp);
    side.currentHP = side.totalHP;
    side.dps = static_cast<float>(values.dps);
    side.hpBar = hpBar;
    side.isBoss = isBoss;
    // The bar's fill is the image on its first child. A missing bar, child or image is only
    // logged: the fighter's values are already set, so the function still returns true and the
    // fight can begin.
    engine::Transform* trailing = hpBar != nullptr ? hpBar->transform().GetChild(0) : nullptr;
    if (auto* image = trailing ? trailing->gameObject().GetComponent<engine::Image>() : nullptr) {
        image->SetFillAmount(1.0f);
    } else {
        engine::Debug::LogError("PlayerController.FightingBoss: the {} health bar has no image on child 0",
                                isBoss ? "boss's" : "hero's");
    }
    return true;
}

}  // namespace

void PlayerController::Awake() {
    Instance = this;
}

void PlayerController::Start() {
    Instance = this;
    InitCharacter();
}

// Prepares what steering and the fight rely on: the lane limit, the starting years, the camera and
// the drag scale. Until it has run, borderX is 0 and would hold the hero at x = 0.
void PlayerController::InitCharacter() {
    borderX = kLaneHalfWidth;
    UpdateStartScore();
    // The starting years do not choose the skin: the hero wears skin 0 until its first gate.
    EventDispatcherExtension::PostEvent(*this, OnLoadSkin);
    mainCamera = engine::GameObject::FindWithTag("MainCamera");
    // MaxDistance and sensitivity must both be non-zero, as each ends up in a divisor. With
    // MaxDistance 3, sensitivity 0.1 and a screen 1080 wide, DistanceScale is 30 and
    // ScreenSwipeScale is 360 / 30 = 12; a drag of 360 then moves 0.1 * 360 / 12 = 3. The width is
    // read here only, so a later change of screen size needs another call.
    DistanceScale = MaxDistance / sensitivity;
    ScreenSwipeScale = static_cast<float>(engine::Screen::width() / 3) / DistanceScale;
}

// Replaces the years with those of the current upgrade row instead of adding to them. When the
// managers or the row are missing, both the years and the label stay as they were. The skin is not
// chosen again here.
void PlayerController::UpdateStartScore() {
    if (!DataManager::Instance || !Database::instance) {
        engine::Debug::LogError(
            "PlayerController: DataManager and Database are needed for the starting years");
        return;
    }
    const auto& rows = DataManager::Instance->dataUpgrades;
    const int row = Database::instance->database.currentUpgradeTime;
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
        engine::Debug::LogError(
            "PlayerController: currentUpgradeTime {} is not a row of the upgrade table ({} rows)", row,
            rows.size());
        return;
    }
    currentScore = rows[static_cast<size_t>(row)].year;
    ShowScore();
}

void PlayerController::Update() {
    engine::Transform& self = transform();
    if (isStart) {
        // The end point is looked up every frame, so the run begins as soon as the map provides
        // one. missingEndReported_ keeps the wait from logging the error each frame.
        if (!MapManager::Instance || !MapManager::Instance->pointEnd) {
            if (!missingEndReported_)
                engine::Debug::LogError("PlayerController: the map has no end point; the hero does not run");
            missingEndReported_ = true;
        } else if (self.position().z < MapManager::Instance->pointEnd->position().z) {
            self.Translate(glm::vec3(0.0f, 0.0f, moveSpeed * engine::Time::deltaTime()));
        } else if (!isEnding) {
            // Reached once per level: ShowEnding raises isEnding before anything else, so later
            // frames past the end point skip this branch even if the ending stopped on an error.
            ShowEnding();
        }
    }

    // isStart is not asked for, so the hero can be dragged before the run begins. Coming after the
    // run step, this already stops in the frame that starts the ending, leaving the position to
    // the ending's tweens.
    if (!isEnding) Steer();

    if (isEnding) {
        // Whole seconds of the frame only, so a frame under 1 s takes nothing off.
        currentScore -= static_cast<int>(engine::Time::deltaTime()) * 100;
        // Makes the countdown visible: while ChangeSpeed runs it writes only currentScore, and
        // this call puts the number in the label each frame.
        ShowScore();
    }
}

void PlayerController::Steer() {
    // The press stores its own position before the step below runs, so the first step of a drag
    // has dx = 0 and the hero does not jump to the finger.
    if (engine::Input::GetMouseButtonDown(0)) {
        mouseLastPosX = engine::Input::MousePosition().x;
        isPress = true;
    }
    // Lets the frame in which a finger lifts still count as a step, so its last movement is not
    // lost when the button no longer reads as held.
    const bool touchEnding =
        engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended;
    if (isPress && (engine::Input::GetMouseButton(0) || touchEnding)) SteeringStep();
    // Handled after the step, so the tween back to upright is started later than the tilt that the
    // same frame may have begun.
    if (engine::Input::GetMouseButtonUp(0)) {
        engine::Tweens::Rotate(transform(), glm::vec3(0.0f), kTiltSeconds);
        isPress = false;
    }
}

void PlayerController::SteeringStep() {
    engine::Transform& self = transform();
    const float x = engine::Input::MousePosition().x;
    // sensitivity cancels out: a drag over a third of the screen moves the hero MaxDistance.
    const float dx = sensitivity * (x - mouseLastPosX) / ScreenSwipeScale;
    // The step follows the hero's own right-hand side, so while it is tilted a small part of the
    // movement goes along z.
    self.Translate(self.rotation() * glm::vec3(dx, 0.0f, 0.0f));

    // A new tween every step, started with the tweening engine's default ease.
    if (dx > 1e-5f || dx < -1e-5f) {
        engine::Tweens::Rotate(self, glm::vec3(0.0f, dx > 0.0f ? kTilt : -kTilt, 0.0f), kTiltSeconds);
    } else {
        engine::Tweens::Rotate(self, glm::vec3(0.0f), kTiltSeconds);
    }

    // Read back after the move and clamped to [-borderX, borderX]. The position is written only
    // when it lies outside, and y and z are kept.
    glm::vec3 position = self.position();
    if (position.x < -borderX) {
        position.x = -borderX;
        self.SetPosition(position);
    } else if (position.x > borderX) {
        position.x = borderX;
        self.SetPosition(position);
    }
    // Stored even when the clamp cut the step short, so a drag back from the edge moves the hero
    // at once and need not first make up the overshoot.
    mouseLastPosX = x;
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
    // Every accepted contact closes the trigger for a moment, so of two gates side by side only the first
    // counts.
    if (isGetItem) return;
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Item")) {
        auto* item = object.GetComponent<ItemController>();
        if (item == nullptr) {
            engine::Debug::LogError("PlayerController: '{}' is tagged Item but has no ItemController",
                                    object.name());
            return;
        }
        GetItem(*item);
    } else if (object.CompareTag("ItemX3")) {
        GetX3Item();
    } else {
        return;
    }
    // Set only after a tagged contact was handled; other objects and an Item without its
    // controller return earlier and leave the trigger open. The routine must follow, as it is what
    // opens the trigger again.
    isGetItem = true;
    StartCoroutine(CoWaitGetItem(kItemCooldown));
}

// The years are updated first because both the label animation and the skin choice read
// currentScore.
void PlayerController::GetItem(ItemController& item) {
    currentScore = FloorYears(ApplyGate(currentScore, item.typeCalculate, item.totalTime));
    AnimateScoreLabel(IsGoodGate(item.typeCalculate));
    LoadSkinByScore();
}

void PlayerController::AnimateScoreLabel(bool good) {
    // The callables below test textScore again, since the label may be gone by the time a tween
    // calls them.
    if (!textScore) return;
    // The tweens hang on the runner and reach the label through it: callables that hold only `this` fit
    // the tween's inline storage, so a gate costs no allocation.
    auto text = [this] { return textScore ? textScore->text() : std::string(); };
    auto setText = [this](const std::string& value) {
        if (textScore) textScore->SetText(value);
    };
    // Rolls the shown text to the new years. currentScore already holds the final value, so game
    // logic does not wait for the animation.
    engine::Tweens::TextRoll(*this, text, setText, std::to_string(currentScore), 0.5f, true)
        .SetEase(engine::Ease::Linear);
    // The label pops as the gate is taken, so every change is seen even in a glance.
    engine::Transform& label = textScore->transform();
    // Has to stay ahead of the punch and the scale, which are started on this same transform and
    // would otherwise be ended with the old ones.
    engine::Tweens::KillAll(label, true);
    engine::Tweens::PunchScale(label, glm::vec3(0.35f, 0.35f, 0.0f), 0.35f, 6, 0.5f);

    auto color = [this] { return textScore ? textScore->color() : kWhite; };
    auto setColor = [this](const glm::vec4& value) {
        if (textScore) textScore->SetColor(value);
    };
    // Flashes green or red for 0.3 s, then returns to white in 0.2 s, which together match the 0.5
    // s of the text roll. The return starts from OnComplete so that the two never write the colour
    // at once.
    engine::Tweens::Color(*this, color, setColor, good ? kGreen : kRed, 0.3f).OnComplete([this] {
        engine::Tweens::Color(
            *this, [this] { return textScore ? textScore->color() : kWhite; },
            [this](const glm::vec4& value) {
                if (textScore) textScore->SetColor(value);
            },
            kWhite, 0.2f);
    });

    // A good gate swells the label to 1.4 and back. A bad one aims at 1.0 in both halves, so it
    // gets no swelling from this tween.
    engine::Tweens::Scale(textScore->transform(), glm::vec3(good ? 1.4f : 1.0f), 0.3f).OnComplete([this] {
        if (textScore) engine::Tweens::Scale(textScore->transform(), glm::vec3(1.0f), 0.3f);
    });
}

// Puts a copy of the hero's model on each side of it and, on a boss level, does the same for the
// boss. A missing boss body is logged, but the hero's own companions still appear.
void PlayerController::GetX3Item() {
    engine::Transform& self = transform();
    engine::Transform* model = self.GetChild(0);
    if (model == nullptr) {
        engine::Debug::LogError("PlayerController: the hero has no character model (child 0) to copy");
        return;
    }
    const bool bossLevel = MapManager::Instance && MapManager::Instance->isMapBoss;
    for (const float x : {-kCompanionX, kCompanionX}) {
        engine::Transform& copy = engine::Instantiate(model->gameObject(), &self).transform();
        copy.SetLocalPosition({x, 0.0f, 0.0f});
        // Starts at nothing and grows to the scale of the model it was copied from, which need not
        // be 1.
        copy.SetLocalScale(glm::vec3(0.0f));
        engine::Tweens::Scale(copy, model->localScale(), 0.3f);

        if (bossLevel) {
            engine::GameObject* bossObject = engine::GameObject::FindWithTag("Boss");
            engine::Transform* bossModel = bossObject ? bossObject->transform().GetChild(1) : nullptr;
            if (bossModel == nullptr) {
                engine::Debug::LogError("PlayerController: no Boss object with a body (child 1) to copy");
            } else {
                engine::Transform& bossCopy =
                    engine::Instantiate(bossModel->gameObject(), &bossObject->transform()).transform();
                // Spaced as the hero's trio is, at the boss's size, so that the copies stand side by side.
                const glm::vec3 at = bossModel->localPosition();
                // The offset is multiplied by the boss's x scale: a boss twice as wide gets its
                // copies twice as far out. Height and depth are those of the original body.
                bossCopy.SetLocalPosition({x * bossModel->localScale().x, at.y, at.z});
                bossCopy.SetLocalScale(bossModel->localScale());
            }
        }

        if (fx_appear_more_char) {
            engine::ParticleSystem& fx = engine::Instantiate(*fx_appear_more_char, &self);
            fx.transform().SetLocalPosition({x, 0.1f, 0.0f});
            fx.Play();
        }
    }
    // Posted after the loop, with both companions already in place.
    EventDispatcherExtension::PostEvent(*this, OnCharRun);
    // Held closer to the middle, so that the companions beside the hero stay inside the lane.
    borderX = kCompanionBorderX;
}

// Does nothing while the years still map to the skin being worn, so most of the cost of a skin
// change is paid only when a threshold is crossed.
void PlayerController::LoadSkinByScore() {
    if (!DataManager::Instance) {
        engine::Debug::LogError("PlayerController: no DataManager instance to choose the skin from");
        return;
    }
    const int skin = DataManager::Instance->SkinForYears(currentScore);
    if (skin == currentCharID) return;
    // Must precede the assignment below, as it compares with the old skin: going from 2 to 3 posts
    // OnShowFxUp, from 3 to 2 OnShowFxDown. Before the run starts the change is made without an
    // effect.
    if (isStart) EventDispatcherExtension::PostEvent(*this, skin > currentCharID ? OnShowFxUp : OnShowFxDown);
    // Set ahead of the three events, so that a listener reading currentCharID gets the new skin.
    currentCharID = skin;
    EventDispatcherExtension::PostEvent(*this, OnCharRun);
    EventDispatcherExtension::PostEvent(*this, OnEnemyLoadSkin);
    EventDispatcherExtension::PostEvent(*this, OnLoadSkin);
}

void PlayerController::ShowEnding() {
    // Raised before the checks, so that Update stops steering and does not call this again, even
    // when a missing map or platform list ends it early.
    isEnding = true;
    engine::Debug::LogDebug("ShowEnding");
    if (!MapManager::Instance) {
        engine::Debug::LogError("PlayerController.ShowEnding: no MapManager; the level cannot finish");
        return;
    }
    if (MapManager::Instance->isMapBoss) {
        ApproachBoss();
        return;
    }
    const auto& multis = MapManager::Instance->listMultis;
    if (multis.empty()) {
        engine::Debug::LogError("PlayerController.ShowEnding: the map built no multiplier platforms to walk");
        return;
    }

    EventDispatcherExtension::PostEvent(*this, OnChangeDistanceHitbox);
    engine::Time::SetTimeScale(kWalkTimeScale);
    engine::Time::SetFixedDeltaTime(kWalkTimeScale * kPhysicsStep);
    engine::Transform& self = transform();
    const float endZ =
        MapManager::Instance->pointEnd ? MapManager::Instance->pointEnd->position().z : self.position().z;
    // Brings the hero to the middle of the lane, just past the end point. It lasts as long as the
    // delay of the MoveZ below, so the two tweens do not both drive z.
    engine::Tweens::Move(self, {0.0f, 0.1f, endZ + 1.0f}, 0.5f).SetEase(engine::Ease::Linear);
    engine::Tweens::Rotate(self, glm::vec3(0.0f), kTiltSeconds);

    // Taken while currentScore still holds the years earned; once ChangeSpeed is running, the same
    // call could name another platform.
    const int m = MultiID();
    const float walk = GetTimeMoveMulti(m);
    float platformZ = endZ + 1.0f;
    if (static_cast<size_t>(m) < multis.size() && multis[static_cast<size_t>(m)]) {
        platformZ = multis[static_cast<size_t>(m)]->transform().position().z;
    } else {
        // The hero still celebrates where it landed, so the level is won all the same.
        engine::Debug::LogError("PlayerController.ShowEnding: the map has no platform {} ({} built)", m,
                                multis.size());
    }
    // For platform 3 the walk is (3 + 1) * 0.7 = 2.8 s after the 0.5 s delay, in scaled time. Its
    // completion is what starts the celebration and puts the time scale back.
    engine::Tweens::MoveZ(self, platformZ, walk)
        .SetDelay(0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { ShowCelebration(); });
    // Lasts as long as the walk but starts without its delay, so the years settle on kEndYears
    // before the hero arrives.
    StartCoroutine(ChangeSpeed(currentScore, kEndYears, walk));
}

// The boss branch of the ending: clears the run's display, then walks the hero to the boss. The
// time scale is left alone here, unlike on the platform walk.
void PlayerController::ApproachBoss() {
    if (textScore && textScore->transform().parent()) {
        engine::Tweens::Scale(*textScore->transform().parent(), glm::vec3(0.0f), 0.2f)
            .SetEase(engine::Ease::Linear);
    }
    if (GameUIManager::Instance && GameUIManager::Instance->goLevelProgress)
        GameUIManager::Instance->goLevelProgress->SetActive(false);
    engine::Transform& self = transform();
    engine::Tweens::Rotate(self, glm::vec3(0.0f), kTiltSeconds);

    FighterController* boss = MapManager::Instance->boss.Get();
    engine::Transform* bossBody = boss ? boss->transform().GetChild(1) : nullptr;
    if (bossBody == nullptr) {
        engine::Debug::LogError(
            "PlayerController.ShowEnding: the map has no boss with a body (child 1) to walk to");
        return;
    }
    // Aims at the body, not at the boss object's own position: with the body at z = 50 the hero
    // stops at 48.3, in the middle of the lane. Arrival starts the fight.
    engine::Tweens::Move(self, {0.0f, 0.1f, bossBody->position().z - kBossDistance}, kBossWalkSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { FightingBoss(); });
}

void PlayerController::FightingBoss() {
    // Set here as well because this method is public and can be entered without ShowEnding;
    // without it Update would go on running and steering the hero.
    isEnding = true;
    engine::Debug::LogDebug("FightingBoss");
    engine::Time::SetTimeScale(1.0f);

    engine::GameObject* bossObject = engine::GameObject::FindWithTag("Boss");
    FighterController* boss = bossObject ? bossObject->GetComponent<FighterController>() : nullptr;
    FighterController* hero = GetComponent<FighterController>();
    PanelFighting* panel = PanelFighting::Instance.Get();
    // Everything the fight cannot do without is checked before either fighter, the camera or the
    // panel is changed.
    if (boss == nullptr || hero == nullptr || panel == nullptr || !DataManager::Instance) {
        engine::Debug::LogError(
            "PlayerController.FightingBoss: the fight needs a Boss object and the hero each with a "
            "FighterController, the fight panel and the DataManager");
        return;
    }
    const auto& rows = DataManager::Instance->dataCharacters;
    // Links the two as each other's opponent. The hero's row is its current skin, so the years
    // gathered in the run decide its health and damage, while the boss brings its own fighterID.
    if (!SetUpFighter(*boss, *hero, rows, boss->fighterID, panel->hpBarEnemy.Get(), true) ||
        !SetUpFighter(*hero, *boss, rows, currentCharID, panel->hpBarPlayer.Get(), false))
        return;

    if (engine::GameObject* camera = mainCamera.Get()) {
        // CameraFollow is switched off first, as it would compete with the tweens that carry the
        // camera to the boss's first child.
        if (auto* follow = camera->GetComponent<CameraFollow>()) follow->SetEnabled(false);
        if (engine::Transform* anchor = boss->transform().GetChild(0)) {
            engine::Tweens::Move(camera->transform(), anchor->position(), 1.0f);
            engine::Tweens::Rotate(camera->transform(), anchor->eulerAngles(), 1.0f);
        }
    }
    if (GameUIManager::Instance && GameUIManager::Instance->panelFighting)
        GameUIManager::Instance->panelFighting->SetActive(true);
    // A delay of 0 still waits for the next frame, so the fight events come after the frame that
    // switched the panel on.
    StartCoroutine(CoStartFight(0.0f));
}

int PlayerController::MultiID() const {
    if (!DataManager::Instance) {
        engine::Debug::LogError("PlayerController.MultiID: no DataManager; the hero stops at platform 0");
        return 0;
    }
    return DataManager::Instance->PlatformForYears(currentScore);
}

float PlayerController::GetTimeMoveMulti(int multiID) const {
    // The added 1 gives platform 0 a walk of 0.7 s instead of none; platform 4 takes 3.5 s.
    return static_cast<float>(multiID + 1) * kWalkSecondsPerPlatform;
}

void PlayerController::ShowTextMultiplier() {
    if (!textMultiplier) {
        engine::Debug::LogError("PlayerController.ShowTextMultiplier: no textMultiplier set in the scene");
        // The step is counted even without a label, so currentMultiID keeps matching the number of
        // calls.
        ++currentMultiID;
        return;
    }
    engine::GameObject& label = textMultiplier->gameObject();
    if (!label.activeSelf()) label.SetActive(true);
    label.transform().SetLocalScale(glm::vec3(0.0f));
    // Uses the count before it is advanced: the first call shows a factor of 1, the fourth, with
    // currentMultiID 3, shows 1.3.
    const float factor = 1.0f + 0.1f * static_cast<float>(currentMultiID);
    std::string text = "X";
    text += engine::FormatInvariant(factor, 2);
    textMultiplier->SetText(text);
    engine::Tweens::Scale(label.transform(), glm::vec3(1.0f), 0.3f);
    textMultiplier->SetColor(RandomBrightColor());
    ++currentMultiID;
}

void PlayerController::ShowCelebration() {
    if (SoundController* sounds = SoundController::Instance.Get())
        sounds->PlaySoundByClip(sounds->sound_bravo);
    isCelebrate = true;
    engine::Time::SetTimeScale(1.0f);
    // Follows SetTimeScale because it reads the scale back: 1 * 0.02 undoes the 0.04 set for the
    // platform walk.
    engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * kPhysicsStep);
    EventDispatcherExtension::PostEvent(*this, OnVictory);
    if (fx_confetti) {
        // Centred on the lane and level with the hero along the track, wherever the walk ended.
        fx_confetti->transform().SetPosition({0.0f, 5.0f, transform().position().z});
        fx_confetti->Play();
    }
    if (GameUIManager::Instance) {
        GameUIManager::Instance->ShowPopupEnding(kPopupDelay);
    } else {
        engine::Debug::LogError("PlayerController.ShowCelebration: no GameUIManager to show the victory");
    }
}

void PlayerController::ShowScore() {
    if (textScore) textScore->SetText(std::to_string(currentScore));
}

engine::Routine PlayerController::CoWaitGetItem(float delay) {
    co_await engine::WaitForSeconds{delay};
    isGetItem = false;
}

engine::Routine PlayerController::CoStartFight(float delay) {
    if (delay > 0.0f) {
        co_await engine::WaitForSeconds{delay};
    } else {
        co_await engine::NextFrame{};
    }
    EventDispatcherExtension::PostEvent(*this, OnAttackBoss);
    EventDispatcherExtension::PostEvent(*this, OnFightBegin);
}

// Changes the years, not a speed: moves currentScore linearly from v_start to v_end, up or down.
// From 500 to 100 over 2.8 s it stands at 300 after 1.4 s. A duration of 0 skips the loop, and
// with it the division, and goes straight to v_end.
engine::Routine PlayerController::ChangeSpeed(int v_start, int v_end, float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float t = elapsed / duration;
        currentScore =
            static_cast<int>(static_cast<float>(v_start) + static_cast<float>(v_end - v_start) * t);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // Inside the loop t stays below 1, so the exact end value has to be set here.
    currentScore = v_end;
    ShowScore();
}

}  // namespace game
