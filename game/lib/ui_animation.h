/*
 * Turns calls to show or hide a panel into slides and fades, and offers static one-shot effects
 * for transforms, images and texts. The short Show and Hide forms fill in empty callbacks and end
 * in the virtual overloads that take them. Settings and status belong to one panel, but the hooks
 * are static and so shared by all panels. They start out empty, so they need setting before the
 * first request; UseTweenHooksForUIAnimation fills four of them. The effects need no panel and
 * leave the status alone.
 */
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"

namespace engine {
// References and pointers are the sole uses of these types here, so declarations are enough. A
// source that calls their members has to include the full engine headers itself.
class CanvasGroup;
class Graphic;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

// The two middle values are the moving states: IsAnimation is true for 1 and 2, false for the
// resting 0 and 3.
enum class UIAnimStatus { IsHide = 0, IsAnimationShow = 1, IsAnimationHide = 2, IsShow = 3 };
enum class UIAnimType { Scale = 0, Zoom = 1 };

// Shows and hides an interface panel by sliding or fading it, one request at a time, and takes its
// child panels along. The animations themselves come from class-wide hooks the interface host sets.
class UIAnimation : public engine::Component {
public:
    // Both directions share this one type, so the compiler does not stop an out value from being
    // put in animationIn.
    enum class Type { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };
    enum class MovePosition {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5
    };
    enum class NavigationType { None = 0, Screen = 1, Menu = 2, Popup = 3, Toast = 4 };

    using Action = std::function<void()>;
    using OnStatusChangedDelegate = std::function<void(UIAnimStatus)>;

    // An argument-less event that handlers can be bound to.
    class AnimEvent {
    public:
        // Duplicates are kept: a handler added twice runs twice.
        void AddListener(Action handler) { handlers_.push_back(std::move(handler)); }
        void RemoveAllListeners() { handlers_.clear(); }
        // Runs handlers in the order they were added. A handler must not add or remove listeners
        // on this same event, because that would invalidate the loop's iterators.
        void Invoke() const {
            for (const Action& handler : handlers_) handler();
        }

    private:
        std::vector<Action> handlers_;
    };

    // ---- class-wide hooks, set by the interface host ----
    static inline std::function<void(engine::RectTransform&, glm::vec2, float, float, Action, Action,
                                     engine::Ease)>
        SlideAnim;
    // The three floats are time, delay and end alpha, in that order. Swapping them still compiles,
    // so check the order at each call.
    static inline std::function<void(engine::CanvasGroup&, float, float, float, Action, Action, engine::Ease)>
        FadeCanvasAnim;
    // DoAlpha sets its starting alpha with a call of zero time and zero delay, then asks for the
    // real fade. An implementation has to apply such a call before it returns, or the second fade
    // starts from the old alpha.
    static inline std::function<void(engine::Graphic&, float, float, float, Action, Action, engine::Ease)>
        FadeImageAnim;
    // Takes the routine by value, so whoever sets this hook owns it and has to start it.
    static inline std::function<void(engine::Routine)> DoStartRoutine;
    // Calling an empty std::function throws std::bad_function_call, so test a hook before use
    // unless it is known to be set.
    static inline std::function<bool(NavigationType)> CheckScreenExist;
    static inline std::function<bool(NavigationType)> CheckPopupExist;
    static inline std::function<void(UIAnimation&)> AddNewScreen;
    static inline std::function<void(UIAnimation&)> AddNewPopup;
    static inline std::function<engine::RectTransform*()> GetUIParent;
    static inline glm::vec2 startAnchoredPosition2D{0.0f};
    // May stay unset: the counting effects then run silently.
    static inline std::function<void(std::string_view)> SoundPlay;

    // Settings, as a scene sets them.
    NavigationType navigation = NavigationType::None;
    bool dontPlayWithParent = false;
    bool hideAtStart = true;
    bool hideAtEnd = true;
    bool animationAtStart = false;
    // Holds a single handler: a second assignment replaces the first, whereas the AnimEvent fields
    // collect a list.
    OnStatusChangedDelegate OnStatusChanged;
    Type animationIn = Type::FadeIn;
    MovePosition startPos = MovePosition::ParentPosition;
    float timeAnimationIn = 0.25f;
    float timeDelayIn = 0.0f;
    AnimEvent m_StartEvent;
    AnimEvent m_ShowCompletedEvent;
    Type animationOut = Type::FadeOut;
    MovePosition endPos = MovePosition::ParentPosition;
    // By default leaving takes 0.7 of the time that arriving does: 0.175 against 0.25.
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0.0f;
    AnimEvent m_HideCompletedEvent;
    // Runs once, after the next hide completes.
    Action onHideCompleted;
    engine::RectTransform* rectTransform = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    UIAnimStatus Status() const { return status_; }
    void SetStatus(UIAnimStatus status);
    NavigationType Navigation() const { return navigation; }
    bool IsAnimation() const {
        return status_ == UIAnimStatus::IsAnimationShow || status_ == UIAnimStatus::IsAnimationHide;
    }
    engine::RectTransform* GetRectTransform();

    void Awake() override;
    void Start() override;

    void Show() { Show(false); }
    void Show(bool playback) { Show(nullptr, nullptr, playback); }
    // Forwards to the four-argument overload, so overriding that one catches the shorter forms
    // too, while overriding this one misses direct four-argument calls. An override of either
    // hides the remaining Show names in the subclass unless it adds a using declaration.
    virtual void Show(Action onStart, Action onCompleted, bool playback) {
        Show(std::move(onStart), std::move(onCompleted), nullptr, playback);
    }
    virtual void Show(Action onStart, Action onCompleted, Action onHide, bool playback);
    void Hide() { Hide(nullptr); }
    virtual void Hide(Action onCompleted);

    // Starts one animation now, whatever the status; false when nothing could be started.
    bool Play(Type type, bool playBack, Action onStart, Action onShown, Action onHidden);
    void ShowElements(Action actionOnCompleted);
    void HideElements(Action actionOnCompleted);
    // The anchored position a slide starts from or ends at.
    glm::vec2 GetPosition(MovePosition movePosition);

    // ---- helpers on the tween engine ----
    static void DoShakeScreen(engine::Transform& tran, float timeAnimation, float strength, float timeDelay,
                              Action onDone = nullptr);
    static void DoScale(engine::Transform* tran, float scaleTo, float timeAnimation, float delayTime,
                        bool autoRevese);
    static void DoMoveZ(engine::Transform* tran, float from, float to, float timeAnimation, float delayTime,
                        bool autoRevese, Action onDone = nullptr);
    static void DoRotateZ(engine::Transform* tran, float to, float timeAnimation, float delayTime,
                          Action onDone = nullptr);
    static void DoAlpha(engine::Graphic& img, float from, float to, float timeAnimation, float delayTime,
                        bool autoRevese, Action onDone = nullptr);
    static void DoNumber(engine::Text& text, int startValue, int endValue, std::string fomat,
                         Action onDone = nullptr);
    static void DoNumber(engine::Text& text, int startValue, int endValue, std::string fomat,
                         float timeAnimationScale, std::string soundCount, std::string soundCompleted,
                         Action onDone = nullptr);

private:
    // Static, with the panel handed over as a Ref by value: a coroutine keeps its parameters in
    // its own frame, whereas a member coroutine would hold a bare this across its waits.
    static engine::Routine ShowAsync(engine::Ref<UIAnimation> self, bool playback, Action onStart,
                                     Action onCompleted);
    static engine::Routine HideAsync(engine::Ref<UIAnimation> self, Action onCompleted);
    void Request(engine::Routine routine);
    void Cascade(bool show, Action actionOnCompleted);
    void SlideIn(glm::vec2 from, float time, float delay, Action onStart, Action onComplete,
                 engine::Ease ease);
    // Takes no start callback, in line with Hide, which accepts just a completion one.
    void SlideOut(glm::vec2 to, float time, float delay, Action onComplete, engine::Ease ease);
    void FaceIn(float time, float delay, float end, Action onStart, Action onComplete, engine::Ease ease);
    void FaceOut(float time, float delay, float end, Action onComplete, engine::Ease ease);
    Action StartedThen(Action onStart);
    Action ShownThen(Action onComplete);
    Action HiddenThen(Action onComplete);
    engine::CanvasGroup& FindOrAddCanvasGroup();
    // Animation hooks the host forgot to set: the panel lands on the end value at once.
    void Slide(glm::vec2 to, float time, float delay, Action onStart, Action onComplete, engine::Ease ease);
    void Fade(float time, float delay, float end, Action onStart, Action onComplete, engine::Ease ease);

    // A new panel counts as hidden before anything has run.
    UIAnimStatus status_ = UIAnimStatus::IsHide;
};

}  // namespace game
