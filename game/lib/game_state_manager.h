#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/lib/game_state.h"

namespace game {

// Holds a game's current state and tells subscribers of every change. Everything is class-wide and
// works on the one instance; without an instance the state reads None and writes do nothing. Any state
// may follow any other.
class GameStateManager final : public engine::Component {
public:
    using SubscriptionId = uint64_t;

    GameState lastState = GameState::None;
    GameState current = GameState::None;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    static GameStateManager* instance() { return instance_.Get(); }
    // True while the app is paused.
    static bool isBusy() { return isBusy_; }
    static void SetBusy(bool busy) { isBusy_ = busy; }

    static GameState CurrentState();
    // Always moves the current state into LastState, even when `state` is the current one; only a real
    // change notifies.
    static void SetCurrentState(GameState state);
    static GameState LastState();
    static const std::any& stateChangedData() { return stateChangedData_; }

    static SubscriptionId Subscribe(StateDelegate subscriber);
    static void Unsubscribe(SubscriptionId id);
    // A new run of the app (a test's fresh engine) starts with no subscribers, no payload and not busy.
    static void ResetForNewRun();

    // Requests: each stores its payload, then writes its state. No request leads to WaitReborn.
    static void None(std::any data = {});
    static void LoadMain(std::any data = {});
    static void LoadGame(std::any data = {});
    static void Init(std::any data = {});
    static void Play(std::any data = {});
    static void Pause(std::any data = {});
    static void Restart(std::any data = {});
    static void RebornCheckPoint(std::any data = {});
    static void RebornContinue(std::any data = {});
    static void GameOver(std::any data = {});
    static void Complete(std::any data = {});
    static void WaitGameOver(std::any data = {});
    static void WaitComplete(std::any data = {});
    static void Ready(std::any data = {});
    static void Next(std::any data = {});
    static void Tutorial(std::any data = {});
    static void Shop(std::any data = {});
    static void Chatting(std::any data = {});
    static void Voting(std::any data = {});
    static void Finishing(std::any data = {});
    // force: passes through None first (with the previous payload), so Idle notifies even from Idle.
    static void Idle(std::any data = {}, bool force = false);

private:
    struct Subscriber {
        SubscriptionId id;
        StateDelegate call;
    };

    static void Request(GameState state, std::any data);

    static inline engine::Ref<GameStateManager> instance_;
    static inline bool isBusy_ = false;
    static inline std::any stateChangedData_;
    static inline std::vector<Subscriber> subscribers_;
    static inline SubscriptionId lastId_ = 0;
};

}  // namespace game
