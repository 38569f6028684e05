/*
 * Turns each kind of tween request into a TweenSetup and hands it to the running TweenSystem,
 * which owns the tween from then on. Transform tweens go through StartOn, which packs the end
 * value into to and the kind's own settings into extra; text and value tweens fill the setup
 * themselves because they carry callbacks. All of them end in Start, so without a running system
 * they log an error and return an empty handle.
 */
#include "engine/tween/tweens.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/tween/tween_kinds.h"
#include "engine/tween/tween_system.h"

namespace engine {

namespace {

// Create only queues the tween: the target is first read and written in a later step or when the
// tween is completed by hand. what names the public call in the error log.
Tween Start(const char* what, TweenSetup setup) {
    TweenSystem* system = TweenSystem::Current();
    if (system == nullptr) {
        spdlog::error("{}: no TweenSystem is running, so no tween was made", what);
        return {};
    }
    return system->Create(std::move(setup));
}

// from stays zero here, since the kind's begin reads the start value from the transform once the
// delay is over. The setup keeps the address of kind, so it must outlive the tween; the kinds
// passed here are globals.
Tween StartOn(const char* what, const TweenKind& kind, Transform& transform, float duration,
              const glm::vec3& to = glm::vec3(0.0f), const glm::vec4& extra = glm::vec4(0.0f)) {
    TweenSetup setup;
    setup.kind = &kind;
    setup.target = &transform;
    setup.duration = duration;
    setup.to = glm::vec4(to, 0.0f);
    setup.extra = extra;
    return Start(what, std::move(setup));
}

// The end value sits in to.x whichever axis is moved. Axis 0 makes extra all zero, so Create skips
// the hooks; the axis still reads as 0 because Release leaves a freed slot's extra zeroed.
Tween StartAxis(const char* what, const TweenKind& kind, Transform& transform, int axis, float to,
                float duration) {
    return StartOn(what, kind, transform, duration, glm::vec3(to, 0.0f, 0.0f),
                   glm::vec4(static_cast<float>(axis), 0.0f, 0.0f, 0.0f));
}

// vibrato is a rate per second: 10 over 0.5 seconds gives 5 segments. At least 2 are needed,
// because ShakePoint is zero at the first and last index, so a single segment would not move at
// all; 10 over 0.1 seconds rounds to 1 and is raised to 2.
glm::vec4 ShakeSettings(float duration, int vibrato, bool fadeOut) {
    const float segments = std::max(2.0f, std::round(static_cast<float>(std::max(vibrato, 1)) * duration));
    return {segments, fadeOut ? 1.0f : 0.0f, 0.0f, 0.0f};
}

}  // namespace

using namespace tween_kinds;

Tween Tweens::Move(Transform& transform, const glm::vec3& to, float duration) {
    return StartOn("Tweens::Move", kMove, transform, duration, to);
}
Tween Tweens::MoveX(Transform& transform, float to, float duration) {
    return StartAxis("Tweens::MoveX", kMoveAxis, transform, 0, to, duration);
}
Tween Tweens::MoveY(Transform& transform, float to, float duration) {
    return StartAxis("Tweens::MoveY", kMoveAxis, transform, 1, to, duration);
}
Tween Tweens::MoveZ(Transform& transform, float to, float duration) {
    return StartAxis("Tweens::MoveZ", kMoveAxis, transform, 2, to, duration);
}
Tween Tweens::LocalMove(Transform& transform, const glm::vec3& to, float duration) {
    return StartOn("Tweens::LocalMove", kLocalMove, transform, duration, to);
}
Tween Tweens::LocalMoveX(Transform& transform, float to, float duration) {
    return StartAxis("Tweens::LocalMoveX", kLocalMoveAxis, transform, 0, to, duration);
}
Tween Tweens::LocalMoveY(Transform& transform, float to, float duration) {
    return StartAxis("Tweens::LocalMoveY", kLocalMoveAxis, transform, 1, to, duration);
}
Tween Tweens::LocalMoveZ(Transform& transform, float to, float duration) {
    return StartAxis("Tweens::LocalMoveZ", kLocalMoveAxis, transform, 2, to, duration);
}

// The hop count travels as a float in extra.y, raised to at least 1 so that zero or negative input
// still makes one hop.
Tween Tweens::Jump(Transform& transform, const glm::vec3& to, float height, int jumps, float duration) {
    return StartOn("Tweens::Jump", kJump, transform, duration, to,
                   glm::vec4(height, static_cast<float>(std::max(jumps, 1)), 0.0f, 0.0f));
}
Tween Tweens::LocalJump(Transform& transform, const glm::vec3& to, float height, int jumps, float duration) {
    return StartOn("Tweens::LocalJump", kLocalJump, transform, duration, to,
                   glm::vec4(height, static_cast<float>(std::max(jumps, 1)), 0.0f, 0.0f));
}

// Fast selects the plain kind; any other mode selects the one that can turn beyond 360 degrees.
Tween Tweens::Rotate(Transform& transform, const glm::vec3& to, float duration, RotateMode mode) {
    return StartOn("Tweens::Rotate", mode == RotateMode::Fast ? kRotate : kRotateBeyond360, transform,
                   duration, to);
}
Tween Tweens::LocalRotate(Transform& transform, const glm::vec3& to, float duration, RotateMode mode) {
    return StartOn("Tweens::LocalRotate", mode == RotateMode::Fast ? kLocalRotate : kLocalRotateBeyond360,
                   transform, duration, to);
}
// The point goes into to and the up direction into extra, as both are fixed when the tween is
// made.
Tween Tweens::LookAt(Transform& transform, const glm::vec3& point, float duration, const glm::vec3& up) {
    return StartOn("Tweens::LookAt", kLookAt, transform, duration, point, glm::vec4(up, 0.0f));
}

Tween Tweens::Scale(Transform& transform, float to, float duration) {
    return StartOn("Tweens::Scale", kScale, transform, duration, glm::vec3(to));
}
Tween Tweens::Scale(Transform& transform, const glm::vec3& to, float duration) {
    return StartOn("Tweens::Scale", kScale, transform, duration, to);
}

// Here vibrato counts swings over the whole tween, not per second, and PunchWave treats values
// below 1 as 1. Elasticity is clamped so a backward swing never outgrows a forward one: at 0.5, a
// swing of -0.8 becomes -0.4.
Tween Tweens::PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                            float elasticity) {
    return StartOn("Tweens::PunchPosition", kPunchPosition, transform, duration, punch,
                   glm::vec4(static_cast<float>(vibrato), std::clamp(elasticity, 0.0f, 1.0f), 0.0f, 0.0f));
}
Tween Tweens::PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
    return StartOn("Tweens::PunchScale", kPunchScale, transform, duration, punch,
                   glm::vec4(static_cast<float>(vibrato), std::clamp(elasticity, 0.0f, 1.0f), 0.0f, 0.0f));
}

// strength takes the place of an end value in to, so each axis can shake by a different amount.
Tween Tweens::ShakePosition(Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                            bool fadeOut) {
    return StartOn("Tweens::ShakePosition", kShakePosition, transform, duration, strength,
                   ShakeSettings(duration, vibrato, fadeOut));
}
Tween Tweens::ShakeRotation(Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                            bool fadeOut) {
    return StartOn("Tweens::ShakeRotation", kShakeRotation, transform, duration, strength,
                   ShakeSettings(duration, vibrato, fadeOut));
}
Tween Tweens::ShakeScale(Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                         bool fadeOut) {
    return StartOn("Tweens::ShakeScale", kShakeScale, transform, duration, strength,
                   ShakeSettings(duration, vibrato, fadeOut));
}

Tween Tweens::TextRoll(Object& target, std::function<std::string()> getter,
                       std::function<void(const std::string&)> setter, std::string to, float duration,
                       bool scramble) {
    // Checked before the callbacks are moved into the setup; both are needed, to read the starting
    // text and to write each step.
    if (!getter || !setter) {
        ReportEmpty("Tweens::TextRoll");
        return {};
    }
    TweenSetup setup;
    setup.kind = &kTextRoll;
    setup.target = &target;
    setup.duration = duration;
    // Having text set makes Create mark the slot as hooked and fetch a TextRoller, which receives
    // the end text; from and to stay zero.
    setup.text = TextRollSetup{std::move(getter), std::move(setter), std::move(to), scramble};
    return Start("Tweens::TextRoll", std::move(setup));
}

// With complete, tweens jump to their end and fire onComplete before onKill; without it only
// onKill fires. Tweens that those callbacks start on the target survive and are not counted.
int Tweens::KillAll(const Object& target, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    if (system == nullptr) {
        spdlog::error("Tweens::KillAll: no TweenSystem is running");
        return 0;
    }
    return system->KillAll(target, complete);
}

// sink must not be empty, because the system calls it without a test on each shown step.
Tween Tweens::Value(const char* what, Object& target, const glm::vec4& from, const glm::vec4& to,
                    float duration, Sink sink, Source source) {
    TweenSetup setup;
    // Tests source before it is moved from below. When one is given, the start value is read
    // through it as the tween begins, in place of from.
    setup.kind = source ? &kSourcedValue : &kValue;
    setup.target = &target;
    setup.duration = duration;
    setup.from = from;
    setup.to = to;
    setup.sink = std::move(sink);
    setup.source = std::move(source);
    return Start(what, std::move(setup));
}

// Needs both callbacks: the current colour is read through source at the start, so only the end
// alpha is known now and it waits in extra.x.
Tween Tweens::Alpha(const char* what, Object& target, float alpha, float duration, Sink sink, Source source) {
    TweenSetup setup;
    setup.kind = &kFade;
    setup.target = &target;
    setup.duration = duration;
    setup.extra = glm::vec4(alpha, 0.0f, 0.0f, 0.0f);
    setup.sink = std::move(sink);
    setup.source = std::move(source);
    return Start(what, std::move(setup));
}

// Only logs; the caller must still return an empty handle itself, as TextRoll does.
void Tweens::ReportEmpty(const char* what) {
    spdlog::error("{}: an empty callback was given, so no tween was made", what);
}

}  // namespace engine
