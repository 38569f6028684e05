#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class ItemController;

// The running hero: its years (`currentScore`, shown in `textScore`), the forward run, the steering by
// dragging, the gates and the companion item, and the flags that say where in the level it is.
class PlayerController : public engine::Component {
public:
    static inline engine::Ref<PlayerController> Instance;

    engine::Ref<engine::GameObject> mainCamera;
    int currentScore = 0;
    int currentMultiID = 0;
    // Set in the scene.
    engine::Ref<engine::Text> textScore;
    engine::Ref<engine::Text> textMultiplier;
    float moveSpeed = 0.0f;
    float sensitivity = 0.1f;
    // Set in the scene: sideways distance of a drag over one third of the screen width.
    float MaxDistance = 0.0f;
    float DistanceScale = 0.0f;
    float ScreenSwipeScale = 0.0f;
    float mouseLastPosX = 0.0f;
    bool isPress = false;
    bool isStart = false;
    bool isEnding = false;
    bool isCelebrate = false;
    float borderX = 0.0f;
    bool isGetItem = false;
    int currentCharID = 0;
    // Set in the scene: a template copied where the companions appear, and the celebration's confetti.
    engine::Ref<engine::ParticleSystem> fx_appear_more_char;
    engine::Ref<engine::ParticleSystem> fx_confetti;

    // Set before Start too, so that other components' first frames can already reach the hero.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void InitCharacter();
    // Also called by the starting-years upgrade.
    void UpdateStartScore();
    void GetItem(ItemController& item);
    void GetX3Item();
    void LoadSkinByScore();
    // The finish of the track.
    void ShowEnding();
    // The last platform that the years reach.
    int MultiID() const;
    // Scaled seconds of the walk to platform multiID.
    float GetTimeMoveMulti(int multiID) const;
    // One multiplier step, for each platform enemy knocked out.
    void ShowTextMultiplier();
    void ShowCelebration();
    // Hands the run over to the boss fight.
    void FightingBoss();

    engine::Routine CoWaitGetItem(float delay);
    engine::Routine ChangeSpeed(int v_start, int v_end, float duration);
    engine::Routine CoStartFight(float delay);

private:
    void ApproachBoss();
    void Steer();
    void SteeringStep();
    void ShowScore();
    void AnimateScoreLabel(bool good);

    bool missingEndReported_ = false;
};

}  // namespace game
