/*
 * Keeps the current and the previous state and calls the subscribers directly, before a request
 * returns. The named requests go through Request, which stores the payload and then lets
 * SetCurrentState compare, write and notify. The two states belong to the instance, while the
 * payload, the busy flag and the subscribers are static, so a subscription can be made before an
 * instance exists.
 */
#include "game/lib/game_state_manager.h"

#include <algorithm>
#include <utility>

namespace game {

void GameStateManager::Awake() {
    instance_ = this;
}

void GameStateManager::OnApplicationPause(bool paused) {
    // This is the same flag that SetBusy writes, so returning from a pause also clears a busy
    // state set by hand.
    isBusy_ = paused;
}

GameState GameStateManager::CurrentState() {
    const GameStateManager* self = instance();
    return self != nullptr ? self->current : GameState::None;
}

GameState GameStateManager::LastState() {
    const GameStateManager* self = instance();
    return self != nullptr ? self->lastState : GameState::None;
}

void GameStateManager::SetCurrentState(GameState state) {
    GameStateManager* self = instance();
    if (self == nullptr) return;
    self->lastState = self->current;
    if (state == self->current) return;
    self->current = state;
    // A copy, so subscribers may subscribe or unsubscribe while being told.
    const std::vector<Subscriber> told = subscribers_;
    // State and last state are read anew for each call. If the first of two subscribers answers
    // Ready by requesting Play, both hear Play inside that request, and the second then hears Play
    // again instead of Ready. A subscriber added meanwhile is not part of this round.
    for (const Subscriber& subscriber : told)
        subscriber.call(self->current, self->lastState, stateChangedData_);
}

GameStateManager::SubscriptionId GameStateManager::Subscribe(StateDelegate subscriber) {
    // Counting up before use makes the first id 1, which leaves 0 free to mean "not subscribed".
    subscribers_.push_back({++lastId_, std::move(subscriber)});
    return lastId_;
}

void GameStateManager::Unsubscribe(SubscriptionId id) {
    std::erase_if(subscribers_, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

void GameStateManager::ResetForNewRun() {
    instance_.Reset();
    isBusy_ = false;
    stateChangedData_.reset();
    // lastId_ keeps counting across runs, so a late Unsubscribe with an old id cannot remove a new
    // subscriber.
    subscribers_.clear();
}

void GameStateManager::Request(GameState state, std::any data) {
    // The payload goes first because subscribers receive it during SetCurrentState. It is replaced
    // even when the state stays the same and nobody is notified.
    stateChangedData_ = std::move(data);
    SetCurrentState(state);
}

void GameStateManager::None(std::any data) {
    Request(GameState::None, std::move(data));
}
void GameStateManager::LoadMain(std::any data) {
    Request(GameState::LoadMain, std::move(data));
}
void GameStateManager::LoadGame(std::any data) {
    Request(GameState::LoadGame, std::move(data));
}
void GameStateManager::Init(std::any data) {
    Request(GameState::Init, std::move(data));
}
void GameStateManager::Play(std::any data) {
    Request(GameState::Play, std::move(data));
}
void GameStateManager::Pause(std::any data) {
    Request(GameState::Pause, std::move(data));
}
void GameStateManager::Restart(std::any data) {
    Request(GameState::Restart, std::move(data));
}
void GameStateManager::RebornCheckPoint(std::any data) {
    Request(GameState::RebornCheckPoint, std::move(data));
}
void GameStateManager::RebornContinue(std::any data) {
    Request(GameState::RebornContinue, std::move(data));
}
void GameStateManager::GameOver(std::any data) {
    Request(GameState::GameOver, std::move(data));
}
void GameStateManager::Complete(std::any data) {
    Request(GameState::Complete, std::move(data));
}
void GameStateManager::WaitGameOver(std::any data) {
    Request(GameState::WaitGameOver, std::move(data));
}
void GameStateManager::WaitComplete(std::any data) {
    Request(GameState::WaitComplete, std::move(data));
}
void GameStateManager::Ready(std::any data) {
    Request(GameState::Ready, std::move(data));
}
void GameStateManager::Next(std::any data) {
    Request(GameState::Next, std::move(data));
}
void GameStateManager::Tutorial(std::any data) {
    Request(GameState::Tutorial, std::move(data));
}
void GameStateManager::Shop(std::any data) {
    Request(GameState::InShop, std::move(data));
}
void GameStateManager::Chatting(std::any data) {
    Request(GameState::Chatting, std::move(data));
}
void GameStateManager::Voting(std::any data) {
    Request(GameState::Voting, std::move(data));
}
void GameStateManager::Finishing(std::any data) {
    Request(GameState::Finishing, std::move(data));
}

void GameStateManager::Idle(std::any data, bool force) {
    // Forced from Play, subscribers hear None after Play and then Idle after None, so LastState
    // ends as None, not Play.
    if (force) SetCurrentState(GameState::None);
    Request(GameState::Idle, std::move(data));
}

}  // namespace game
