/*
 * Steps an Animator through a small fighter controller and checks which events fire in which
 * frame, when states change and what is logged for bad input. A recorder on the same object as the
 * Animator notes each event with its frame number, and the tests compare that log with frames
 * worked out from clip times. Play and SetTrigger are called between steps, and the time that
 * follows comes from Step or RunFrames. The last two tests leave the fixture out, one to run
 * without an AnimatorSystem and one to feed a controller bad definitions.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "common/param_names.h"
#include "engine/anim/animator_system.h"
#include "engine/core/time.h"

namespace engine::testing {
namespace {

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// Writes "Operation@frame" for every animation event it receives; `react` lets a test act inside one.
struct EventRecorder : Component {
    std::vector<std::string> calls;
    // Runs inside the event, while the animator is still in the middle of its step. An empty
    // function means the recorder only records.
    std::function<void(const std::string&)> react;

    void OnFightingBoss() { Record("OnFightingBoss"); }
    void OnCheckLastHit() { Record("OnCheckLastHit"); }
    void CloseEvent() { Record("CloseEvent"); }
    void OnEnemyKnockout() { Record("OnEnemyKnockout"); }
    void OnFootLeft() { Record("OnFootLeft"); }
    void OnFootRight() { Record("OnFootRight"); }

    // Maps the names used in WithEvent to member functions. A new event in the controller needs an
    // entry here before this recorder can receive it. The array is static because the returned
    // span only points at it.
    std::span<const NamedOperation> NamedOperations() const override {
        static constexpr NamedOperation operations[] = {
            Named<&EventRecorder::OnFightingBoss>("OnFightingBoss"),
            Named<&EventRecorder::OnCheckLastHit>("OnCheckLastHit"),
            Named<&EventRecorder::CloseEvent>("CloseEvent"),
            Named<&EventRecorder::OnEnemyKnockout>("OnEnemyKnockout"),
            Named<&EventRecorder::OnFootLeft>("OnFootLeft"),
            Named<&EventRecorder::OnFootRight>("OnFootRight"),
        };
        return operations;
    }

    // Searching backwards from position 0 can match only at the start of the entry, which makes
    // this a prefix test. The "@" is part of the prefix, so a name does not also count longer
    // names that begin with it.
    int Count(const std::string& operation) const {
        int count = 0;
        for (const std::string& call : calls) count += call.rfind(operation + "@", 0) == 0 ? 1 : 0;
        return count;
    }

private:
    // The entry is stored before `react` runs, so an event that switches the state or turns the
    // animator off is still in the log.
    void Record(const std::string& operation) {
        calls.push_back(operation + "@" + std::to_string(Time::frameCount()));
        if (react) react(operation);
    }
};

std::shared_ptr<AnimatorController> FighterController() {
    auto controller = std::make_shared<AnimatorController>("fighter");
    controller->AddState(AnimatorState("idle", 1.0f, true));
    // The later event is listed first, yet OnFootLeft at 0 is expected on entry, before
    // OnFootRight at 0.25 s is due.
    controller->AddState(
        AnimatorState("run", 0.5f, true).WithEvent(0.25f, "OnFootRight").WithEvent(0.0f, "OnFootLeft"));
    // The last event lies exactly at the clip length, so it falls due in the same step as the exit
    // to idle and has to fire before the state is left.
    controller->AddState(AnimatorState("attack_melee", 1.213f)
                             .WithEvent(0.0f, "OnFightingBoss")
                             .WithEvent(0.413f, "OnCheckLastHit")
                             .WithEvent(1.213f, "CloseEvent")
                             .WithExit("idle"));
    // It has neither a loop nor an exit, so the state holds at its end until something else moves
    // it.
    controller->AddState(AnimatorState("victory", 2.0f));
    controller->AddState(AnimatorState("die", 1.0f).WithEvent(0.3f, "OnEnemyKnockout"));
    // The arguments are trigger, source state and target state. Victory can be entered by trigger
    // only from run, which is what lets a test leave that trigger waiting while the fighter is
    // idle.
    controller->AddTransition("run", "idle", "run");
    controller->AddTransition("victory", "run", "victory");
    controller->AddTransition("attack_melee", AnimatorController::kAnyState, "attack_melee");
    controller->AddTransition("die", AnimatorController::kAnyState, "die");
    return controller;
}

// Gives each test an idle fighter with an Animator and a recorder on one object.
class AnimatorTest : public EngineTest {
protected:
    AnimatorTest() { engine.clock().fixedDeltaTime = 1.0f; }

    // Members are built in this order, and it matters: the system has to exist before the Animator
    // is added, since an Animator without one reports an error and does not advance. The
    // controller must likewise be ready before it is handed over.
    AnimatorSystem animators{engine};
    std::shared_ptr<const AnimatorController> controller = FighterController();
    GameObject& fighter = GameObject::Create("Fighter");
    Animator& animator = fighter.AddComponent<Animator>(controller);
    EventRecorder& recorder = fighter.AddComponent<EventRecorder>();
};

// The frame (counted from 1) in which the playhead, starting at 0 and moving `perFrame` a frame,
// first reaches `time`. Event times in these tests sit well off frame boundaries.
uint64_t FrameReaching(float time, double perFrame) {
    // With 1/60 s a frame, 0.413 s is 24.78 frames and is reached in frame 25. Time 0 belongs to
    // frame 1, where rounding up would give 0.
    return time <= 0.0f ? 1 : static_cast<uint64_t>(std::ceil(time / perFrame));
}

// One way of running the clock. With `unscaledTime` set, the animator ignores `timeScale`, so it
// moves even at scale 0.
struct ClockCase {
    const char* name;
    float timeScale;
    bool unscaledTime;
};

using engine::testing::PrintTo;

class AnimatorClockTest : public AnimatorTest, public ::testing::WithParamInterface<ClockCase> {};

// At scale 1 the attack of 1.213 s ends in frame 73. After 72 frames 1.2 s have been played and
// the state still holds; frame 73 reaches 1.2167 s, fires CloseEvent and carries the remaining
// 0.0037 s into idle. At scale 2 the same happens in frame 37.
TEST_P(AnimatorClockTest, EventsAndExitFollowTheClipClock) {
    const ClockCase clock = GetParam();
    Time::SetTimeScale(clock.timeScale);
    animator.unscaledTime = clock.unscaledTime;
    const double perFrame = kStep * (clock.unscaledTime ? 1.0 : clock.timeScale);

    animator.Play("attack_melee");
    const uint64_t exitFrame = FrameReaching(1.213f, perFrame);
    Step(static_cast<int>(exitFrame) - 1);
    EXPECT_TRUE(animator.IsInState("attack_melee"));
    EXPECT_NEAR(animator.NormalizedTime(), (exitFrame - 1) * perFrame / 1.213, 1e-4);
    Step();

    const std::vector<std::string> expected = {
        "OnFightingBoss@1",
        "OnCheckLastHit@" + std::to_string(FrameReaching(0.413f, perFrame)),
        "CloseEvent@" + std::to_string(exitFrame),
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_TRUE(animator.IsInState("idle")) << "the exit transition fires when the clip ends";
    // Idle is one second long, so its normalized time equals the seconds played in it.
    EXPECT_NEAR(animator.NormalizedTime(), exitFrame * perFrame - 1.213, 1e-4)
        << "idle takes the rest of the step";
}

// Names follow the order of the values below.
INSTANTIATE_TEST_SUITE_P(AnimatorTimeScales, AnimatorClockTest,
                         ::testing::Values(ClockCase{"Scale1", 1.0f, false},
                                           ClockCase{"Scale0_3", 0.3f, false},
                                           ClockCase{"Scale2", 2.0f, false},
                                           ClockCase{"UnscaledWhilePaused", 0.0f, true}),
                         kCaseName);

// The first case plays 110 / 60 = 1.83 s, which puts the left foot at 0, 0.5, 1.0 and 1.5 and the
// right foot at 0.25, 0.75, 1.25 and 1.75: four each. The second plays 3 s, giving seven left and
// six right, and fails if a step that spans two loops fires an event only once.
TEST_F(AnimatorTest, LoopingEventsFireOncePerLoopHoweverLongTheStep) {
    struct Case {
        float timeScale;
        float frameSeconds;
        int frames;
    };
    // 1.83 s of run in small steps, and 3 s in steps of a whole second (two loops a frame).
    for (const Case c : {Case{1.0f, kStep, 110}, Case{3.0f, 1.0f / 3.0f, 3}}) {
        SCOPED_TRACE(c.frameSeconds);
        recorder.calls.clear();
        Time::SetTimeScale(c.timeScale);
        // Restarts run from 0 even when it is already the current state, so the second case does
        // not inherit time from the first.
        animator.Play("run");
        engine.RunFrames(c.frames, c.frameSeconds);
        const double played = c.frames * c.frameSeconds * c.timeScale;
        // Left foot at 0, 0.5, 1.0, ... up to and including the end; right foot half a loop later.
        EXPECT_EQ(recorder.Count("OnFootLeft"), static_cast<int>(std::floor(played / 0.5 + 1e-3)) + 1);
        EXPECT_EQ(recorder.Count("OnFootRight"),
                  static_cast<int>(std::floor((played - 0.25) / 0.5 + 1e-3)) + 1);
        EXPECT_NEAR(animator.NormalizedTime(), played / 0.5, 1e-3) << "loops count on past 1";
    }
}

TEST_F(AnimatorTest, TriggersFireTheirTransitionAndAreConsumed) {
    animator.SetTrigger("run");
    EXPECT_TRUE(animator.IsInState("idle")) << "triggers are weighed in the animation step";
    Step();
    EXPECT_TRUE(animator.IsInState("run"));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnFootLeft@1"})) << "an event at 0 fires on entry";

    animator.Play("idle");
    Step();
    EXPECT_TRUE(animator.IsInState("idle")) << "the trigger was used up by its transition";

    // Thirty steps put the attack at about 0.41 of its length. After the second trigger one step
    // leaves it at a single frame's worth; had the state not restarted, it would be near 0.43.
    animator.SetTrigger("attack_melee");
    Step(30);
    animator.SetTrigger("attack_melee");
    Step();
    EXPECT_TRUE(animator.IsInState("attack_melee"));
    EXPECT_NEAR(animator.NormalizedTime(), kStep / 1.213f, 1e-4)
        << "an any-state transition restarts its own state";
}

// A trigger that no transition can use yet stays set. Here victory waits through idle, lets run go
// first and fires one step later.
TEST_F(AnimatorTest, TriggerWithoutTransitionWaitsUntilOneExistsOrItIsReset) {
    animator.SetTrigger("victory");  // only leaves run
    Step(5);
    EXPECT_TRUE(animator.IsInState("idle"));
    animator.SetTrigger("run");
    Step();
    EXPECT_TRUE(animator.IsInState("run")) << "one transition a step, in the controller's trigger order";
    Step();
    EXPECT_TRUE(animator.IsInState("victory")) << "the waiting trigger fires once its transition applies";

    animator.Play("idle");
    animator.SetTrigger("victory");
    // The reset has to come before run is entered, because run is the state from which a pending
    // victory would fire in the next step.
    animator.ResetTrigger("victory");
    animator.Play("run");
    Step();
    EXPECT_TRUE(animator.IsInState("run"));
}

TEST_F(AnimatorTest, MissingNamesAreReportedAndChangeNothing) {
    // Starting part of the way in gives a time other than zero, so a failed call that put the clip
    // back to its start would show up.
    animator.Play("run", 0.5f);
    Step();
    const float before = animator.NormalizedTime();
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"fly", [&] { animator.Play("fly"); }},
        {"jump", [&] { animator.SetTrigger("jump"); }},
        {"bot_punch", [&] { animator.ResetTrigger("bot_punch"); }},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so a count of 1 refers to this call alone. The search is
        // case sensitive, which keeps the controller 'fighter' apart from the object 'Fighter'.
        LogCapture captured;
        c.call();
        const std::string text = captured.Text();
        EXPECT_EQ(Occurrences(text, "controller 'fighter'"), 1) << text;
        EXPECT_EQ(Occurrences(text, "'Fighter'"), 1) << text;
        EXPECT_EQ(Occurrences(text, "'" + std::string(c.what) + "'"), 1) << text;
        EXPECT_TRUE(animator.IsInState("run"));
        EXPECT_EQ(animator.NormalizedTime(), before);
    }
}

// Sixty steps are one second, or five passes of the 0.2 s loop. The event falls due five times,
// but the log may name it once.
TEST_F(AnimatorTest, EventWithNoReceiverIsReportedOncePerName) {
    auto lonely = std::make_shared<AnimatorController>("lonely");
    lonely->AddState(AnimatorState("idle", 0.2f, true).WithEvent(0.1f, "OnNobody"));
    LogCapture captured;
    GameObject& object = GameObject::Create("Statue");
    object.AddComponent<Animator>(lonely);
    Step(60);
    const std::string text = captured.Text();
    EXPECT_EQ(Occurrences(text, "'OnNobody'"), 1) << text;
    EXPECT_EQ(Occurrences(text, "'Statue'"), 1) << text;
    EXPECT_EQ(Occurrences(text, "'lonely'"), 1) << text;
}

TEST_F(AnimatorTest, EventsReachEveryComponentThatHasTheOperation) {
    EventRecorder& second = fighter.AddComponent<EventRecorder>();
    animator.Play("die");
    // Half a second: past the event at 0.3 s and short of the clip's end.
    Step(30);
    EXPECT_EQ(recorder.Count("OnEnemyKnockout"), 1);
    EXPECT_EQ(second.Count("OnEnemyKnockout"), 1);
}

// An event handler may change or destroy the animator that is calling it. The step has to notice
// this when the handler returns and must not fire the events left over from the old state.
TEST_F(AnimatorTest, StepEndsAtAnEventThatSwitchesStateTurnsTheAnimatorOffOrDestroysIt) {
    recorder.react = [&](const std::string& operation) {
        if (operation == "OnFightingBoss") animator.Play("victory");
    };
    // A frame of 1/3 s at scale 4 covers 1.33 s, longer than the 1.213 s attack. All three events
    // would fire in this one frame if the first did not cut it short.
    Time::SetTimeScale(4.0f);  // one frame covers the whole attack
    animator.Play("attack_melee");
    engine.RunFrames(1, 1.0f / 3.0f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnFightingBoss@1"}));
    EXPECT_TRUE(animator.IsInState("victory"));

    recorder.calls.clear();
    recorder.react = [&](const std::string& operation) {
        if (operation == "OnFightingBoss") animator.SetEnabled(false);
    };
    animator.Play("attack_melee");
    engine.RunFrames(1, 1.0f / 3.0f);
    // The frame counter runs on between the parts, hence @2. Turning the animator off leaves its
    // state as it was.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnFightingBoss@2"}));
    EXPECT_TRUE(animator.IsInState("attack_melee"));
    animator.SetEnabled(true);

    recorder.react = [&](const std::string& operation) {
        if (operation == "OnFightingBoss") DestroyImmediate(fighter);
    };
    // The Ref is what can still be asked after the object is destroyed. `fighter`, `animator` and
    // `recorder` are plain references and must not be used from then on.
    const Ref<Animator> alive(animator);
    animator.Play("attack_melee");
    engine.RunFrames(1, 1.0f / 3.0f);
    EXPECT_FALSE(alive);
}

// At speed 2 the length is 0.6065 s, or 36.39 frames, rounded to 36. The state must hold after 35
// frames and be left after 37. Checking one frame to either side allows for rounding in both
// directions.
TEST_F(AnimatorTest, CurrentStateLengthIsTheTimeOnePassTakes) {
    for (const float speed : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(speed);
        animator.speed = speed;
        animator.Play("attack_melee");
        const int frames = static_cast<int>(std::round(animator.CurrentStateLength() / kStep));
        Step(frames - 1);
        EXPECT_TRUE(animator.IsInState("attack_melee"));
        Step(2);
        EXPECT_TRUE(animator.IsInState("idle"));
    }
    animator.speed = 0.0f;
    animator.Play("attack_melee");
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 1.213f) << "stopped: the clip length, not infinity";
}

// Three seconds on a clip of two: the time stops at exactly 1, whereas a looping state counts past
// it.
TEST_F(AnimatorTest, NonLoopingStateWithoutExitHoldsItsEnd) {
    animator.Play("victory");
    Step(180);
    EXPECT_TRUE(animator.IsInState("victory"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
}

// Six steps are 0.1 s, well before the knockout at 0.3 s. The second pass compares with the same
// `at`, so it also shows that switching the animator back on does not restart the state.
TEST_F(AnimatorTest, SwitchedOffAnimatorNeitherAdvancesNorFiresEvents) {
    animator.Play("die");
    Step(6);
    const float at = animator.NormalizedTime();
    for (const bool wholeObject : {false, true}) {
        if (wholeObject) {
            fighter.SetActive(false);
        } else {
            animator.SetEnabled(false);
        }
        Step(60);
        EXPECT_EQ(animator.NormalizedTime(), at);
        EXPECT_EQ(recorder.Count("OnEnemyKnockout"), 0);
        // Both switches are turned on in each pass, whichever one was used.
        fighter.SetActive(true);
        animator.SetEnabled(true);
    }
    Step(60);
    EXPECT_EQ(recorder.Count("OnEnemyKnockout"), 1) << "it carries on from where it was";
}

// The copy shares the controller but not the progress. The original is in run, where victory
// applies, and leaves it in one step; the copy begins in idle and stays there.
TEST_F(AnimatorTest, CopyStartsInTheDefaultStateWithNoTriggerSet) {
    animator.Play("run");
    animator.SetTrigger("victory");
    Animator& copy = Instantiate(animator);
    EXPECT_EQ(copy.controller(), controller);
    EXPECT_TRUE(copy.IsInState("idle"));
    Step();
    EXPECT_TRUE(copy.IsInState("idle"));
    EXPECT_TRUE(animator.IsInState("victory"));
}

TEST_F(AnimatorTest, AnimatorWithoutControllerDoesNothing) {
    GameObject& object = GameObject::Create("Empty");
    Animator& empty = object.AddComponent<Animator>();
    LogCapture captured;
    empty.Play("idle");
    empty.SetTrigger("run");
    Step(3);
    EXPECT_EQ(empty.currentState(), nullptr);
    EXPECT_EQ(empty.NormalizedTime(), 0.0f);
    // One report for Play and one for SetTrigger. The three steps add none, so an animator without
    // a controller does not fill the log.
    EXPECT_EQ(Occurrences(captured.Text(), "'Empty'"), 2);
    EXPECT_EQ(Occurrences(captured.Text(), "no controller"), 2);
}

// Does not use AnimatorTest, because that fixture creates the system. Switching the object off and
// on again must not bring a second report.
TEST(AnimatorServiceTest, WithoutTheSystemAnAnimatorReportsOnceAndStaysPut) {
    Engine engine;
    LogCapture captured;
    GameObject& object = GameObject::Create("Orphan");
    Animator& animator = object.AddComponent<Animator>(FighterController());
    object.SetActive(false);
    object.SetActive(true);
    engine.RunFrames(30);
    EXPECT_EQ(Occurrences(captured.Text(), "'Orphan'"), 1);
    EXPECT_EQ(Occurrences(captured.Text(), "no AnimatorSystem"), 1);
    EXPECT_EQ(animator.NormalizedTime(), 0.0f);
}

// Four bad calls give four reports: a duplicate state, an unknown target, an unknown source and an
// unknown default. Each is dropped whole, so "Close" does not even become a trigger, and state 0
// remains the default.
TEST(AnimatorControllerTest, BadDefinitionsAreReportedAndSkipped) {
    LogCapture captured;
    AnimatorController controller("boss");
    controller.AddState(AnimatorState("idle", 1.0f, true));
    EXPECT_EQ(controller.AddState(AnimatorState("idle", 0.5f)), -1);
    controller.AddTransition("Close", "idle", "closed");
    controller.AddTransition("Close", "opening", "idle");
    controller.SetDefaultState("closed");
    EXPECT_EQ(controller.states().size(), 1u);
    EXPECT_EQ(controller.FindTrigger("Close"), -1);
    EXPECT_EQ(controller.defaultState(), 0);
    const std::string text = captured.Text();
    EXPECT_EQ(Occurrences(text, "'boss'"), 4);
    EXPECT_EQ(Occurrences(text, "'idle' is already defined"), 1);
    EXPECT_EQ(Occurrences(text, "'opening'"), 1);
    EXPECT_EQ(Occurrences(text, "'closed'"), 2);
}

}  // namespace
}  // namespace engine::testing
