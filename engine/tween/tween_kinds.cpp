/*
 * Pairs a begin function, which fixes the range in slot.from and slot.to, with an apply function,
 * which turns progress into a write on the target. Begin has to run first, as apply relies on what
 * it stored. The plain value, sourced value and fade kinds leave the apply entry null. The meaning
 * of slot.to and hooks.extra depends on the kind: slot.to may be an end value, Euler angles, a
 * point or a strength, and hooks.extra may hold an axis index, an alpha or an up vector.
 */
#include "engine/tween/tween_kinds.h"

#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/transform.h"
#include "engine/math/euler.h"
#include "engine/tween/tween_shapes.h"

namespace engine {

// The offset is added before the swap: from 5 with a relative to of 2 becomes 5 to 7, and with
// kFrom 7 to 5. A second call on the same range would add the offset or swap the ends again.
void ResolveRange(TweenSlot& slot) {
    if (slot.flags & tween_flags::kRelative) slot.to += slot.from;
    if (slot.flags & tween_flags::kFrom) std::swap(slot.from, slot.to);
}

namespace tween_kinds {

namespace {

// A template argument, so each channel gets its own begin and apply functions with the accessor
// chosen at compile time.
enum class Channel { Position, LocalPosition, LocalScale };

template <Channel C>
glm::vec3 Read(const Transform& transform) {
    if constexpr (C == Channel::Position) {
        return transform.position();
    } else if constexpr (C == Channel::LocalPosition) {
        return transform.localPosition();
    } else {
        return transform.localScale();
    }
}

template <Channel C>
void Write(Transform& transform, const glm::vec3& value) {
    if constexpr (C == Channel::Position) {
        transform.SetPosition(value);
    } else if constexpr (C == Channel::LocalPosition) {
        transform.SetLocalPosition(value);
    } else {
        transform.SetLocalScale(value);
    }
}

// The cast is unchecked: kinds that use it must be given a Transform as their target.
Transform& AsTransform(Object& target) {
    return static_cast<Transform&>(target);
}

// Rotations share the vec4 range fields, stored as x, y, z, w. ToQuat reorders them because the
// glm::quat constructor takes w first.
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToQuat(const glm::vec4& v) {
    return {v.w, v.x, v.y, v.z};
}

glm::quat ReadRotation(const Transform& transform, bool local) {
    return local ? transform.localRotation() : transform.rotation();
}

void WriteRotation(Transform& transform, bool local, const glm::quat& rotation) {
    if (local) {
        transform.SetLocalRotation(rotation);
    } else {
        transform.SetRotation(glm::normalize(rotation));
    }
}

// ---- values ----

void BeginValue(TweenSlot& slot, TweenHooks&, Object&) {
    // Nothing is read from the target here, so from must already be in the slot.
    ResolveRange(slot);
}

void BeginSourcedValue(TweenSlot& slot, TweenHooks& hooks, Object&) {
    slot.from = hooks.source();
    ResolveRange(slot);
}

void BeginFade(TweenSlot& slot, TweenHooks& hooks, Object&) {
    slot.from = hooks.source();
    const float alpha = hooks.extra.x;
    const bool relative = slot.flags & tween_flags::kRelative;
    // Only alpha moves: an absolute end copies the start's colour, and a relative one adds zero to
    // it. With a start alpha of 0.8, an absolute 0.2 ends at 0.2 and a relative -0.3 ends at 0.5.
    slot.to = relative ? glm::vec4(0.0f, 0.0f, 0.0f, alpha) : glm::vec4(glm::vec3(slot.from), alpha);
    ResolveRange(slot);
}

void BeginTextRoll(TweenSlot&, TweenHooks& hooks, Object&) {
    hooks.text->Begin();
}

void ApplyTextRoll(TweenSlot& slot, TweenHooks& hooks, Object&, float eased, float) {
    // The generation identifies this tween, so the base seed stays the same for the whole roll.
    hooks.text->Show(eased, MixBits(slot.generation));
}

// ---- positions and scale ----

template <Channel C>
void BeginVector(TweenSlot& slot, TweenHooks&, Object& target) {
    slot.from = glm::vec4(Read<C>(AsTransform(target)), 0.0f);
    ResolveRange(slot);
}

template <Channel C>
void ApplyVector(TweenSlot& slot, TweenHooks&, Object& target, float eased, float) {
    // eased is not clamped, so Back and Elastic can carry the value past either end.
    Write<C>(AsTransform(target), glm::vec3(slot.from + (slot.to - slot.from) * eased));
}

template <Channel C>
void BeginAxis(TweenSlot& slot, TweenHooks& hooks, Object& target) {
    // The range uses only x. The axis index travels as a float in extra.x and must be 0, 1 or 2.
    slot.from.x = Read<C>(AsTransform(target))[static_cast<int>(hooks.extra.x)];
    ResolveRange(slot);
}

template <Channel C>
void ApplyAxis(TweenSlot& slot, TweenHooks& hooks, Object& target, float eased, float) {
    Transform& transform = AsTransform(target);
    // Read again on each step so that only one component is replaced; tweens on the other axes can
    // run at the same time.
    glm::vec3 value = Read<C>(transform);
    value[static_cast<int>(hooks.extra.x)] = slot.from.x + (slot.to.x - slot.from.x) * eased;
    Write<C>(transform, value);
}

template <Channel C>
void ApplyJump(TweenSlot& slot, TweenHooks& hooks, Object& target, float eased, float linear) {
    glm::vec3 value(slot.from + (slot.to - slot.from) * eased);
    // The arc follows linear progress while the travel follows eased, so the ease does not change
    // the timing of the hops.
    value.y += hooks.extra.x * JumpArc(linear, static_cast<int>(hooks.extra.y));
    Write<C>(AsTransform(target), value);
}

// ---- rotations ----

template <bool Local>
void BeginRotate(TweenSlot& slot, TweenHooks&, Object& target) {
    const glm::quat current = ReadRotation(AsTransform(target), Local);
    // to comes in as Euler angles and is replaced by a quaternion below. A relative offset must
    // therefore be added while both are angles; ResolveRange would add quaternion components
    // instead.
    glm::vec3 end(slot.to);
    if (slot.flags & tween_flags::kRelative) end += EulerFromQuaternion(current);
    slot.from = FromQuat(current);
    slot.to = FromQuat(QuaternionFromEuler(end));
    if (slot.flags & tween_flags::kFrom) std::swap(slot.from, slot.to);
}

template <bool Local>
void ApplyRotate(TweenSlot& slot, TweenHooks&, Object& target, float eased, float) {
    // glm::slerp takes the shorter arc, so a turn of 270 degrees runs 90 degrees the other way.
    WriteRotation(AsTransform(target), Local, glm::slerp(ToQuat(slot.from), ToQuat(slot.to), eased));
}

template <bool Local>
void BeginRotateBeyond360(TweenSlot& slot, TweenHooks&, Object& target) {
    // The range stays in Euler angles: from 0 to 720 the halfway value is 360, whereas quaternions
    // would see no turn at all.
    slot.from = glm::vec4(EulerFromQuaternion(ReadRotation(AsTransform(target), Local)), 0.0f);
    ResolveRange(slot);
}

template <bool Local>
void ApplyRotateBeyond360(TweenSlot& slot, TweenHooks&, Object& target, float eased, float) {
    WriteRotation(AsTransform(target), Local,
                  QuaternionFromEuler(glm::vec3(slot.from + (slot.to - slot.from) * eased)));
}

void BeginLookAt(TweenSlot& slot, TweenHooks& hooks, Object& target) {
    const Transform& transform = AsTransform(target);
    const glm::quat current = transform.rotation();
    // to holds a world-space point until the end rotation replaces it below; extra holds the up
    // vector.
    const glm::vec3 direction = glm::vec3(slot.to) - transform.position();
    // Standing on the point there is nothing to face: keep the rotation.
    const glm::quat end = glm::length(direction) < 1e-6f
                              ? current
                              : glm::quatLookAtLH(glm::normalize(direction), glm::vec3(hooks.extra));
    slot.from = FromQuat(current);
    slot.to = FromQuat(end);
    if (slot.flags & tween_flags::kFrom) std::swap(slot.from, slot.to);
}

// ---- punches and shakes: from holds the resting value ----

template <Channel C>
void BeginRest(TweenSlot& slot, TweenHooks&, Object& target) {
    // ResolveRange is left out because to holds a strength per axis, not an end value; adding or
    // swapping would lose the resting value.
    slot.from = glm::vec4(Read<C>(AsTransform(target)), 0.0f);
}

template <Channel C>
void ApplyPunch(TweenSlot& slot, TweenHooks& hooks, Object& target, float eased, float linear) {
    const float wave = PunchWave(linear, eased, static_cast<int>(hooks.extra.x), hooks.extra.y);
    // Offsets the stored resting value, not the current one, so the steps do not add up.
    Write<C>(AsTransform(target), glm::vec3(slot.from) + glm::vec3(slot.to) * wave);
}

glm::vec3 ShakeFor(const TweenSlot& slot, const TweenHooks& hooks, float eased, float linear) {
    // extra.y acts as a switch: above 0 the strength fades with eased, leaving a quarter at 0.75;
    // otherwise it stays whole.
    const float fade = hooks.extra.y > 0.0f ? 1.0f - eased : 1.0f;
    // The seed depends only on the generation, so all steps of one tween sample the same shake.
    const glm::vec3 offset = ShakeOffset(linear, static_cast<int>(hooks.extra.x), MixBits(slot.generation));
    return glm::vec3(slot.to) * offset * fade;
}

template <Channel C>
void ApplyShake(TweenSlot& slot, TweenHooks& hooks, Object& target, float eased, float linear) {
    Write<C>(AsTransform(target), glm::vec3(slot.from) + ShakeFor(slot, hooks, eased, linear));
}

void BeginShakeRotation(TweenSlot& slot, TweenHooks&, Object& target) {
    slot.from = FromQuat(AsTransform(target).localRotation());
}

void ApplyShakeRotation(TweenSlot& slot, TweenHooks& hooks, Object& target, float eased, float linear) {
    const glm::vec3 degrees = ShakeFor(slot, hooks, eased, linear);
    // Multiplying on the right applies the shake about the target's own axes, before its resting
    // rotation.
    AsTransform(target).SetLocalRotation(ToQuat(slot.from) * QuaternionFromEuler(degrees));
}

}  // namespace

const TweenKind kValue{BeginValue, nullptr, true};
const TweenKind kSourcedValue{BeginSourcedValue, nullptr, true};
const TweenKind kFade{BeginFade, nullptr, true};
const TweenKind kTextRoll{BeginTextRoll, ApplyTextRoll, false};

const TweenKind kMove{BeginVector<Channel::Position>, ApplyVector<Channel::Position>, true};
const TweenKind kLocalMove{BeginVector<Channel::LocalPosition>, ApplyVector<Channel::LocalPosition>, true};
const TweenKind kScale{BeginVector<Channel::LocalScale>, ApplyVector<Channel::LocalScale>, true};
const TweenKind kMoveAxis{BeginAxis<Channel::Position>, ApplyAxis<Channel::Position>, true};
const TweenKind kLocalMoveAxis{BeginAxis<Channel::LocalPosition>, ApplyAxis<Channel::LocalPosition>, true};
const TweenKind kJump{BeginVector<Channel::Position>, ApplyJump<Channel::Position>, true};
const TweenKind kLocalJump{BeginVector<Channel::LocalPosition>, ApplyJump<Channel::LocalPosition>, true};

const TweenKind kRotate{BeginRotate<false>, ApplyRotate<false>, false};
const TweenKind kLocalRotate{BeginRotate<true>, ApplyRotate<true>, false};
const TweenKind kRotateBeyond360{BeginRotateBeyond360<false>, ApplyRotateBeyond360<false>, true};
const TweenKind kLocalRotateBeyond360{BeginRotateBeyond360<true>, ApplyRotateBeyond360<true>, true};
// BeginLookAt leaves two world rotations in the slot, just as BeginRotate<false> does, so the same
// apply function serves both.
const TweenKind kLookAt{BeginLookAt, ApplyRotate<false>, false};

// Punches and shakes work on local values, so a moving parent still carries the target along.
const TweenKind kPunchPosition{BeginRest<Channel::LocalPosition>, ApplyPunch<Channel::LocalPosition>, false};
const TweenKind kPunchScale{BeginRest<Channel::LocalScale>, ApplyPunch<Channel::LocalScale>, false};
const TweenKind kShakePosition{BeginRest<Channel::LocalPosition>, ApplyShake<Channel::LocalPosition>, false};
const TweenKind kShakeRotation{BeginShakeRotation, ApplyShakeRotation, false};
const TweenKind kShakeScale{BeginRest<Channel::LocalScale>, ApplyShake<Channel::LocalScale>, false};

}  // namespace tween_kinds

}  // namespace engine
