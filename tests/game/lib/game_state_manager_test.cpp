/*
 * Checks the state manager on its own: what a request does to the current state, the last state
 * and the stored payload, and when subscribers are told. Requests are static calls that act on the
 * one instance in the scene. The fixture's subscriber turns each notice into a comparable record,
 * and the tests clear that list after their setup, so that only the step under test is compared.
 * State and subscriptions are reached through static calls, so the fixture resets the manager
 * before and after each test.
 */
#include "game/lib/game_state_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "common/engine_fixture.h"

namespace game::testing {
namespace {

struct Notice {
    GameState current;
    GameState last;
    std::string data;

    // The defaulted comparison goes field by field and lets whole vectors of notices be compared
    // in one expectation.
    bool operator==(const Notice&) const = default;
};

std::string Text(const std::any& data) {
    const auto* text = std::any_cast<std::string>(&data);
    return text != nullptr ? *text : std::string("<none>");
}

// A scene with the state manager and one subscriber that writes down every notice.
class GameStateManagerTest : public engine::testing::EngineTest {
protected:
    GameStateManagerTest() {
        GameStateManager::ResetForNewRun();
        engine::GameObject::Create("States").AddComponent<GameStateManager>();
        // The lambda keeps a bare pointer to the fixture, so it must not be called once the
        // fixture is gone.
        GameStateManager::Subscribe([this](GameState current, GameState last, const std::any& data) {
            notices.push_back({current, last, Text(data)});
        });
    }
    ~GameStateManagerTest() override { GameStateManager::ResetForNewRun(); }

    std::vector<Notice> notices;
};

struct RequestCase {
    const char* name;
    // A plain function pointer carries no default arguments, so a call through it has to pass a
    // payload even where the direct call may omit it.
    void (*request)(std::any);
    GameState state;
};

// Idle is not in the table: it takes a second argument, the force flag, and so does not fit the
// pointer type. It has its own test below. Shop is the row whose state goes by another name,
// InShop.
const RequestCase kRequests[] = {
    {"None", GameStateManager::None, GameState::None},
    {"LoadMain", GameStateManager::LoadMain, GameState::LoadMain},
    {"LoadGame", GameStateManager::LoadGame, GameState::LoadGame},
    {"Init", GameStateManager::Init, GameState::Init},
    {"Play", GameStateManager::Play, GameState::Play},
    {"Pause", GameStateManager::Pause, GameState::Pause},
    {"Restart", GameStateManager::Restart, GameState::Restart},
    {"RebornCheckPoint", GameStateManager::RebornCheckPoint, GameState::RebornCheckPoint},
    {"RebornContinue", GameStateManager::RebornContinue, GameState::RebornContinue},
    {"GameOver", GameStateManager::GameOver, GameState::GameOver},
    {"Complete", GameStateManager::Complete, GameState::Complete},
    {"WaitGameOver", GameStateManager::WaitGameOver, GameState::WaitGameOver},
    {"WaitComplete", GameStateManager::WaitComplete, GameState::WaitComplete},
    {"Ready", GameStateManager::Ready, GameState::Ready},
    {"Next", GameStateManager::Next, GameState::Next},
    {"Tutorial", GameStateManager::Tutorial, GameState::Tutorial},
    {"Shop", GameStateManager::Shop, GameState::InShop},
    {"Chatting", GameStateManager::Chatting, GameState::Chatting},
    {"Voting", GameStateManager::Voting, GameState::Voting},
    {"Finishing", GameStateManager::Finishing, GameState::Finishing},
};

TEST_F(GameStateManagerTest, EachRequestReachesItsStateWithItsPayload) {
    // Each from WaitReborn, which no request leads to, so that every target (None included) is a change.
    for (const RequestCase& each : kRequests) {
        SCOPED_TRACE(each.name);
        // Sets the start through the instance's field instead of a request; the clear that follows
        // leaves only the notice of the request under test.
        GameStateManager::instance()->current = GameState::WaitReborn;
        notices.clear();
        each.request(std::string(each.name));
        EXPECT_EQ(GameStateManager::CurrentState(), each.state);
        EXPECT_EQ(GameStateManager::LastState(), GameState::WaitReborn);
        EXPECT_EQ(notices, (std::vector<Notice>{{each.state, GameState::WaitReborn, each.name}}));
        EXPECT_EQ(Text(GameStateManager::stateChangedData()), each.name);
    }
}

TEST_F(GameStateManagerTest, RequestingTheCurrentStateMovesLastStateAndNotifiesNobody) {
    GameStateManager::Play(std::string("first"));
    GameStateManager::Pause(std::string("second"));
    notices.clear();

    // The last state is overwritten although nothing changed: it goes from Play to Pause. It is
    // therefore the state before the latest write, not the latest different state.
    GameStateManager::Pause(std::string("again"));

    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    EXPECT_EQ(GameStateManager::LastState(), GameState::Pause);
    EXPECT_TRUE(notices.empty());
    // The payload is stored even though nobody was told.
    EXPECT_EQ(Text(GameStateManager::stateChangedData()), "again");
}

TEST_F(GameStateManagerTest, ForcedIdlePassesThroughNoneSoItNotifiesEvenFromIdle) {
    GameStateManager::Idle(std::string("first"));
    notices.clear();

    // An unforced Idle from Idle changes nothing and is silent, yet its payload "plain" is stored
    // and turns up in the first notice below.
    GameStateManager::Idle(std::string("plain"));
    EXPECT_TRUE(notices.empty());

    // The force flag makes two changes, Idle to None and None to Idle, so a subscriber sees two
    // notices. The new payload is stored between them.
    GameStateManager::Idle(std::string("forced"), true);
    // The None notice still carries the payload of the request before.
    EXPECT_EQ(notices, (std::vector<Notice>{{GameState::None, GameState::Idle, "plain"},
                                            {GameState::Idle, GameState::None, "forced"}}));
}

TEST_F(GameStateManagerTest, WithoutAnInstanceReadsGiveNoneAndWritesDoNothing) {
    GameStateManager::Play();
    // The subscriber stays registered when the instance goes. The empty list at the end thus shows
    // that the writes were dropped, not that nobody was listening.
    engine::DestroyImmediate(GameStateManager::instance()->gameObject());
    notices.clear();

    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    GameStateManager::GameOver();
    GameStateManager::SetCurrentState(GameState::WaitReborn);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_TRUE(notices.empty());
}

TEST_F(GameStateManagerTest, AnUnsubscribedDelegateHearsNoMore) {
    int heard = 0;
    // The lambda refers to a local variable, so it has to be unsubscribed before this test
    // returns.
    const auto id = GameStateManager::Subscribe([&heard](GameState, GameState, const std::any&) { ++heard; });
    GameStateManager::Play();
    GameStateManager::Unsubscribe(id);
    GameStateManager::Pause();
    EXPECT_EQ(heard, 1);
    // The fixture's own subscriber hears both changes, which shows that the id removed just one
    // delegate.
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(GameStateManagerTest, BusyFollowsTheAppPause) {
    EXPECT_FALSE(GameStateManager::isBusy());
    // The flag is read again after each switch, so a busy state that stayed on after the pause
    // would fail.
    engine.SetPaused(true);
    EXPECT_TRUE(GameStateManager::isBusy());
    engine.SetPaused(false);
    EXPECT_FALSE(GameStateManager::isBusy());
}

}  // namespace
}  // namespace game::testing
