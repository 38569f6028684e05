/*
 * Feeds pointer events to an InputState the way a platform would and checks what a game reads
 * after each poll. Events wait in the InputFeed until BeginFrame, which turns them into button
 * flags, a pointer position and at most one touch; reads then describe that frame until the next
 * poll. The table-driven test runs whole gestures through one state, and the tests after it cover
 * out-of-range queries and the static Input front, which forwards to whichever state is current.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/param_names.h"

namespace engine::testing {
namespace {

using Kind = InputFeed::Kind;
using Event = InputFeed::Event;

// The points differ from one another so that an expected position shows which event it came from,
// and the deltas differ too: kB - kA is (4, 6), kD - kC is (1, 0).
constexpr glm::vec2 kA{10.0f, 20.0f};
constexpr glm::vec2 kB{14.0f, 26.0f};
constexpr glm::vec2 kC{30.0f, 5.0f};
constexpr glm::vec2 kD{31.0f, 5.0f};
constexpr glm::vec2 kZero{0.0f};

// Queues the events in list order without polling, so several of them can land within one frame.
void Feed(InputFeed& feed, const std::vector<Event>& events) {
    for (const Event& event : events) {
        switch (event.kind) {
            case Kind::Down:
                feed.PointerDown(event.position);
                break;
            case Kind::Move:
                feed.PointerMove(event.position);
                break;
            case Kind::Up:
                feed.PointerUp(event.position);
                break;
            case Kind::Cancel:
                feed.Cancel();
                break;
        }
    }
}

Event Down(glm::vec2 at) {
    return {Kind::Down, at};
}
Event Move(glm::vec2 at) {
    return {Kind::Move, at};
}
Event Up(glm::vec2 at) {
    return {Kind::Up, at};
}
// The empty position is a filler: Feed passes none on for a cancel, and the pointer stays where
// the last event left it.
Event Cancel() {
    return {Kind::Cancel, {}};
}

// What one frame is fed before its input poll, and what the game reads after it.
struct Frame {
    std::vector<Event> fed;
    bool down;
    bool held;
    bool up;
    // Also the expected touch position, since the touch and the mouse are two views of the same
    // pointer.
    glm::vec2 mouse;
    int touches;
    // Read only when touches is 1.
    TouchPhase phase = TouchPhase::Stationary;
    // Movement since the previous poll's position, not since the last event fed. It stays zero on
    // the frame a touch begins.
    glm::vec2 delta{0.0f};
};

struct Scenario {
    std::string name;
    std::vector<Frame> frames;
};

using engine::testing::PrintTo;

class InputFrames : public ::testing::TestWithParam<Scenario> {};

TEST_P(InputFrames, ReadsEachFrameAsFed) {
    // One state lives through the whole scenario, so a frame's expectations depend on the frames
    // before it, including events they left waiting.
    InputState state;
    const std::vector<Frame>& frames = GetParam().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const Frame& frame = frames[i];
        Feed(state.feed(), frame.fed);
        state.BeginFrame();
        EXPECT_EQ(state.GetMouseButtonDown(0), frame.down);
        EXPECT_EQ(state.GetMouseButton(0), frame.held);
        EXPECT_EQ(state.GetMouseButtonUp(0), frame.up);
        EXPECT_EQ(state.MousePosition(), frame.mouse);
        // Asserts rather than expects, because the touch read below has meaning only when the
        // count is right.
        ASSERT_EQ(state.TouchCount(), frame.touches);
        if (frame.touches == 0) continue;
        const Touch touch = state.GetTouch(0);
        EXPECT_EQ(touch.phase, frame.phase);
        EXPECT_EQ(touch.position, frame.mouse);
        EXPECT_EQ(touch.deltaPosition, frame.delta);
    }
}

using P = TouchPhase;

// These rows pin down how a poll drains the queue: it applies moves and stray events, but takes at
// most one change of the button and leaves what follows for later polls. Two taps fed in one frame
// thus need four polls: down, up, down, up. Moves before a release merge into it: with the pointer
// last polled at kD, feeding Move(kC) and Up(kA) ends the touch at kA with delta kA - kD, and kC
// is never seen.
INSTANTIATE_TEST_SUITE_P(
    Pointer, InputFrames,
    ::testing::Values(
        // Down and up flags last exactly one frame; held lasts from the press to the release.
        Scenario{"PressHoldRelease",
                 {{{Down(kA)}, true, true, false, kA, 1, P::Began},
                  {{}, false, true, false, kA, 1, P::Stationary},
                  {{Up(kA)}, false, false, true, kA, 1, P::Ended},
                  {{}, false, false, false, kA, 0}}},
        // A press and release between two polls: Down now, Up next frame, each where it happened.
        Scenario{"TapWithinOneFrame",
                 {{{Down(kA), Up(kB)}, true, true, false, kA, 1, P::Began},
                  {{}, false, false, true, kB, 1, P::Ended, kB - kA},
                  {{}, false, false, false, kB, 0}}},
        Scenario{"TwoTapsWithinOneFrame",
                 {{{Down(kA), Up(kA), Down(kC), Up(kC)}, true, true, false, kA, 1, P::Began},
                  {{}, false, false, true, kA, 1, P::Ended},
                  {{}, true, true, false, kC, 1, P::Began},
                  {{}, false, false, true, kC, 1, P::Ended},
                  {{}, false, false, false, kC, 0}}},
        Scenario{"ReleaseAndPressAgainWithinOneFrame",
                 {{{Down(kA)}, true, true, false, kA, 1, P::Began},
                  {{Up(kA), Down(kC)}, false, false, true, kA, 1, P::Ended},
                  {{}, true, true, false, kC, 1, P::Began}}},
        // Moves fed with the press show on the next frame, so the touch begins where it was pressed.
        Scenario{"MovedOnlyWhenThePositionChanged",
                 {{{Move(kC), Down(kA), Move(kB)}, true, true, false, kA, 1, P::Began},
                  {{}, false, true, false, kB, 1, P::Moved, kB - kA},
                  {{}, false, true, false, kB, 1, P::Stationary},
                  {{Move(kB)}, false, true, false, kB, 1, P::Stationary},
                  {{Move(kC), Move(kD)}, false, true, false, kD, 1, P::Moved, kD - kB},
                  {{Move(kC), Up(kA)}, false, false, true, kA, 1, P::Ended, kA - kD}}},
        // A cancel releases the button but tells touch readers the gesture did not finish.
        Scenario{"CancelEndsTheTouch",
                 {{{Down(kA)}, true, true, false, kA, 1, P::Began},
                  {{Move(kB), Cancel()}, false, false, true, kB, 1, P::Canceled, kB - kA},
                  {{}, false, false, false, kB, 0}}},
        // Hover moves and events that do not fit the button's state only move the pointer.
        Scenario{"StrayEventsOnlyMoveThePointer",
                 {{{Move(kA)}, false, false, false, kA, 0},
                  {{Up(kB), Cancel()}, false, false, false, kB, 0},
                  {{Down(kC), Down(kD)}, true, true, false, kC, 1, P::Began},
                  {{}, false, true, false, kD, 1, P::Moved, kD - kC}}}),
    kCaseName);

TEST(InputState, OnlyThePrimaryButtonIsEverPressed) {
    InputState state;
    state.feed().PointerDown(kA);
    state.BeginFrame();
    // Button 0 is down at this point, so a true result would mean the index was ignored.
    for (int button : {1, 2, -1, 3}) {
        SCOPED_TRACE("button " + std::to_string(button));
        EXPECT_FALSE(state.GetMouseButtonDown(button));
        EXPECT_FALSE(state.GetMouseButton(button));
    }
    // An index without a touch, negative ones included, yields a Canceled touch.
    for (int index : {1, -1}) EXPECT_EQ(state.GetTouch(index).phase, TouchPhase::Canceled);
}

class InputFront : public ::testing::Test {
protected:
    // Input is static and outlives a test, so leftovers would leak into the next one. Detaching
    // comes first because a test's local InputState is already gone when TearDown runs, and Reset
    // must not reach it.
    void TearDown() override {
        Input::SetCurrent(nullptr);
        Input::Reset();
    }
};

TEST_F(InputFront, FeedPollAndReadsAllReachTheCurrentState) {
    InputState own;
    Input::SetCurrent(&own);
    Input::Feed().PointerDown(kA);
    Input::BeginFrame();
    EXPECT_TRUE(own.GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    // Without a current state the front falls back to one of its own, so reads keep working and
    // show none of what was pressed in the detached state.
    Input::SetCurrent(nullptr);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFront, ResetDropsHeldStateAndPendingEvents) {
    Input::Feed().PointerDown(kA);
    Input::BeginFrame();
    // Left pending on purpose. If Reset cleared the button but kept the queue, the next poll would
    // press again at kC; if it cleared just the queue, the press at kA would still be held.
    Input::Feed().PointerUp(kB);
    Input::Feed().PointerDown(kC);
    Input::Reset();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MousePosition(), kZero);
}

}  // namespace
}  // namespace engine::testing
