/*
 * Exercises the life of a tween: delay, loops, pause, completion, kill and the reuse of its slot.
 * The tests build tweens with chained setters, advance the engine with Step at 60 frames to the
 * second, then compare the written value and the callbacks that ran. Many callbacks capture locals
 * by reference, so those locals must outlive the steps that follow. The last two tests use the
 * plain engine fixture to control when a tween system exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/param_names.h"
#include "engine/core/time.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

// A component whose fields tweens write, so that a tween outliving it would touch freed memory.
struct Holder : Component {
    float value = 0.0f;
    glm::vec4 color{1.0f, 0.5f, 0.25f, 1.0f};
};

class TweenSystemTest : public TweenTest {
protected:
    Holder& holder = object.AddComponent<Holder>();

    // A linear 0..1 float tween over one second into holder.value.
    Tween Ramp(float duration = 1.0f) {
        Holder* h = &holder;
        return Tweens::Float(holder, 0.0f, 1.0f, duration, [h](float v) { h->value = v; })
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenSystemTest, FloatRunsOverItsDurationLandsExactlyAndCompletesOnce) {
    int completed = 0;
    int killed = 0;
    const Tween tween = Ramp().OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Step(30);
    EXPECT_NEAR(holder.value, 0.5f, 1e-4f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_TRUE(tween.IsPlaying());
    // 30 + 31 steps pass the 60 frames of the ramp by one. The value must then be exactly 1, and
    // the ten further steps must not repeat a callback. OnKill runs on a natural end as well as on
    // Kill.
    Step(31);
    EXPECT_EQ(holder.value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    Step(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSystemTest, DefaultEaseIsOutQuadAndEaseCanBeACurve) {
    Holder* h = &holder;
    Tweens::Float(holder, 0.0f, 1.0f, 1.0f, [h](float v) { h->value = v; });
    Step(30);
    // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
    EXPECT_NEAR(holder.value, 0.75f, 1e-3f);

    // A curve that goes out and back ends where the curve ends, not at the tween's end value.
    float curved = -1.0f;
    Tweens::Float(holder, 0.0f, 10.0f, 1.0f, [&](float v) {
        curved = v;
    }).SetEase(EaseCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, CurveInterpolation::Linear));
    Step(30);
    // Halfway the curve is at 1, so the value is 0 + 10 * 1; at the end the curve is back at 0 and
    // so is the value.
    EXPECT_NEAR(curved, 10.0f, 1e-2f);
    Step(40);
    EXPECT_EQ(curved, 0.0f);
}

TEST_F(TweenSystemTest, DelayWaitsThenReadsTheStartValueAndStarts) {
    transform.SetPosition({0, 0, 0});
    int started = 0;
    const Tween tween =
        Tweens::MoveX(transform, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
            ++started;
        });
    Step(20);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(transform.position().x, 0.0f);
    EXPECT_TRUE(tween.IsPlaying());
    // Moved while waiting: the tween runs from here, as queued tweens expect.
    transform.SetPosition({4, 0, 0});
    Step(40);  // 0.5 s into the run
    EXPECT_EQ(started, 1);
    // Read at the end of the delay, the start is 4, and halfway from 4 to 10 is 7. A start read
    // when the tween was made would give 5.
    EXPECT_NEAR(transform.position().x, 7.0f, 1e-3f);
    Step(40);
    EXPECT_EQ(transform.position().x, 10.0f);
    EXPECT_EQ(started, 1);
}

using engine::testing::PrintTo;

// After 1.25 s a one-second ramp is a quarter into its second loop: 0.25 when it restarts, 1 -
// 0.25 = 0.75 on the way back of a yoyo, 1 + 0.25 when loops add up. An even number of yoyo loops
// ends at the start value, an odd number at the end value.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at1_25;  // value 1.25 s in
    float end;
};

class TweenLoopTest : public TweenSystemTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, LoopsRestartYoyoOrBuildOnEachOther) {
    const LoopCase c = GetParam();
    int completed = 0;
    const Tween tween = Ramp().SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    Step(75);
    EXPECT_NEAR(holder.value, c.at1_25, 1e-3f);
    // 375 frames in all, or 6.25 s, which outlasts the three loops of the longest finite case.
    Step(300);
    if (c.loops < 0) {
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(completed, 0);
    } else {
        EXPECT_EQ(holder.value, c.end);
        EXPECT_EQ(completed, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{"Restart", 3, LoopType::Restart, 0.25f, 1.0f},
                                           LoopCase{"YoyoEven", 2, LoopType::Yoyo, 0.75f, 0.0f},
                                           LoopCase{"YoyoOdd", 3, LoopType::Yoyo, 0.75f, 1.0f},
                                           LoopCase{"Incremental", 3, LoopType::Incremental, 1.25f, 3.0f},
                                           LoopCase{"Endless", -1, LoopType::Yoyo, 0.75f, 0.0f}),
                         kCaseName);

TEST_F(TweenSystemTest, KillStopsWhereItIsOrCompletesToTheEnd) {
    std::vector<std::string> calls;
    const Tween stopped = Ramp().OnComplete([&] { calls.push_back("stopped.complete"); }).OnKill([&] {
        calls.push_back("stopped.kill");
    });
    Step(30);
    // A plain kill leaves the value where it stood at frame 30 and runs OnKill but not OnComplete.
    stopped.Kill();
    const float at = holder.value;
    Step(30);
    EXPECT_EQ(holder.value, at);
    EXPECT_EQ(calls, std::vector<std::string>{"stopped.kill"});

    // Completing a yoyo of two loops lands on its start; a waiting tween reads its start first.
    calls.clear();
    transform.SetPosition({1, 0, 0});
    const Tween yoyo =
        Ramp().SetLoops(2, LoopType::Yoyo).OnComplete([&] { calls.push_back("yoyo.complete"); });
    // Still in its delay when killed, so completing it has to read the start, 1, before adding the
    // relative 4: it lands on 5.
    const Tween waiting = Tweens::MoveX(transform, 4.0f, 1.0f).SetRelative().SetDelay(10.0f).OnKill([&] {
        calls.push_back("waiting.kill");
    });
    Step(20);
    yoyo.Kill(true);
    waiting.Kill(true);
    EXPECT_EQ(holder.value, 0.0f);
    EXPECT_EQ(transform.position().x, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"yoyo.complete", "waiting.kill"}));
    EXPECT_FALSE(yoyo.IsActive());
    yoyo.Kill(true);  // stale: nothing more happens
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenSystemTest, KillAllEndsOnlyTheTweensOfThatTarget) {
    GameObject& other = GameObject::Create("Other");
    const Tween a = Tweens::MoveX(transform, 5.0f, 1.0f);
    const Tween b = Tweens::Scale(transform, 2.0f, 1.0f);
    const Tween c = Tweens::MoveX(other.transform(), 5.0f, 1.0f);
    Step();
    // Returns how many tweens it ended. With true they land on their end values first; the tween
    // of the other object keeps running, and a second call finds none left.
    EXPECT_EQ(Tweens::KillAll(transform, true), 2);
    EXPECT_EQ(transform.position().x, 5.0f);
    EXPECT_EQ(transform.localScale(), glm::vec3(2.0f));
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(Tweens::KillAll(transform), 0);
}

TEST_F(TweenSystemTest, RealTimeTweensRunAtTimeScaleZero) {
    float scaled = 0.0f;
    const Tween frozen = Tweens::Float(holder, 0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
    const Tween real = Ramp(0.5f).SetRealTime();
    Time::SetTimeScale(0.0f);
    Step(40);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_TRUE(frozen.IsActive());
    EXPECT_EQ(holder.value, 1.0f);
    EXPECT_FALSE(real.IsActive());
}

TEST_F(TweenSystemTest, PausedTweensHoldUntilPlayed) {
    const Tween tween = Ramp();
    Step(15);
    tween.Pause();
    const float held = holder.value;
    // Paused frames do not count: 15 before and 46 after make 61, just past the ramp's 60.
    Step(60);
    EXPECT_EQ(holder.value, held);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    Step(46);
    EXPECT_EQ(holder.value, 1.0f);
}

TEST_F(TweenSystemTest, RelativeAddsToTheStartAndFromPlaysBackToIt) {
    transform.SetPosition({1, 2, 3});
    Tweens::Move(transform, {2, 0, 0}, 0.5f).SetRelative();
    Step(40);
    EXPECT_TRUE(Near(transform.position(), {3, 2, 3}));

    // From swaps the ends: the tween jumps to (0, 0, 0) and runs back to the position it found, so
    // after one linear frame it has covered 1/60 of (3, 2, 3).
    const Tween from = Tweens::Move(transform, {0, 0, 0}, 1.0f).From().SetEase(Ease::Linear);
    Step();
    EXPECT_TRUE(Near(transform.position(), glm::vec3(3, 2, 3) / 60.0f, 1e-3f));
    Step(60);
    EXPECT_TRUE(Near(transform.position(), {3, 2, 3}));
    EXPECT_FALSE(from.IsActive());
}

TEST_F(TweenSystemTest, ValuesThroughGettersAndSettersReachTheirEnd) {
    Holder* h = &holder;
    const auto getColor = [h] { return h->color; };
    const auto setColor = [h](const glm::vec4& c) { h->color = c; };
    Tweens::Fade(holder, getColor, setColor, 0.0f, 0.5f);
    std::vector<int> counts;
    Tweens::Int(holder, 0, 7, 0.5f, [&](int n) { counts.push_back(n); }).SetEase(Ease::Linear);
    Step(15);
    EXPECT_EQ(glm::vec3(holder.color), glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_GT(holder.color.a, 0.0f);
    EXPECT_LT(holder.color.a, 1.0f);
    Step(20);
    EXPECT_EQ(holder.color, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
    EXPECT_EQ(counts.back(), 7);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));

    Tweens::Color(holder, getColor, setColor, glm::vec4(0, 1, 0, 1), 0.5f);
    Tweens::To(
        holder, [h] { return h->value; }, [h](float v) { h->value = v; }, 3.0f, 0.5f);
    Step(31);
    EXPECT_EQ(holder.color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(holder.value, 3.0f);
}

TEST_F(TweenSystemTest, DestroyedTargetEndsTheTweenSilently) {
    int calls = 0;
    Holder* h = &holder;
    const Tween tween = Tweens::Float(holder, 0.0f, 1.0f, 1.0f,
                                      [h, &calls](float v) {
                                          h->value = v;
                                          ++calls;
                                      })
                            .OnUpdate([&] { ++calls; })
                            .OnComplete([&] { ++calls; })
                            .OnKill([&] { ++calls; });
    const Tween onObject = Tweens::Move(transform, {1, 1, 1}, 1.0f).OnKill([&] { ++calls; });
    Step(10);
    // Ten steps, each with one setter call and one OnUpdate.
    EXPECT_EQ(calls, 20);
    // The holder goes with its object, so h dangles from here and a later step must not call the
    // setter. The unchanged count also shows that neither OnKill nor OnComplete runs when the
    // target is destroyed.
    DestroyImmediate(object);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(onObject.IsActive());
    Step(100);
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSystemTest, TargetDestroyedByItsOwnCallbackIsNotTouchedAgain) {
    int updates = 0;
    Tweens::Float(holder, 0.0f, 1.0f, 1.0f, [&](float) {
        // Frame one counts the setter and OnUpdate, 1 and 2. The setter of frame two makes it 3
        // and destroys the target, after which that frame's OnUpdate must not run, or the count
        // would be 4.
        if (++updates == 3) DestroyImmediate(holder);
    }).OnUpdate([&] { ++updates; });
    Step(10);
    EXPECT_EQ(updates, 3);
}

struct ZeroCase {
    const char* name;
    float duration;
    int loops;
};

class TweenZeroDurationTest : public TweenSystemTest, public ::testing::WithParamInterface<ZeroCase> {};

// Durations of zero, below zero or NaN act as instant: nothing is written by frame 3 of the
// 6-frame delay, and by frame 7 the value is 5 and OnComplete has run once. The endless case has
// to complete too, since loops of no length would never end.
TEST_P(TweenZeroDurationTest, LandsOnTheEndValueOnItsFirstStepAfterTheDelay) {
    const ZeroCase c = GetParam();
    int completed = 0;
    float seen = -1.0f;
    Tweens::Float(holder, 2.0f, 5.0f, c.duration, [&](float v) { seen = v; })
        .SetDelay(0.1f)
        .SetLoops(c.loops)
        .OnComplete([&] { ++completed; });
    Step(3);
    EXPECT_EQ(seen, -1.0f);
    Step(4);
    EXPECT_EQ(seen, 5.0f);
    EXPECT_EQ(completed, 1);
    Step();
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Durations, TweenZeroDurationTest,
                         ::testing::Values(ZeroCase{"Zero", 0.0f, 1}, ZeroCase{"Negative", -1.0f, 1},
                                           ZeroCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 1},
                                           ZeroCase{"ZeroEndless", 0.0f, -1}),
                         kCaseName);

TEST_F(TweenSystemTest, CallbacksMayKillTheirOwnTween) {
    int updates = 0;
    int completed = 0;
    int killed = 0;
    // Declared first and assigned after, because the callback reaches the handle by reference.
    Tween self;
    self = Ramp()
               .OnUpdate([&] {
                   if (++updates == 5) self.Kill();
               })
               .OnComplete([&] { ++completed; })
               .OnKill([&] { ++killed; });
    float completingValue = 0.0f;
    Tween completing;
    completing = Tweens::Float(holder, 0.0f, 1.0f, 1.0f, [&](float v) {
                     completingValue = v;
                 }).OnUpdate([&] {
                       completing.Kill(true);
                   }).OnComplete([&] { ++completed; });
    Step(100);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(killed, 1);
    // Comes from the second tween alone, whose Kill(true) on its first update completes it at 1.
    // The first one dies on its fifth update without completing.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completingValue, 1.0f);
}

TEST_F(TweenSystemTest, CallbacksMayCreateAndKillOtherTweensMidStep) {
    // A completion that chains the next move, and a callback that floods the pool past one chunk while
    // a later tween is killed from the same step.
    transform.SetPosition({0, 0, 0});
    Tween second;
    const Tween first = Tweens::MoveX(transform, 1.0f, 0.25f).OnComplete([&] {
        second = Tweens::MoveX(transform, 2.0f, 0.25f);
    });
    // Sized once and never grown, because the setters hold references to its elements.
    std::vector<float> flood(3000, 0.0f);
    Tween victim;
    bool flooded = false;
    Ramp().OnUpdate([&] {
        if (flooded) return;
        flooded = true;
        victim.Kill();
        for (float& value : flood) {
            Tweens::Float(holder, 0.0f, 1.0f, 0.5f, [&value](float v) { value = v; });
        }
    });
    victim = Ramp();
    Step(20);
    // The first move ends around frame 15 and the second needs 15 more, so it is running at frame
    // 20 and done by 40.
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(victim.IsActive());
    Step(20);
    EXPECT_EQ(transform.position().x, 2.0f);
    EXPECT_EQ(flood.front(), 1.0f);
    EXPECT_EQ(flood.back(), 1.0f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(tweens.activeCount(), 1u);  // the ramp
}

TEST_F(TweenSystemTest, CallbacksMayReplaceOrClearTheirOwnUpdate) {
    int first = 0;
    int second = 0;
    Tween tween;
    // The callback replaces itself while it is running. The inner one refers to the test's own
    // locals, not to anything stored in the outer callback, so its references stay valid once the
    // outer one is gone.
    tween = Ramp().OnUpdate([&] {
        ++first;
        tween.OnUpdate([&] {
            if (++second == 3) tween.OnUpdate(nullptr);
        });
    });
    Step(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
}

TEST_F(TweenSystemTest, StaleHandlesNeverReachTheTweenThatReusesTheirSlot) {
    const Tween ended = Ramp(0.0f);
    Step();
    const Tween reusing = Ramp();  // the slot just freed
    // Reaching the new tween in that slot would end it at 1, and the next line would pause it;
    // instead it reads 0.5 after 30 frames.
    ended.Kill(true);
    ended.SetLoops(-1).Pause();
    Step(30);
    EXPECT_TRUE(reusing.IsPlaying());
    EXPECT_NEAR(holder.value, 0.5f, 1e-4f);
}

using TweenWithoutSystemTest = EngineTest;

TEST_F(TweenWithoutSystemTest, HandlesOfAnEarlierSystemNameNothingInALaterOne) {
    Holder& holder = GameObject::Create("Holder").AddComponent<Holder>();
    std::optional<TweenSystem> system(std::in_place, engine);
    const Tween old = Tweens::Float(holder, 0.0f, 1.0f, 1.0f, [&](float v) { holder.value = v; });
    // emplace destroys the old system and builds the new one in the same storage, so an address
    // alone cannot tell them apart. If the old handle matched, Kill(true) would write 1 and end
    // the fresh tween.
    system.emplace(engine);
    const Tween fresh = Tweens::Float(holder, 0.0f, 1.0f, 1.0f, [&](float v) { holder.value = v; });
    EXPECT_FALSE(old.IsActive());
    old.Kill(true);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(holder.value, 0.0f);
}

TEST_F(TweenWithoutSystemTest, TweensLogAndNameNothing) {
    GameObject& object = GameObject::Create("Lonely");
    // With no tween system the call returns a handle that names nothing, and the chained setters
    // and Kill accept it.
    const Tween tween = Tweens::Move(object.transform(), {1, 1, 1}, 1.0f).SetEase(Ease::InBack).SetLoops(-1);
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    EXPECT_EQ(Tweens::KillAll(object), 0);
    Step(10);
    EXPECT_EQ(object.transform().position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace engine::testing
