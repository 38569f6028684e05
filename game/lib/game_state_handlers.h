#pragma once

#include <any>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/lib/game_state.h"
#include "game/lib/game_state_manager.h"

namespace game {

// The part of a game's main component that does not depend on its concrete type: it turns every
// announced state into one handler call and offers a smooth slow motion. Subclass GameManagerBase<T>.
class GameStateHandlers : public engine::Component {
public:
    // Offered to subclasses for their own tweens; the base does not use it.
    static constexpr const char* GameTweenId = "GAME_TWEEN_ID";

    ~GameStateHandlers() override;

    virtual void IdleGame(const std::any& data) = 0;
    virtual void LoadGame(const std::any& data) = 0;
    virtual void InitGame(const std::any& data) = 0;
    virtual void PlayGame(const std::any& data) = 0;
    virtual void PauseGame(const std::any& data) = 0;
    virtual void ResumeGame(const std::any& data) = 0;
    virtual void RestartGame(const std::any& data) = 0;
    virtual void NextGame(const std::any& data) = 0;
    virtual void GoToFinishing(const std::any& /*data*/) {}

    // Both run on the real-time clock, so they keep their pace while they change the time scale; the
    // physics step stays as it is. The slow motion always starts from 1; the stop from the scale it finds.
    engine::Tween DOSlowMotion(float endValue, float timeAnimation, std::function<void()> actionOnDone = {});
    engine::Tween DOStopSlowMotion(float timeAnimation, float timeDelay,
                                   std::function<void()> actionOnDone = {});

protected:
    // Subscribes to the state manager. There is no frame rate to set here: the engine paces frames itself
    // (vsync in a window, the fixed step headless).
    void Start() override;

    virtual void WaitingGameOver(const std::any& data) = 0;
    virtual void WaitingGameComplete(const std::any& data) = 0;
    virtual void RebornContinueGame(const std::any& data) = 0;
    virtual void RebornCheckPointGame(const std::any& data) = 0;
    virtual void GameOver(const std::any& data) = 0;
    virtual void CompleteGame(const std::any& data) = 0;
    virtual void ReadyGame(const std::any& data) = 0;

    virtual void LoadMain(const std::any& /*data*/) {}
    virtual void TutotialGame(const std::any& /*data*/) {}
    virtual void GoToShop(const std::any& /*data*/) {}
    virtual void GoToChatting(const std::any& /*data*/) {}
    virtual void GoToVoting(const std::any& /*data*/) {}

private:
    void StateManager_OnStateChanged(GameState current, GameState last, const std::any& data);
    engine::Tween TweenTimeScale(float from, float to, float timeAnimation,
                                 std::function<void()> actionOnDone);

    GameStateManager::SubscriptionId subscription_ = 0;
};

// A game's main component: T is the concrete subclass, reachable as GameManagerBase<T>::instance().
template <class T>
class GameManagerBase : public GameStateHandlers {
public:
    static T* instance() { return instance_.Get(); }

protected:
    void Awake() override { instance_ = static_cast<T*>(this); }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace game
