/*
 * Drives the static state manager and checks which virtual handler of the game's main component
 * answers. A state write goes from GameStateManager to the component, whose overrides append a
 * line to a list, and the tests compare that list whole, so an extra or missing call fails as
 * well. The remaining tests run the slow motion tweens, moving time on with Step and reading the
 * global time scale. Manager state and time scale are static, so the fixture puts them back around
 * each test.
 */
#include "game/lib/game_state_handlers.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/core/time.h"
#include "engine/tween/tween_system.h"

namespace game::testing {
namespace {

// Writes down every handler called, with its payload.
class RecordingGame final : public GameManagerBase<RecordingGame> {
public:
    // Entries stay in call order and read like "PlayGame(3)", or "PlayGame(-)" when the payload
    // holds no int.
    std::vector<std::string> calls;

    void IdleGame(const std::any& data) override { Record("IdleGame", data); }
    void LoadGame(const std::any& data) override { Record("LoadGame", data); }
    void InitGame(const std::any& data) override { Record("InitGame", data); }
    void PlayGame(const std::any& data) override { Record("PlayGame", data); }
    void PauseGame(const std::any& data) override { Record("PauseGame", data); }
    void ResumeGame(const std::any& data) override { Record("ResumeGame", data); }
    void RestartGame(const std::any& data) override { Record("RestartGame", data); }
    void NextGame(const std::any& data) override { Record("NextGame", data); }
    void GoToFinishing(const std::any& data) override { Record("GoToFinishing", data); }

protected:
    void WaitingGameOver(const std::any& data) override { Record("WaitingGameOver", data); }
    void WaitingGameComplete(const std::any& data) override { Record("WaitingGameComplete", data); }
    void RebornContinueGame(const std::any& data) override { Record("RebornContinueGame", data); }
    void RebornCheckPointGame(const std::any& data) override { Record("RebornCheckPointGame", data); }
    void GameOver(const std::any& data) override { Record("GameOver", data); }
    void CompleteGame(const std::any& data) override { Record("CompleteGame", data); }
    void ReadyGame(const std::any& data) override { Record("ReadyGame", data); }
    void LoadMain(const std::any& data) override { Record("LoadMain", data); }
    void TutotialGame(const std::any& data) override { Record("TutotialGame", data); }
    void GoToShop(const std::any& data) override { Record("GoToShop", data); }
    void GoToChatting(const std::any& data) override { Record("GoToChatting", data); }
    void GoToVoting(const std::any& data) override { Record("GoToVoting", data); }

private:
    void Record(const char* handler, const std::any& data) {
        // The pointer form of any_cast gives null for an empty payload or another type, where the
        // reference form would throw.
        const auto* number = std::any_cast<int>(&data);
        calls.push_back(std::string(handler) + "(" + (number != nullptr ? std::to_string(*number) : "-") +
                        ")");
    }
};

// A game scene: the state manager and a main component that has passed its first frame.
class GameStateHandlersTest : public engine::testing::EngineTest {
protected:
    // The reset comes first so that state left by an earlier test cannot reach the new manager.
    // The game is added after the manager, and the step comes last so that both have run a frame
    // before a test sends its first state.
    GameStateHandlersTest() {
        GameStateManager::ResetForNewRun();
        engine::GameObject& object = engine::GameObject::Create("Game");
        object.AddComponent<GameStateManager>();
        game = &object.AddComponent<RecordingGame>();
        Step();
    }
    // The slow motion tests end with the scale at 0.2 or even 0, which would slow or stop scaled
    // time for whatever runs next.
    ~GameStateHandlersTest() override {
        GameStateManager::ResetForNewRun();
        engine::Time::SetTimeScale(1.0f);
    }

    // As a member of the derived fixture it is built after the engine in the base class and
    // destroyed before it, so its reference to the engine stays valid.
    engine::TweenSystem tweens{engine};
    // Not owned: the component belongs to its game object, and the pointer must not be followed
    // once a test has destroyed the component.
    RecordingGame* game = nullptr;
};

TEST_F(GameStateHandlersTest, EachStateCallsItsOneHandlerWithThePayload) {
    struct Case {
        GameState state;
        const char* call;  // nullptr: no handler
    };
    // The order of the rows matters, because each write starts from the state the row before it
    // left. Play stands twice for that reason: after Ready it calls PlayGame, after Pause it calls
    // ResumeGame. Neighbouring rows must also differ, since writing the current state again
    // notifies nobody.
    const Case cases[] = {
        {GameState::LoadMain, "LoadMain(7)"},
        {GameState::Idle, "IdleGame(7)"},
        {GameState::LoadGame, "LoadGame(7)"},
        {GameState::Init, "InitGame(7)"},
        {GameState::Ready, "ReadyGame(7)"},
        {GameState::Play, "PlayGame(7)"},
        {GameState::Pause, "PauseGame(7)"},
        {GameState::Play, "ResumeGame(7)"},
        {GameState::RebornContinue, "RebornContinueGame(7)"},
        {GameState::RebornCheckPoint, "RebornCheckPointGame(7)"},
        {GameState::WaitGameOver, "WaitingGameOver(7)"},
        {GameState::WaitReborn, nullptr},
        {GameState::GameOver, "GameOver(7)"},
        {GameState::WaitComplete, "WaitingGameComplete(7)"},
        {GameState::Complete, "CompleteGame(7)"},
        {GameState::Restart, "RestartGame(7)"},
        {GameState::Next, "NextGame(7)"},
        {GameState::Tutorial, "TutotialGame(7)"},
        {GameState::InShop, "GoToShop(7)"},
        {GameState::Chatting, "GoToChatting(7)"},
        {GameState::Voting, "GoToVoting(7)"},
        {GameState::Finishing, "GoToFinishing(7)"},
        {GameState::None, nullptr},
    };
    GameStateManager::LoadGame(7);  // the payload the direct writes below carry
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.state));
        // Drops the previous row's call, and on the first row the LoadGame(7) that the request
        // above the loop caused.
        game->calls.clear();
        // This write takes no payload of its own, so the handler receives the stored 7.
        GameStateManager::SetCurrentState(each.state);
        EXPECT_EQ(game->calls,
                  each.call != nullptr ? std::vector<std::string>{each.call} : std::vector<std::string>{});
    }
}

// Only the state directly before Play counts. Play(3) follows GameOver, so the earlier Pause(1) is
// forgotten and PlayGame runs; Play(5) follows Pause(4) and resumes.
TEST_F(GameStateHandlersTest, PlayResumesOnlyStraightAfterPause) {
    GameStateManager::Pause(1);
    GameStateManager::GameOver(2);
    GameStateManager::Play(3);
    GameStateManager::Pause(4);
    GameStateManager::Play(5);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"PauseGame(1)", "GameOver(2)", "PlayGame(3)",
                                                     "PauseGame(4)", "ResumeGame(5)"}));
}

TEST_F(GameStateHandlersTest, TheInstanceIsTheConcreteGameAndADestroyedOneHearsNoMore) {
    EXPECT_EQ(GameManagerBase<RecordingGame>::instance(), game);
    // Destroys only the component. The state manager on the same object lives on, which is why the
    // Play below still changes the state.
    engine::DestroyImmediate(*game);
    EXPECT_EQ(GameManagerBase<RecordingGame>::instance(), nullptr);
    GameStateManager::Play();  // would call into freed memory if the subscription had outlived it
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

TEST_F(GameStateHandlersTest, SlowMotionRunsOnTheRealTimeClockFromOne) {
    // Half speed makes two mistakes visible: a tween that starts from the current scale, and one
    // that is timed by the scaled clock.
    engine::Time::SetTimeScale(0.5f);
    // Read after the scale is set and compared exactly at the end, so a tween that also rescaled
    // the physics step would fail.
    const float physicsStep = engine::Time::fixedDeltaTime();
    bool done = false;
    game->DOSlowMotion(0.2f, 0.5f, [&done] { done = true; });

    // One step is 1/60 s, a thirtieth of the half second. Out-cubic has then covered about 0.097
    // of the way, so the scale is near 1 - 0.8 * 0.097 = 0.92.
    Step();
    // The start is 1 whatever the scale was.
    EXPECT_GT(engine::Time::timeScale(), 0.9f);
    // With the step above this makes 15 steps, or 0.25 s. The expected scale is 1 - 0.8 * 0.875 =
    // 0.3.
    Step(14);
    // A quarter second of real time: out-cubic has covered 1 - 0.5^3 of the way, though the game is slowed.
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f - 0.8f * 0.875f, 0.01f);
    EXPECT_FALSE(done);
    // 31 steps are about 0.517 s, just past the end of the tween, so the scale rests on its target
    // and the callback has run.
    Step(16);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), physicsStep);
}

TEST_F(GameStateHandlersTest, StopSlowMotionWaitsInRealTimeThenReturnsFromTheCurrentScale) {
    engine::Time::SetTimeScale(0.3f);
    bool done = false;
    game->DOStopSlowMotion(0.5f, 0.25f, [&done] { done = true; });

    // The checks fall after 14, 30 and 47 steps, at about 0.233, 0.5 and 0.783 s: before the 0.25
    // s wait is over, during the half second return, and after its end at 0.75 s. On the clock
    // slowed to 0.3, even the last check would come at only 0.235 s, still inside the wait.
    Step(14);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    Step(16);
    EXPECT_GT(engine::Time::timeScale(), 0.3f);
    EXPECT_LT(engine::Time::timeScale(), 1.0f);
    Step(17);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(GameStateHandlersTest, SlowMotionWithoutACallbackStillLands) {
    // The callback is left out, so the end of the tween must cope without one. With a target of 0
    // a scaled clock would slow down along with the tween; in real time 8 steps are 0.133 s,
    // enough for the 0.1 s.
    game->DOSlowMotion(0.0f, 0.1f);
    Step(8);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace game::testing
