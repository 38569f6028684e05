/*
 * Runs coroutines on a component and checks when they resume, in what order, and what ends them.
 * Runner's routines write to its log, some with the current frame number, and Step moves the
 * engine on, so waits can be checked to the exact frame. A routine belongs to the component that
 * started it: stopping it, switching off its object or destroying the owner ends it, while
 * disabling the component does not. The engine's count of running routines serves to show that
 * nothing is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/param_names.h"
#include "engine/core/time.h"

namespace engine::testing {
namespace {

struct Runner : Component {
    std::vector<std::string> log;
    int frames = 0;

    Routine WaitScaled(float seconds) {
        co_await WaitForSeconds(seconds);
        log.push_back("scaled@" + std::to_string(Time::frameCount()));
    }
    Routine WaitReal(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    // Counts before it waits, so starting it already gives 1. It has no end of its own and has to
    // be stopped from outside.
    Routine CountFrames() {
        for (;;) {
            ++frames;
            co_await NextFrame{};
        }
    }
    // Two waits of one frame make it end two frames after its start.
    Routine Child() {
        log.push_back("child begins");
        co_await NextFrame{};
        co_await NextFrame{};
        log.push_back("child ends");
    }
    Routine Parent() {
        log.push_back("parent begins");
        co_await Child();
        log.push_back("parent resumes@" + std::to_string(Time::frameCount()));
    }
    // The name is taken by value, so it lives in the coroutine's own state. A reference to the
    // caller's temporary would dangle by the time the wait is over.
    Routine Named(std::string name, float seconds) {
        co_await WaitForSeconds(seconds);
        log.push_back(name);
    }
    // Ends without ever waiting, which tests awaiting a routine that is already done when control
    // comes back.
    Routine Instant() {
        log.push_back("instant");
        co_return;
    }
    Routine ParentOfInstant() {
        co_await Instant();
        log.push_back("after instant");
    }
};

class RoutineTest : public EngineTest {
protected:
    Runner& runner = GameObject::Create("Runner").AddComponent<Runner>();
};

// A wait of 0.5 scaled seconds at 60 frames a second takes 0.5 / (scale / 60) frames.
struct ScaleCase {
    const char* name;
    float scale;
    // False for a wait that cannot end; frame is then ignored.
    bool resumes;
    uint64_t frame;
};
using engine::testing::PrintTo;

class RoutineTimeScaleTest : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineTimeScaleTest, ScaledWaitFollowsTheTimeScale) {
    const ScaleCase c = GetParam();
    Time::SetTimeScale(c.scale);
    runner.StartCoroutine(runner.WaitScaled(0.5f));
    // Far more frames than the slowest finite case needs, which is 100, so an empty log at scale 0
    // means the wait is truly held.
    Step(300);
    if (c.resumes) {
        ASSERT_EQ(runner.log.size(), 1u);
        EXPECT_EQ(runner.log[0], "scaled@" + std::to_string(c.frame));
    } else {
        EXPECT_TRUE(runner.log.empty());
    }
}

// A frame adds scale / 60 seconds: at 0.3 that is 0.005 s, so 0.5 s takes 100 frames, and at 2 it
// is 1/30 s, so 15 frames.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScaleTest,
                         ::testing::Values(ScaleCase{"Scale1", 1.0f, true, 30},
                                           ScaleCase{"Scale0_3", 0.3f, true, 100},
                                           ScaleCase{"Scale2", 2.0f, true, 15},
                                           ScaleCase{"Paused", 0.0f, false, 0}),
                         kCaseName);

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScale) {
    for (float scale : {0.0f, 0.3f, 2.0f}) {
        Time::SetTimeScale(scale);
        runner.log.clear();
        // The three passes share one engine whose frame count runs on, so the expected frame is
        // measured from here: 0.5 s of real time is 30 frames at any scale.
        const uint64_t start = Time::frameCount();
        runner.StartCoroutine(runner.WaitReal(0.5f));
        Step(40);
        ASSERT_EQ(runner.log.size(), 1u) << "scale " << scale;
        EXPECT_EQ(runner.log[0], "real@" + std::to_string(start + 30)) << "scale " << scale;
    }
}

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
    runner.StartCoroutine(runner.CountFrames());
    EXPECT_EQ(runner.frames, 1);
    Step(5);
    // One count at the start and one in each of the five frames.
    EXPECT_EQ(runner.frames, 6);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool open = false;
    bool passed = false;
    // The captures live in the lambda object and not in the coroutine, so gate has to outlive the
    // routine it starts. The same holds for the other lambdas in these tests.
    auto gate = [&]() -> Routine {
        co_await WaitUntil([&] { return open; });
        passed = true;
    };
    runner.StartCoroutine(gate());
    Step(3);
    EXPECT_FALSE(passed);
    open = true;
    Step();
    EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineContinuesWhenItEnds) {
    runner.StartCoroutine(runner.Parent());
    EXPECT_EQ(runner.log, (std::vector<std::string>{"parent begins", "child begins"}));
    Step(2);
    // Child begins in frame 0 and ends in frame 2, and the parent resumes within that same frame.
    EXPECT_EQ(runner.log.back(), "parent resumes@2");
    EXPECT_EQ(runner.log[2], "child ends");

    runner.log.clear();
    runner.StartCoroutine(runner.ParentOfInstant());
    // No step is needed: a child that ends at once hands control straight back to its parent.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"instant", "after instant"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitForRoutineByHandle) {
    RoutineHandle child = runner.StartCoroutine(runner.Child());
    bool done = false;
    auto waiter = [&]() -> Routine {
        // Unlike Parent, this waits on a routine that was started on its own and is known just by
        // its handle. It resumes in the frame in which that routine ends, the second one.
        co_await WaitForRoutine{child};
        done = true;
    };
    runner.StartCoroutine(waiter());
    Step();
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done);
}

// Routine d starts one frame later with a wait one frame shorter, so it falls due together with a
// and c in frame 30. The resume order must follow the time of starting and not the position in
// storage.
TEST_F(RoutineTest, RoutinesDueTogetherResumeInTheOrderTheyStarted) {
    runner.StartCoroutine(runner.Named("a", 0.5f));
    RoutineHandle stopped = runner.StartCoroutine(runner.Named("b", 0.5f));
    runner.StartCoroutine(runner.Named("c", 0.5f));
    runner.StopCoroutine(stopped);
    Step();
    // Takes the slot that b left free, yet was started last.
    runner.StartCoroutine(runner.Named("d", 0.5f - 1.0f / 60.0f));
    Step(40);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(RoutineTest, StopOneOrAll) {
    RoutineHandle counting = runner.StartCoroutine(runner.CountFrames());
    runner.StartCoroutine(runner.WaitScaled(0.1f));
    runner.StopCoroutine(counting);
    // The wait of 0.1 s takes 6 frames and so ends within these 10, while the stopped counter
    // keeps the 1 from its start.
    Step(10);
    EXPECT_EQ(runner.frames, 1);
    EXPECT_EQ(runner.log.size(), 1u);
    EXPECT_FALSE(engine.routines().IsRunning(counting));
    runner.StopCoroutine(counting);  // a stale handle is harmless

    runner.StartCoroutine(runner.CountFrames());
    runner.StartCoroutine(runner.WaitScaled(1.0f));
    runner.StopAllCoroutines();
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, SwitchingTheObjectOffEndsRoutinesButDisablingTheComponentDoesNot) {
    runner.StartCoroutine(runner.CountFrames());
    runner.SetEnabled(false);
    Step(2);
    // One count at the start and two from the frames that passed while the component was disabled.
    EXPECT_EQ(runner.frames, 3);
    runner.SetEnabled(true);
    runner.gameObject().SetActive(false);
    Step(2);
    EXPECT_EQ(runner.frames, 3);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
    runner.gameObject().SetActive(true);
    Step(2);
    EXPECT_EQ(runner.frames, 3) << "ended routines do not come back";
    // The object accepts new routines again, as the handle differs from an empty one.
    EXPECT_FALSE(runner.StartCoroutine(runner.CountFrames()) == RoutineHandle{});
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    runner.gameObject().SetActive(false);
    // The returned handle is empty and the body does not run even up to its first wait.
    EXPECT_FALSE(runner.StartCoroutine(runner.CountFrames()));
    EXPECT_EQ(runner.frames, 0);
}

TEST_F(RoutineTest, RoutineThatStopsItselfOrDestroysItsObjectEndsCleanly) {
    int after = 0;
    auto selfStop = [&]() -> Routine {
        co_await NextFrame{};
        // The routine is stopped while it is itself running, so its state must last until it next
        // waits. It is not resumed after that, which leaves after at 1.
        runner.StopAllCoroutines();
        ++after;  // still runs to the next wait, like any code after a stop request
        co_await NextFrame{};
        ++after;
    };
    runner.StartCoroutine(selfStop());
    Step(3);
    EXPECT_EQ(after, 1);

    auto selfDestroy = [&]() -> Routine {
        co_await NextFrame{};
        // Destroys the owner from inside its own routine. After this runner dangles, so the rest
        // of the test uses object, after and the engine.
        DestroyImmediate(runner.gameObject());
        co_await NextFrame{};
        ++after;
    };
    Ref<GameObject> object(runner.gameObject());
    runner.StartCoroutine(selfDestroy());
    Step(3);
    EXPECT_FALSE(object);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    // Parent is waiting on Child when the owner goes, so the count reaches 0 only if both have
    // ended.
    runner.StartCoroutine(runner.Parent());
    Destroy(runner.gameObject());
    Step(5);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
