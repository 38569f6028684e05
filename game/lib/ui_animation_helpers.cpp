// The one-shot effects of UIAnimation: shakes, pops, flips, fades and counting numbers on the tween engine.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/lib/ui_animation.h"

namespace game {

namespace {

// Puts the number in place of each "{0}". With 7, "{0}/{0}" becomes "7/{0}" and then "7/7". A
// format without that exact mark comes back unchanged and shows no number.
std::string FormatNumber(const std::string& format, int value) {
    const std::string number = std::to_string(value);
    std::string text = format;
    // The search resumes behind the digits just inserted, so the text already handled is not
    // scanned again.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size())) {
        text.replace(at, 3, number);
    }
    return text;
}

// An empty name means no sound, which is how a caller of DoNumber mutes the count or its end.
void PlaySound(const std::string& name) {
    if (!name.empty() && UIAnimation::SoundPlay) UIAnimation::SoundPlay(name);
}

// Without the host's fade hook the image takes the end alpha at once.
void FadeImage(engine::Graphic& img, float time, float delay, float end, UIAnimation::Action onComplete,
               engine::Ease ease) {
    if (UIAnimation::FadeImageAnim) {
        UIAnimation::FadeImageAnim(img, time, delay, end, nullptr, std::move(onComplete), ease);
        return;
    }
    spdlog::error("[UIAnimation] the interface host has not set the FadeImageAnim hook");
    // The whole colour is read and written back so that red, green and blue survive the change of
    // alpha.
    glm::vec4 color = img.color();
    color.a = end;
    img.SetColor(color);
    // Runs before FadeImage returns, so chained fades still reach their last callback, all within
    // the first call.
    if (onComplete) onComplete();
}

// The transform helpers start over: whatever the target was doing stops where it is.
bool StopTweens(engine::Transform* tran, const char* helper) {
    // Callers return at once on false, so with a null target their onDone does not run.
    if (tran == nullptr) {
        spdlog::error("[UIAnimation] {}:  NULL", helper);
        return false;
    }
    // Applies to the whole transform, not to one kind of motion: DoRotateZ called during a DoMoveZ
    // ends the move. Effects from these helpers therefore cannot be layered on one transform.
    engine::Tweens::KillAll(*tran, false);
    return true;
}

}  // namespace

// Unlike the other transform helpers this does not stop running tweens first. The one strength is
// spread over all three axes.
void UIAnimation::DoShakeScreen(engine::Transform& tran, float timeAnimation, float strength, float timeDelay,
                                Action onDone) {
    engine::Tween shake =
        engine::Tweens::ShakePosition(tran, timeAnimation, glm::vec3(strength), 10, true).SetDelay(timeDelay);
    if (onDone) shake.OnComplete(std::move(onDone));
}

void UIAnimation::DoScale(engine::Transform* tran, float scaleTo, float timeAnimation, float delayTime,
                          bool autoRevese) {
    if (!StopTweens(tran, "DoScale")) return;
    engine::Tween grow =
        engine::Tweens::Scale(*tran, scaleTo, 0.35f * timeAnimation).SetEase(engine::Ease::InCubic);
    if (!autoRevese) return;
    // The way up takes 0.35 of the time and the way back 0.65, so a timeAnimation of 0.4 gives
    // 0.14 and 0.26. The return ends at scale 1, whatever the scale was before the call.
    grow.SetDelay(delayTime).OnComplete([tran, timeAnimation] {
        engine::Tweens::Scale(*tran, 1.0f, 0.65f * timeAnimation).SetEase(engine::Ease::OutCubic);
    });
}

void UIAnimation::DoMoveZ(engine::Transform* tran, float from, float to, float timeAnimation, float delayTime,
                          bool autoRevese, Action onDone) {
    if (!StopTweens(tran, "DoScale")) return;
    // Wraps onDone so that it can be handed to OnComplete without testing for an empty callback in
    // both branches.
    auto done = [onDone = std::move(onDone)] {
        if (onDone) onDone();
    };
    if (!autoRevese) {
        engine::Tweens::LocalMoveZ(*tran, to, timeAnimation)
            .SetEase(engine::Ease::OutCubic)
            .SetDelay(delayTime)
            .OnComplete(std::move(done));
        return;
    }
    // The first leg takes 0.7 of the time and the return to `from` the other 0.3. The delay comes
    // before the first leg alone, and onDone waits for the second.
    engine::Tweens::LocalMoveZ(*tran, to, 0.7f * timeAnimation)
        .SetEase(engine::Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete([tran, from, timeAnimation, done = std::move(done)] {
            // `done` is copied here, since captures are const inside a lambda that is not mutable.
            engine::Tweens::LocalMoveZ(*tran, from, 0.3f * timeAnimation)
                .SetEase(engine::Ease::OutCubic)
                .OnComplete(done);
        });
}

void UIAnimation::DoRotateZ(engine::Transform* tran, float to, float timeAnimation, float delayTime,
                            Action onDone) {
    if (!StopTweens(tran, "DoRotateZ")) return;
    // The turn lasts 0.7 of timeAnimation, counted after the delay: with 1 and a delay of 0.5, it
    // ends at 1.2.
    engine::Tween turn = engine::Tweens::LocalRotate(*tran, glm::vec3(0.0f, 0.0f, to), 0.7f * timeAnimation)
                             .SetEase(engine::Ease::InOutCubic)
                             .SetDelay(delayTime);
    if (onDone) turn.OnComplete(std::move(onDone));
}

void UIAnimation::DoAlpha(engine::Graphic& img, float from, float to, float timeAnimation, float delayTime,
                          bool autoRevese, Action onDone) {
    // Zero time and zero delay make the tween hook set `from` immediately, so the next fade begins
    // there.
    FadeImage(img, 0.0f, 0.0f, from, nullptr, engine::Ease::Linear);
    if (!autoRevese) {
        FadeImage(img, timeAnimation, 0.0f, to, std::move(onDone), engine::Ease::OutCubic);
        return;
    }
    // With timeAnimation 1 and delayTime 0.2, the image reaches `to` at 0.9 and is back at `from`
    // at 1.2, when onDone runs. The callback holds img by reference, so the image must still exist
    // when the first leg ends.
    FadeImage(
        img, 0.7f * timeAnimation, delayTime, to,
        [&img, from, timeAnimation, onDone = std::move(onDone)] {
            FadeImage(img, 0.3f * timeAnimation, 0.0f, from, onDone, engine::Ease::OutCubic);
        },
        engine::Ease::Linear);
}

void UIAnimation::DoNumber(engine::Text& text, int startValue, int endValue, std::string fomat,
                           Action onDone) {
    // Each unit of the end value adds 0.01 to the duration until the limits apply: 100 counts for
    // 1, 20 would give 0.2 and is raised to 0.25, 500 would give 5 and is cut to 1.5.
    DoNumber(text, startValue, endValue, std::move(fomat), 0.01f, "sfx_score_loop", "sfx_score_stop",
             std::move(onDone));
}

void UIAnimation::DoNumber(engine::Text& text, int startValue, int endValue, std::string fomat,
                           float timeAnimationScale, std::string soundCount, std::string soundCompleted,
                           Action onDone) {
    // Ends a count still running on this text, which would otherwise go on writing its own numbers
    // over the new ones.
    engine::Tweens::KillAll(text, false);
    text.SetText(std::to_string(startValue));
    // The end value, not the distance, sets how long it counts.
    const float duration = std::clamp(static_cast<float>(endValue) * timeAnimationScale, 0.25f, 1.5f);
    // An end value of zero or below gets the shortest duration, so counting down from 1000 to 0
    // takes 0.25.
    engine::Tweens::Float(text, static_cast<float>(startValue), static_cast<float>(endValue), duration,
                          [&text, fomat, soundCount, last = startValue](float value) mutable {
                              // Rounds down, so on the way up 2.9 still shows 2 and a number
                              // appears once it is fully reached.
                              const int shown = static_cast<int>(std::floor(value));
                              // Steps that land on the number already shown do nothing, so the
                              // sound plays once per change rather than once per step. `last`
                              // lives in the mutable lambda between steps.
                              if (shown == last) return;
                              last = shown;
                              PlaySound(soundCount);
                              text.SetText(FormatNumber(fomat, shown));
                          })
        .OnComplete(
            [&text, endValue, fomat, soundCompleted = std::move(soundCompleted), onDone = std::move(onDone)] {
                PlaySound(soundCompleted);
                // Written from the int, so the final text is exact even for large values: a float
                // holds every whole number just up to 16,777,216. It also applies the format when
                // start and end are equal and no step wrote anything.
                text.SetText(FormatNumber(fomat, endValue));
                if (onDone) onDone();
            });
}

}  // namespace game
