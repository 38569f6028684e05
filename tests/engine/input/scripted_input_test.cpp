/*
 * Checks that a ScriptedInput turns frame numbers into pointer events. Apply adds one frame's
 * events to a feed and leaves the script unchanged, so a script can be asked about frames in any
 * order and replayed. The drag tests inspect the raw events of single frames, while Play runs a
 * script through an InputState to see the gesture a game would read.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_state.h"

namespace engine::testing {
namespace {

using Kind = InputFeed::Kind;

// The feed is new on each call and is never polled, so pending() holds exactly what the script
// adds for this frame.
std::vector<InputFeed::Event> EventsOn(const ScriptedInput& script, uint64_t frame) {
    InputFeed feed;
    script.Apply(frame, feed);
    return feed.pending();
}

TEST(ScriptedInput, DragMovesOncePerFrameEvenlyAndEndsExactly) {
    ScriptedInput script;
    // Frames 10 to 13 span three intervals, so each step is (30, -0.3) / 3 = (10, -0.1). The start
    // point has its own move on frame 10, and frames 9 and 14 stay empty.
    script.Drag(10, 13, {0.0f, 0.0f}, {30.0f, -0.3f});
    const std::vector<std::optional<glm::vec2>> expected{std::nullopt,
                                                         glm::vec2(0.0f, 0.0f),
                                                         glm::vec2(10.0f, -0.1f),
                                                         glm::vec2(20.0f, -0.2f),
                                                         glm::vec2(30.0f, -0.3f),
                                                         std::nullopt};
    for (uint64_t frame = 9; frame <= 14; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const auto events = EventsOn(script, frame);
        const auto& want = expected[frame - 9];
        ASSERT_EQ(events.size(), want ? 1u : 0u);
        if (!want) continue;
        EXPECT_EQ(events[0].kind, Kind::Move);
        EXPECT_NEAR(events[0].position.x, want->x, 1e-5f);
        EXPECT_NEAR(events[0].position.y, want->y, 1e-5f);
    }
    // The last step lands on the target itself, not on an accumulation of rounded steps.
    EXPECT_EQ(EventsOn(script, 13)[0].position, glm::vec2(30.0f, -0.3f));
}

// The end frame 5 lies before the start frame 8, which leaves no interval to divide by. The move
// happens on the start frame and goes straight to the target.
TEST(ScriptedInput, DragNotForwardInTimeIsOneMoveToTheTarget) {
    ScriptedInput script;
    script.Drag(8, 5, {0.0f, 0.0f}, {4.0f, 4.0f});
    EXPECT_TRUE(EventsOn(script, 5).empty());
    const auto events = EventsOn(script, 8);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, glm::vec2(4.0f, 4.0f));
}

struct Reading {
    int touches;
    TouchPhase phase;
    glm::vec2 position;
    bool operator==(const Reading&) const = default;
};

// Frames count from 1, so readings[0] belongs to frame 1. A new InputState per call means two runs
// share nothing but the script. Touch 0 is read even when there is none, which records Canceled.
std::vector<Reading> Play(const ScriptedInput& script, uint64_t frames) {
    InputState state;
    std::vector<Reading> readings;
    for (uint64_t frame = 1; frame <= frames; ++frame) {
        script.Apply(frame, state.feed());
        state.BeginFrame();
        const Touch touch = state.GetTouch(0);
        readings.push_back({state.TouchCount(), touch.phase, state.MousePosition()});
    }
    return readings;
}

TEST(ScriptedInput, SwipeAndTapPlayAsGesturesAndReplayIdentically) {
    ScriptedInput script;
    script.Swipe(2, 5, {0.0f, 0.0f}, {90.0f, 0.0f}).Tap(7, {5.0f, 5.0f});
    const std::vector<Reading> expected{
        {0, TouchPhase::Canceled, {0.0f, 0.0f}}, {1, TouchPhase::Began, {0.0f, 0.0f}},
        {1, TouchPhase::Moved, {30.0f, 0.0f}},   {1, TouchPhase::Moved, {60.0f, 0.0f}},
        {1, TouchPhase::Ended, {90.0f, 0.0f}},   {0, TouchPhase::Canceled, {90.0f, 0.0f}},
        {1, TouchPhase::Began, {5.0f, 5.0f}},    {1, TouchPhase::Ended, {5.0f, 5.0f}},
        {0, TouchPhase::Canceled, {5.0f, 5.0f}},
    };
    const std::vector<Reading> first = Play(script, expected.size());
    EXPECT_EQ(first, expected);
    EXPECT_EQ(Play(script, expected.size()), first);
    // The tap's Ended reading comes on frame 8, one after lastFrame, so a caller must poll once
    // more to see the gesture finish.
    EXPECT_EQ(script.lastFrame(), 7u);
}

}  // namespace
}  // namespace engine::testing
