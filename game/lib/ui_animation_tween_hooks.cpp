/*
 * Fills four of UIAnimation's static hooks: three turn a slide or fade request into a tween, and
 * the fourth starts routines on a host component. Each tween hook builds a tween from a getter, a
 * setter, an end value and a time, then Finish adds ease, delay and callbacks. Calling the
 * function again replaces the hooks for all panels.
 */
#include "game/lib/ui_animation_tween_hooks.h"

#include "engine/core/component.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/lib/ui_animation.h"

namespace game {

namespace {

using Action = UIAnimation::Action;

// Empty callbacks are skipped, so hook callers may pass nullptr, as the image helpers do for
// onStart.
void Finish(engine::Tween tween, float delay, Action onStart, Action onComplete, engine::Ease ease) {
    tween.SetEase(ease).SetDelay(delay);
    if (onStart) tween.OnStart(std::move(onStart));
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

}  // namespace

void UseTweenHooksForUIAnimation(engine::Component& routineHost) {
    UIAnimation::SlideAnim = [](engine::RectTransform& rect, glm::vec2 to, float time, float delay,
                                Action onStart, Action onComplete, engine::Ease ease) {
        // No start value is passed: the getter supplies it, so a caller that wants another start
        // moves the rect beforehand. The lambdas hold the rect by reference and need it alive
        // while the tween runs.
        Finish(engine::Tweens::To<glm::vec2>(
                   rect, [&rect] { return rect.anchoredPosition(); },
                   [&rect](glm::vec2 at) { rect.SetAnchoredPosition(at); }, to, time),
               delay, std::move(onStart), std::move(onComplete), ease);
    };
    UIAnimation::FadeCanvasAnim = [](engine::CanvasGroup& group, float time, float delay, float end,
                                     Action onStart, Action onComplete, engine::Ease ease) {
        Finish(engine::Tweens::To<float>(
                   group, [&group] { return group.alpha(); },
                   [&group](float alpha) { group.SetAlpha(alpha); }, end, time),
               delay, std::move(onStart), std::move(onComplete), ease);
    };
    UIAnimation::FadeImageAnim = [](engine::Graphic& image, float time, float delay, float end,
                                    Action onStart, Action onComplete, engine::Ease ease) {
        // Both have to be zero: a fade of no length but with a delay still goes through a tween,
        // so that it waits.
        if (time <= 0.0f && delay <= 0.0f) {
            // At once, so that a fade queued right after starts from this alpha.
            glm::vec4 color = image.color();
            color.a = end;
            image.SetColor(color);
            // Both callbacks run before the hook returns, in the order a tween would call them.
            if (onStart) onStart();
            if (onComplete) onComplete();
            return;
        }
        Finish(engine::Tweens::Fade(
                   image, [&image] { return image.color(); },
                   [&image](const glm::vec4& color) { image.SetColor(color); }, end, time),
               delay, std::move(onStart), std::move(onComplete), ease);
    };
    UIAnimation::DoStartRoutine =
        [host = engine::Ref<engine::Component>(&routineHost)](engine::Routine routine) {
            // The hook is static and can outlive the host, hence the Ref tested at each call. Once
            // the host is gone, the routine is dropped unstarted and its callbacks do not run.
            if (host) host->StartCoroutine(std::move(routine));
        };
}

}  // namespace game
