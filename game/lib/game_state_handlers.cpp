/*
 * Connects the state manager to the virtual handlers of a game's main component. Start subscribes,
 * each announced change then runs through one switch to a handler, and the destructor ends the
 * subscription. Apart from that, two slow-motion calls share TweenTimeScale, which animates the
 * engine's global time scale.
 */
#include "game/lib/game_state_handlers.h"

#include <utility>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"

namespace game {

GameStateHandlers::~GameStateHandlers() {
    // The subscriber list outlives the component, so it must not keep calling into a destroyed one.
    if (subscription_ != 0) GameStateManager::Unsubscribe(subscription_);
}

void GameStateHandlers::Start() {
    // A subclass that overrides Start must call this one, or its handlers are not reached. Changes
    // made before this point are not replayed. The lambda holds a bare `this`, which is why the id
    // is kept for the destructor.
    subscription_ =
        GameStateManager::Subscribe([this](GameState current, GameState last, const std::any& data) {
            StateManager_OnStateChanged(current, last, data);
        });
}

void GameStateHandlers::StateManager_OnStateChanged(GameState current, GameState last, const std::any& data) {
    switch (current) {
        // These two states have no handler. None is also the step that a forced Idle passes
        // through.
        case GameState::None:
        case GameState::WaitReborn:
            break;
        case GameState::LoadMain:
            LoadMain(data);
            break;
        case GameState::Idle:
            IdleGame(data);
            break;
        case GameState::LoadGame:
            LoadGame(data);
            break;
        case GameState::Init:
            InitGame(data);
            break;
        case GameState::Ready:
            ReadyGame(data);
            break;
        case GameState::Play:
            // Only the state directly before counts: Pause to Play resumes, but Pause, InShop,
            // Play ends in PlayGame.
            if (last == GameState::Pause) {
                ResumeGame(data);
            } else {
                PlayGame(data);
            }
            break;
        case GameState::Pause:
            PauseGame(data);
            break;
        case GameState::RebornContinue:
            RebornContinueGame(data);
            break;
        case GameState::RebornCheckPoint:
            RebornCheckPointGame(data);
            break;
        case GameState::WaitGameOver:
            WaitingGameOver(data);
            break;
        case GameState::GameOver:
            GameOver(data);
            break;
        case GameState::WaitComplete:
            WaitingGameComplete(data);
            break;
        case GameState::Complete:
            CompleteGame(data);
            break;
        case GameState::Restart:
            RestartGame(data);
            break;
        case GameState::Next:
            NextGame(data);
            break;
        case GameState::Tutorial:
            TutotialGame(data);
            break;
        case GameState::InShop:
            GoToShop(data);
            break;
        case GameState::Chatting:
            GoToChatting(data);
            break;
        case GameState::Voting:
            GoToVoting(data);
            break;
        case GameState::Finishing:
            GoToFinishing(data);
            break;
    }
}

engine::Tween GameStateHandlers::DOSlowMotion(float endValue, float timeAnimation,
                                              std::function<void()> actionOnDone) {
    return TweenTimeScale(1.0f, endValue, timeAnimation, std::move(actionOnDone));
}

engine::Tween GameStateHandlers::DOStopSlowMotion(float timeAnimation, float timeDelay,
                                                  std::function<void()> actionOnDone) {
    // The starting scale is read at the time of this call, not when the delay ends: called at 0.3
    // with a delay of 2, the tween still starts from 0.3.
    return TweenTimeScale(engine::Time::timeScale(), 1.0f, timeAnimation, std::move(actionOnDone))
        .SetDelay(timeDelay);
}

engine::Tween GameStateHandlers::TweenTimeScale(float from, float to, float timeAnimation,
                                                std::function<void()> actionOnDone) {
    engine::Tween tween = engine::Tweens::Float(*this, from, to, timeAnimation,
                                                [](float scale) { engine::Time::SetTimeScale(scale); })
                              .SetEase(engine::Ease::OutCubic)
                              .SetRealTime();
    // An empty callback is left out, because calling an empty std::function throws.
    if (actionOnDone) tween.OnComplete(std::move(actionOnDone));
    return tween;
}

}  // namespace game
