/*
 * Plays a panel's show and hide animations and tracks its status so that requests wait their turn.
 * Show and Hide hand a coroutine to the host's DoStartRoutine hook; it waits for a running
 * animation, sets an animating status and calls Play, which picks a slide or a fade. Wrapped
 * callbacks then finish the job: ShownThen and HiddenThen set the final status, call the caller's
 * action and raise the event. Child panels enter after their parent has arrived but leave along
 * with it. The motion comes from the SlideAnim and FadeCanvasAnim hooks, without which the panel
 * jumps straight to its end state.
 */
#include "game/lib/ui_animation.h"

#include <spdlog/spdlog.h>

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

void ReportMissingHook(const char* hook) {
    spdlog::error("[UIAnimation] the interface host has not set the {} hook", hook);
}

// The root canvas above the panel, else the first canvas under the panel's root.
const engine::Canvas* CanvasOf(const engine::GameObject& panel) {
    const engine::Canvas* root = nullptr;
    // The walk does not stop at the first canvas, so a nested canvas is overwritten by one further
    // up and the topmost wins.
    for (const engine::Transform* at = &panel.transform(); at != nullptr; at = at->parent()) {
        if (const auto* canvas = at->gameObject().GetComponent<engine::Canvas>()) root = canvas;
    }
    if (root != nullptr) return root;
    return const_cast<engine::Transform&>(panel.transform())
        .root()
        .gameObject()
        .GetComponentInChildren<engine::Canvas>(true);
}

}  // namespace

void UIAnimation::SetStatus(UIAnimStatus status) {
    // Setting the current status again is silent, so listeners hear changes only. The field is
    // written before the call, so a listener that reads the status sees the new one.
    if (status == status_) return;
    status_ = status;
    if (OnStatusChanged) OnStatusChanged(status);
}

engine::RectTransform* UIAnimation::GetRectTransform() {
    // Looked up on demand as well as in Awake, because a panel can be animated before its Awake
    // has run. The result can still be null, which GetPosition checks.
    if (rectTransform == nullptr) rectTransform = GetComponent<engine::RectTransform>();
    return rectTransform;
}

void UIAnimation::Awake() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void UIAnimation::Start() {
    try {
        gameObject().SetActive(!hideAtStart);
        if (animationAtStart) Show(nullptr, nullptr, false);
    } catch (const std::exception& failure) {
        spdlog::error("[UIAnimation] {}!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!{}", gameObject().name(),
                      failure.what());
    }
}

void UIAnimation::Show(Action onStart, Action onCompleted, Action onHide, bool playback) {
    // Stored at once, before the request has waited its turn, and replaces any earlier hide
    // callback. HiddenThen calls it when the panel is next hidden.
    onHideCompleted = std::move(onHide);
    Request(ShowAsync(this, playback, std::move(onStart), std::move(onCompleted)));
}

void UIAnimation::Hide(Action onCompleted) {
    Request(HideAsync(this, std::move(onCompleted)));
}

void UIAnimation::Request(engine::Routine routine) {
    // The host runs requests, so that a switched-off panel can still be asked to show.
    if (!DoStartRoutine) {
        ReportMissingHook("DoStartRoutine");
        return;
    }
    DoStartRoutine(std::move(routine));
}

// Holds a Ref rather than a plain pointer because the panel can be destroyed while the coroutine
// waits; self is therefore tested again after each wait.
engine::Routine UIAnimation::ShowAsync(engine::Ref<UIAnimation> self, bool playback, Action onStart,
                                       Action onCompleted) {
    if (!self) co_return;
    // An existing screen or popup of this navigation type ends the request: nothing is played and
    // neither callback runs.
    const NavigationType navigation = self->navigation;
    if ((CheckScreenExist && CheckScreenExist(navigation)) ||
        (CheckPopupExist && CheckPopupExist(navigation)))
        co_return;
    while (self && self->IsAnimation()) co_await engine::NextFrame{};
    // The animation just waited for may itself have shown the panel; then there is nothing to play
    // and the callbacks are dropped.
    if (!self || self->status_ == UIAnimStatus::IsShow) co_return;
    // Kept for the rollback below. When Play catches an exception it sets IsHide itself; the
    // status test then fails and IsHide stands.
    const UIAnimStatus before = self->status_;
    self->SetStatus(UIAnimStatus::IsAnimationShow);
    // Nothing started means nothing will ever complete: back to where it was, or every later request waits.
    if (!self->Play(self->animationIn, playback, std::move(onStart), std::move(onCompleted), nullptr) &&
        self->status_ == UIAnimStatus::IsAnimationShow)
        self->SetStatus(before);
}

engine::Routine UIAnimation::HideAsync(engine::Ref<UIAnimation> self, Action onCompleted) {
    while (self && self->IsAnimation()) co_await engine::NextFrame{};
    // Mirrors ShowAsync: a panel already hidden is left alone, without calling onCompleted.
    if (!self || self->status_ == UIAnimStatus::IsHide) co_return;
    const UIAnimStatus before = self->status_;
    self->SetStatus(UIAnimStatus::IsAnimationHide);
    if (!self->Play(self->animationOut, false, nullptr, nullptr, std::move(onCompleted)) &&
        self->status_ == UIAnimStatus::IsAnimationHide)
        self->SetStatus(before);
}

// Returns true once a slide or fade has been handed on, false for an unsupported type or an
// exception. The two entering types use onStart and onShown, the two leaving types use onHidden.
bool UIAnimation::Play(Type type, bool playBack, Action onStart, Action onShown, Action onHidden) {
    try {
        if (navigation == NavigationType::Popup && AddNewPopup) AddNewPopup(*this);
        if (navigation == NavigationType::Screen && AddNewScreen) AddNewScreen(*this);
        switch (type) {
            case Type::SlideIn:
                // Playback swaps the ends, so the panel enters from the place it normally leaves
                // to, for instance when going back to an earlier screen.
                SlideIn(GetPosition(playBack ? endPos : startPos), timeAnimationIn, timeDelayIn,
                        std::move(onStart), std::move(onShown), engine::Ease::OutCubic);
                return true;
            case Type::SlideOut:
                SlideOut(GetPosition(playBack ? startPos : endPos), timeAnimationOut, timeDelayOut,
                         std::move(onHidden), engine::Ease::InCubic);
                return true;
            case Type::FadeIn:
                FaceIn(timeAnimationIn, timeDelayIn, 1.0f, std::move(onStart), std::move(onShown),
                       engine::Ease::OutCubic);
                return true;
            case Type::FadeOut:
                FaceOut(timeAnimationOut, timeDelayOut, 0.0f, std::move(onHidden), engine::Ease::InCubic);
                return true;
            default:
                spdlog::warn("[UIAnimaion] {} not implemented!", type == Type::None ? "None" : "unknown");
                return false;
        }
    } catch (const std::exception& failure) {
        // Leaves the animating status, which would otherwise keep later requests waiting.
        SetStatus(UIAnimStatus::IsHide);
        spdlog::error("[UIAnimaion] SlideIn: False  {} | {}", gameObject().name(), failure.what());
        return false;
    }
}

void UIAnimation::ShowElements(Action actionOnCompleted) {
    Cascade(true, std::move(actionOnCompleted));
}

void UIAnimation::HideElements(Action actionOnCompleted) {
    Cascade(false, std::move(actionOnCompleted));
}

// Covers direct children only; deeper levels follow when each child's own animation cascades in
// turn. Children are played directly, without the waiting and the navigation checks of ShowAsync.
void UIAnimation::Cascade(bool show, Action actionOnCompleted) {
    // Gathered before anything plays, because the last participant must be known to give it the
    // callback. An object with several UIAnimation components contributes each of them.
    std::vector<UIAnimation*> children;
    const engine::Transform& self = transform();
    for (size_t i = 0; i < self.childCount(); ++i) {
        for (UIAnimation* child : self.GetChild(i)->gameObject().GetComponents<UIAnimation>()) {
            if (!child->dontPlayWithParent) children.push_back(child);
        }
    }
    // A panel without participating children must still report back at once, or ShownThen would
    // not reach IsShow.
    if (children.empty()) {
        if (actionOnCompleted) actionOnCompleted();
        return;
    }
    // Only the last child reports back, so the parent completes once that one has.
    for (UIAnimation* child : children) {
        Action done = child == children.back() ? std::move(actionOnCompleted) : nullptr;
        if (show) {
            child->Play(child->animationIn, false, nullptr, std::move(done), nullptr);
        } else {
            child->Play(child->animationOut, false, nullptr, nullptr, std::move(done));
        }
    }
}

glm::vec2 UIAnimation::GetPosition(MovePosition movePosition) {
    const glm::vec2 rest = startAnchoredPosition2D;
    const engine::Transform* parentTransform = transform().parent();
    engine::RectTransform* parent = parentTransform != nullptr
                                        ? parentTransform->gameObject().GetComponent<engine::RectTransform>()
                                        : nullptr;
    // Used when there is no parent transform or the parent has no layout rectangle.
    if (parent == nullptr && GetUIParent) parent = GetUIParent();
    const engine::Canvas* canvas = CanvasOf(gameObject());
    engine::RectTransform* rect = GetRectTransform();
    if (canvas == nullptr || rect == nullptr) {
        spdlog::error("[UIAnimaion] GetPosition: {} has no {}", gameObject().name(),
                      rect == nullptr ? "layout rectangle" : "canvas");
        return glm::vec2(0.0f);
    }
    const glm::vec2 screen = canvas->RootFrame(engine::Screen::size()).rect.size();
    const glm::vec2 size = rect->rect().size();
    // Distance from the screen centre that puts the panel just outside, assuming a centred anchor
    // and pivot. A 200 x 100 panel with pivot 0.5 on a 1920 x 1080 canvas gives (960 + 100, 540 +
    // 50) = (1060, 590).
    const glm::vec2 edge = screen * 0.5f + size * rect->pivot();
    switch (movePosition) {
        case MovePosition::ParentPosition:
            return parent != nullptr ? parent->anchoredPosition() : rest;
        case MovePosition::LocalPosition:
            return parent != nullptr ? glm::vec2(0.0f) : rest;
        case MovePosition::TopScreenEdge:
            // Edge cases replace one axis and keep the resting value on the other, so the panel
            // travels in a straight horizontal or vertical line.
            return {rest.x, edge.y};
        case MovePosition::RightScreenEdge:
            return {edge.x, rest.y};
        case MovePosition::BottomScreenEdge:
            return {rest.x, -edge.y};
        case MovePosition::LeftScreenEdge:
            return {-edge.x, rest.y};
    }
    spdlog::warn("[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
    return rest;
}

UIAnimation::Action UIAnimation::StartedThen(Action onStart) {
    return [this, onStart = std::move(onStart)] {
        if (onStart) onStart();
        m_StartEvent.Invoke();
    };
}

UIAnimation::Action UIAnimation::ShownThen(Action onComplete) {
    // Mutable because the callback is moved on into the inner action, so the returned action is
    // good for one call. IsShow is set after the children have reported, not when the panel itself
    // arrives.
    return [this, onComplete = std::move(onComplete)]() mutable {
        ShowElements([this, onComplete = std::move(onComplete)] {
            SetStatus(UIAnimStatus::IsShow);
            if (onComplete) onComplete();
            m_ShowCompletedEvent.Invoke();
        });
    };
}

UIAnimation::Action UIAnimation::HiddenThen(Action onComplete) {
    return [this, onComplete = std::move(onComplete)] {
        // The status changes first, so the callbacks below already find the panel hidden and may
        // ask for a new show.
        SetStatus(UIAnimStatus::IsHide);
        if (onComplete) onComplete();
        m_HideCompletedEvent.Invoke();
        if (onHideCompleted) {
            // Moved out and cleared before the call: if the callback calls Show with a new hide
            // callback, clearing afterwards would wipe that one.
            Action once = std::move(onHideCompleted);
            onHideCompleted = nullptr;
            once();
        }
        // Comes last, so the callbacks and the event run before the object may be switched off.
        gameObject().SetActive(!hideAtEnd);
    };
}

engine::CanvasGroup& UIAnimation::FindOrAddCanvasGroup() {
    if (canvasGroup == nullptr) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (canvasGroup == nullptr) canvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
    return *canvasGroup;
}

void UIAnimation::SlideIn(glm::vec2 from, float time, float delay, Action onStart, Action onComplete,
                          engine::Ease ease) {
    // An earlier fade-out leaves alpha at 0, which would make the slide invisible. A panel without
    // a group needs no repair, so none is added.
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->SetAlpha(1.0f);
    gameObject().SetActive(true);
    engine::RectTransform& rect = *GetRectTransform();
    // Old tweens go before the start position is set, or they could move the panel away from it.
    engine::Tweens::KillAll(rect, false);
    rect.SetAnchoredPosition(from);
    Slide(startAnchoredPosition2D, time, delay, StartedThen(std::move(onStart)),
          ShownThen(std::move(onComplete)), ease);
}

void UIAnimation::SlideOut(glm::vec2 to, float time, float delay, Action onComplete, engine::Ease ease) {
    engine::Tweens::KillAll(*GetRectTransform(), true);
    // Starts from wherever the panel is now; there is no snap to the resting place as in SlideIn.
    Slide(to, time, delay, nullptr, HiddenThen(std::move(onComplete)), ease);
    // The children leave together with the panel.
    HideElements(nullptr);
}

void UIAnimation::FaceIn(float time, float delay, float end, Action onStart, Action onComplete,
                         engine::Ease ease) {
    engine::CanvasGroup& group = FindOrAddCanvasGroup();
    // Made transparent before being switched on, so it does not flash at full opacity.
    group.SetAlpha(0.0f);
    gameObject().SetActive(true);
    engine::Tweens::KillAll(group, true);
    engine::Tweens::KillAll(*GetRectTransform(), true);
    // Snap to the resting place first, then fade in there.
    Slide(
        startAnchoredPosition2D, 0.0f, 0.0f, nullptr,
        [this, time, delay, end, ease, start = StartedThen(std::move(onStart)),
         complete = ShownThen(std::move(onComplete))]() mutable {
            // Runs when the snap completes, so time and delay apply to the fade alone and the
            // start callback comes with the fade.
            Fade(time, delay, end, std::move(start), std::move(complete), ease);
        },
        engine::Ease::Linear);
}

void UIAnimation::FaceOut(float time, float delay, float end, Action onComplete, engine::Ease ease) {
    engine::Tweens::KillAll(FindOrAddCanvasGroup(), true);
    Fade(time, delay, end, nullptr, HiddenThen(std::move(onComplete)), ease);
    // Passing no callback means the panel's own fade decides when it counts as hidden, however
    // long the children take.
    HideElements(nullptr);
}

void UIAnimation::Slide(glm::vec2 to, float time, float delay, Action onStart, Action onComplete,
                        engine::Ease ease) {
    if (SlideAnim) {
        SlideAnim(*GetRectTransform(), to, time, delay, std::move(onStart), std::move(onComplete), ease);
        return;
    }
    ReportMissingHook("SlideAnim");
    // Without the hook, time, delay and ease are ignored. Both callbacks still run, before Slide
    // returns, so the status chain reaches its end.
    GetRectTransform()->SetAnchoredPosition(to);
    if (onStart) onStart();
    if (onComplete) onComplete();
}

void UIAnimation::Fade(float time, float delay, float end, Action onStart, Action onComplete,
                       engine::Ease ease) {
    engine::CanvasGroup& group = FindOrAddCanvasGroup();
    if (FadeCanvasAnim) {
        FadeCanvasAnim(group, time, delay, end, std::move(onStart), std::move(onComplete), ease);
        return;
    }
    ReportMissingHook("FadeCanvasAnim");
    // Same fallback as in Slide: the final alpha is applied at once and the callbacks follow in
    // their usual order.
    group.SetAlpha(end);
    if (onStart) onStart();
    if (onComplete) onComplete();
}

}  // namespace game
