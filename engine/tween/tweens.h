#pragma once

#include <cmath>
#include <concepts>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/tween/tween.h"

namespace engine {

class Object;
class Transform;

template <class V>
concept TweenValue = std::same_as<V, float> || std::same_as<V, glm::vec2> || std::same_as<V, glm::vec3> ||
    std::same_as<V, glm::vec4>;

// Where game code starts tweens. Every tween is bound to a target object and ends silently once that
// object is destroyed. Without a running TweenSystem each call logs an error and returns a handle that
// names nothing. Durations and delays are in seconds; a duration of 0 (or less) lands on the end value
// on the tween's first step.
class Tweens {
public:
    // ---- transforms ----
    static Tween Move(Transform& transform, const glm::vec3& to, float duration);
    static Tween MoveX(Transform& transform, float to, float duration);
    static Tween MoveY(Transform& transform, float to, float duration);
    static Tween MoveZ(Transform& transform, float to, float duration);
    static Tween LocalMove(Transform& transform, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform& transform, float to, float duration);
    static Tween LocalMoveY(Transform& transform, float to, float duration);
    static Tween LocalMoveZ(Transform& transform, float to, float duration);
    // Travels to `to` in `jumps` hops of the given height; lands exactly on `to`.
    static Tween Jump(Transform& transform, const glm::vec3& to, float height, int jumps, float duration);
    static Tween LocalJump(Transform& transform, const glm::vec3& to, float height, int jumps,
                           float duration);
    // Euler angles in degrees (z, then x, then y, as Transform applies them).
    static Tween Rotate(Transform& transform, const glm::vec3& to, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, const glm::vec3& to, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Turns so that forward (+z) faces the world point.
    static Tween LookAt(Transform& transform, const glm::vec3& point, float duration,
                        const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
    static Tween Scale(Transform& transform, float to, float duration);
    static Tween Scale(Transform& transform, const glm::vec3& to, float duration);

    // ---- interface juice: each comes back to where it started ----
    // Swings out by `punch` and back, `vibrato` times; elasticity (0..1) is how far it swings past the start.
    static Tween PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Jitters up to `strength` per axis (degrees for rotation), `vibrato` shakes a second.
    static Tween ShakePosition(Transform& transform, float duration, const glm::vec3& strength,
                               int vibrato = 10, bool fadeOut = true);
    static Tween ShakeRotation(Transform& transform, float duration, const glm::vec3& strength,
                               int vibrato = 10, bool fadeOut = true);
    static Tween ShakeScale(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                            bool fadeOut = true);

    // ---- free values ----
    // onUpdate(float) gets every step's value. Small callables (a lambda holding a pointer or two)
    // are stored without allocating.
    template <class OnUpdate>
    requires std::invocable<OnUpdate&, float>
    static Tween Float(Object& target, float from, float to, float duration, OnUpdate onUpdate);
    // onUpdate(int) gets the value rounded to the nearest integer.
    template <class OnUpdate>
    requires std::invocable<OnUpdate&, int>
    static Tween Int(Object& target, int from, int to, float duration, OnUpdate onUpdate);

    // ---- values reached through a getter and a setter (material colours, fill amounts, alphas) ----
    // The getter is read once, when the tween starts; the setter gets every step's value. The target is
    // the object that owns the value: its liveness guards every call.
    template <TweenValue V, class Getter, class Setter>
    requires std::invocable<Getter&> && std::invocable<Setter&, V>
    static Tween To(Object& target, Getter getter, Setter setter, const V& to, float duration);
    // An RGBA colour (0..1).
    template <class Getter, class Setter>
    static Tween Color(Object& target, Getter getter, Setter setter, const glm::vec4& to, float duration) {
        return To<glm::vec4>(target, std::move(getter), std::move(setter), to, duration);
    }
    // Only the alpha of an RGBA colour.
    template <class Getter, class Setter>
    requires std::invocable<Getter&> && std::invocable<Setter&, glm::vec4>
    static Tween Fade(Object& target, Getter getter, Setter setter, float alpha, float duration);

    // Rolls the text over to `to` (see TextRoller): tags stay whole, and it ends exactly on `to`.
    static Tween TextRoll(Object& target, std::function<std::string()> getter,
                          std::function<void(const std::string&)> setter, std::string to, float duration,
                          bool scramble = false);

    // Ends every tween on target (complete: each lands on its end value first); returns how many.
    static int KillAll(const Object& target, bool complete = false);

private:
    using Sink = std::function<void(const glm::vec4&)>;
    using Source = std::function<glm::vec4()>;

    static Tween Value(const char* what, Object& target, const glm::vec4& from, const glm::vec4& to,
                       float duration, Sink sink, Source source);
    static Tween Alpha(const char* what, Object& target, float alpha, float duration, Sink sink,
                       Source source);
    static void ReportEmpty(const char* what);

    template <class F>
    static bool IsEmpty(const F& callable) {
        if constexpr (std::is_constructible_v<bool, const F&>) {
            return !static_cast<bool>(callable);
        } else {
            return false;
        }
    }

    template <TweenValue V>
    static glm::vec4 Widen(const V& value) {
        if constexpr (std::same_as<V, float>) {
            return glm::vec4(value, 0.0f, 0.0f, 0.0f);
        } else if constexpr (std::same_as<V, glm::vec2>) {
            return glm::vec4(value, 0.0f, 0.0f);
        } else if constexpr (std::same_as<V, glm::vec3>) {
            return glm::vec4(value, 0.0f);
        } else {
            return value;
        }
    }

    template <TweenValue V>
    static V Narrow(const glm::vec4& value) {
        if constexpr (std::same_as<V, float>) {
            return value.x;
        } else {
            return V(value);
        }
    }
};

template <class OnUpdate>
requires std::invocable<OnUpdate&, float> Tween Tweens::Float(Object& target, float from, float to,
                                                              float duration, OnUpdate onUpdate) {
    if (IsEmpty(onUpdate)) {
        ReportEmpty("Tweens::Float");
        return {};
    }
    return Value("Tweens::Float", target, Widen(from), Widen(to), duration,
                 [onUpdate = std::move(onUpdate)](const glm::vec4& value) mutable { onUpdate(value.x); }, {});
}

template <class OnUpdate>
requires std::invocable<OnUpdate&, int> Tween Tweens::Int(Object& target, int from, int to, float duration,
                                                          OnUpdate onUpdate) {
    if (IsEmpty(onUpdate)) {
        ReportEmpty("Tweens::Int");
        return {};
    }
    return Value("Tweens::Int", target, Widen(static_cast<float>(from)), Widen(static_cast<float>(to)),
                 duration,
                 [onUpdate = std::move(onUpdate)](const glm::vec4& value) mutable {
                     onUpdate(static_cast<int>(std::lround(value.x)));
                 },
                 {});
}

template <TweenValue V, class Getter, class Setter>
requires std::invocable<Getter&> && std::invocable<Setter&, V> Tween Tweens::To(Object& target, Getter getter,
                                                                                Setter setter, const V& to,
                                                                                float duration) {
    if (IsEmpty(getter) || IsEmpty(setter)) {
        ReportEmpty("Tweens::To");
        return {};
    }
    return Value(
        "Tweens::To", target, glm::vec4(0.0f), Widen(to), duration,
        [setter = std::move(setter)](const glm::vec4& value) mutable { setter(Narrow<V>(value)); },
        [getter = std::move(getter)]() mutable { return Widen(static_cast<V>(getter())); });
}

template <class Getter, class Setter>
requires std::invocable<Getter&> && std::invocable<Setter&, glm::vec4> Tween
Tweens::Fade(Object& target, Getter getter, Setter setter, float alpha, float duration) {
    if (IsEmpty(getter) || IsEmpty(setter)) {
        ReportEmpty("Tweens::Fade");
        return {};
    }
    return Alpha(
        "Tweens::Fade", target, alpha, duration,
        [setter = std::move(setter)](const glm::vec4& value) mutable { setter(value); },
        [getter = std::move(getter)]() mutable { return static_cast<glm::vec4>(getter()); });
}

}  // namespace engine
