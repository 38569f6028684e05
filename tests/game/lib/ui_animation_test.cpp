/*
 * Runs panel animations frame by frame on an interface canvas: where slides begin, how overlapping
 * requests are handled, when a parent with animated children counts as shown, and how a number
 * counts up in a text. The panels reach tweens, routines and sounds through static hooks on
 * UIAnimation, which the fixture installs and clears again. The panel tests that call Show or Hide
 * step one frame after building their panels, then step enough frames to pass the animation times,
 * at 60 frames to the second.
 */
#include "game/lib/ui_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/lib/ui_animation_tween_hooks.h"

namespace game::testing {
namespace {

// The hooks need a component to be installed with; this one adds no behaviour of its own.
struct RoutineHost : engine::Component {};

// Panels on a phone-sized interface canvas (1080 × 1920 units), with the tween hooks installed.
class UIAnimationTest : public engine::testing::EngineTest {
protected:
    UIAnimationTest() {
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        UseTweenHooksForUIAnimation(engine::GameObject::Create("Host").AddComponent<RoutineHost>());
    }
    // The hooks are static and outlive the fixture, so one left in place would still refer to the
    // host object or to a local variable of a finished test.
    ~UIAnimationTest() override {
        UIAnimation::SlideAnim = nullptr;
        UIAnimation::FadeCanvasAnim = nullptr;
        UIAnimation::FadeImageAnim = nullptr;
        UIAnimation::DoStartRoutine = nullptr;
        UIAnimation::SoundPlay = nullptr;
    }

    UIAnimation& Panel(const std::string& name, engine::Transform& parent,
                       glm::vec2 pivot = glm::vec2(0.5f)) {
        engine::GameObject& object = engine::GameObject::Create(name, &parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({1080.0f, 400.0f});
        rect.SetPivot(pivot);
        return object.AddComponent<UIAnimation>();
    }

    // Records every status a panel passes through.
    std::vector<UIAnimStatus>& Track(UIAnimation& panel) {
        // The list belongs to the fixture, so tracking two panels in one test would mix their
        // statuses.
        panel.OnStatusChanged = [this](UIAnimStatus status) { statuses.push_back(status); };
        return statuses;
    }

    // Members are initialised in this order, so both systems are attached to the engine before the
    // canvas object is created.
    engine::UiSystem ui{engine};
    engine::TweenSystem tweens{engine};
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    std::vector<UIAnimStatus> statuses;
};

TEST_F(UIAnimationTest, SlidePositionsReachJustPastTheScreenEdges) {
    using Edge = UIAnimation::MovePosition;
    struct Case {
        float pivotY;
        Edge edge;
        glm::vec2 expected;
    };
    // The top edge lies half a screen up, and the part of the panel below its pivot is added: 960
    // + 0.5 × 400 = 1160, or 960 + 0 with the pivot at the bottom. Sideways it is 540 + 0.5 × 1080
    // = 1080.
    const Case cases[] = {
        {0.5f, Edge::TopScreenEdge, {0, 1160}},   {0.5f, Edge::BottomScreenEdge, {0, -1160}},
        {0.5f, Edge::RightScreenEdge, {1080, 0}}, {0.5f, Edge::LeftScreenEdge, {-1080, 0}},
        {0.0f, Edge::TopScreenEdge, {0, 960}},    {0.0f, Edge::BottomScreenEdge, {0, -960}},
    };
    for (const Case& c : cases) {
        UIAnimation& panel = Panel("Panel", canvas.transform(), {0.5f, c.pivotY});
        EXPECT_EQ(panel.GetPosition(c.edge), c.expected)
            << "pivot y " << c.pivotY << ", edge " << int(c.edge);
    }
}

TEST_F(UIAnimationTest, AHideDuringAShowWaitsForTheShowAndASecondShowIsDropped) {
    UIAnimation& panel = Panel("Popup", canvas.transform());
    panel.animationIn = UIAnimation::Type::SlideIn;
    panel.startPos = UIAnimation::MovePosition::BottomScreenEdge;
    Track(panel);
    Step();
    std::vector<std::string> calls;
    panel.Show([&] { calls.push_back("start 1"); }, [&] { calls.push_back("shown 1"); }, false);
    // This request arrives while the first show is running, so neither of its callbacks may turn
    // up in calls.
    panel.Show([&] { calls.push_back("start 2"); }, [&] { calls.push_back("shown 2"); }, false);
    Step(3);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_LT(panel.GetRectTransform()->anchoredPosition().y, 0.0f);  // on its way up from the bottom
    // The request is kept rather than refused: the statuses below must pass through IsShow before
    // the hide begins.
    panel.Hide([&] { calls.push_back("hidden"); });
    Step(40);

    EXPECT_EQ(statuses, (std::vector<UIAnimStatus>{UIAnimStatus::IsAnimationShow, UIAnimStatus::IsShow,
                                                   UIAnimStatus::IsAnimationHide, UIAnimStatus::IsHide}));
    EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "shown 1", "hidden"}));
    EXPECT_FALSE(panel.gameObject().activeSelf());
}

TEST_F(UIAnimationTest, ThePanelCompletesAfterItsLastCascadingChild) {
    UIAnimation& panel = Panel("Panel", canvas.transform());
    std::vector<UIAnimation*> children;
    // The three times differ so that the wrong rule fails: waiting for the first child would
    // complete at 0.35 s, adding the times up at 1.05 s.
    for (float seconds : {0.1f, 0.2f, 0.5f}) {
        UIAnimation& child = Panel("Child", panel.transform());
        child.hideAtStart = false;
        child.timeAnimationIn = seconds;
        children.push_back(&child);
    }
    UIAnimation& loner = Panel("Loner", panel.transform());
    // This child opts out of the cascade, so its status stays at IsHide even when the parent is
    // shown.
    loner.dontPlayWithParent = true;
    loner.hideAtStart = false;
    Step();
    int shown = 0;
    panel.Show(
        nullptr, [&] { ++shown; }, false);

    // The panel's own 0.25 s, then its children's, the last one taking 0.5 s: 0.75 s in all.
    Step(40);
    // After 40 frames, 0.67 s, the first child is done (0.25 + 0.1 s) but the third is not. Ten
    // more frames reach 0.83 s.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsAnimationShow);
    EXPECT_FLOAT_EQ(children[0]->canvasGroup->alpha(), 1.0f);
    Step(10);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsShow);
    EXPECT_FLOAT_EQ(children[2]->canvasGroup->alpha(), 1.0f);
    EXPECT_EQ(loner.canvasGroup, nullptr);  // never animated
    EXPECT_EQ(loner.Status(), UIAnimStatus::IsHide);
}

TEST_F(UIAnimationTest, AShowThatStartsNothingLeavesThePanelFreeForLaterRequests) {
    UIAnimation& panel = Panel("Panel", canvas.transform());
    panel.animationIn = UIAnimation::Type::None;
    Step();
    engine::testing::LogCapture logs;
    panel.Show();
    Step();
    // The refused show must not leave the panel in IsAnimationShow, where the next Show would be
    // dropped as a repeat.
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsHide);
    EXPECT_NE(logs.Text().find("[UIAnimaion] None not implemented!"), std::string::npos);

    panel.animationIn = UIAnimation::Type::FadeIn;
    panel.Show();
    Step(20);
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsShow);
}

TEST_F(UIAnimationTest, MissingHooksAreReportedNotCalled) {
    UIAnimation& panel = Panel("Panel", canvas.transform());
    Step();
    engine::testing::LogCapture logs;
    // The fade hook alone is missing here; the routine hook still runs, so the show can be carried
    // through.
    UIAnimation::FadeCanvasAnim = nullptr;
    panel.Show();
    Step();
    // Without the fade the panel lands on its end state at once.
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsShow);
    EXPECT_FLOAT_EQ(panel.canvasGroup->alpha(), 1.0f);
    EXPECT_NE(logs.Text().find("FadeCanvasAnim"), std::string::npos);

    // Without the routine hook a hide can't begin, so the panel must keep IsShow instead of
    // sticking in IsAnimationHide.
    UIAnimation::DoStartRoutine = nullptr;
    panel.Hide();
    Step();
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsShow);
    EXPECT_NE(logs.Text().find("DoStartRoutine"), std::string::npos);
}

TEST_F(UIAnimationTest, DoNumberCountsForATimeSetByTheEndValue) {
    struct Case {
        int from;
        int to;
        float seconds;
    };
    // The last case shows what sets the time: 95 to 100 changes by 5, yet takes the same 1.0 s as
    // 0 to 100.
    for (const Case& c : {Case{0, 100, 1.0f}, Case{0, 10, 0.25f}, Case{0, 1000, 1.5f}, Case{95, 100, 1.0f}}) {
        engine::Text& text =
            engine::GameObject::Create("Score", &canvas.transform()).AddComponent<engine::Text>();
        std::vector<std::string> sounds;
        // The hook refers to this pass's own vector, so it is set anew before each count begins.
        UIAnimation::SoundPlay = [&](std::string_view name) { sounds.emplace_back(name); };
        bool done = false;
        UIAnimation::DoNumber(text, c.from, c.to, "+{0}", [&] { done = true; });
        // DoNumber writes the start value before it returns, as the bare number without the plus
        // sign of the format.
        EXPECT_EQ(text.text(), std::to_string(c.from));
        int frames = 0;
        // The cap lies well above the 90 frames of the longest case and turns a count that doesn't
        // finish into a failed check instead of an endless loop.
        while (!done && frames < 200) {
            Step();
            ++frames;
        }
        // For 0.25 s this gives 15 frames, and 15 to 17 are accepted.
        const int expected = static_cast<int>(c.seconds * 60.0f);
        EXPECT_GE(frames, expected) << c.from << " to " << c.to;
        EXPECT_LE(frames, expected + 2) << c.from << " to " << c.to;
        EXPECT_EQ(text.text(), "+" + std::to_string(c.to));
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), "sfx_score_loop");
        EXPECT_EQ(sounds.back(), "sfx_score_stop");
    }
}

}  // namespace
}  // namespace game::testing
