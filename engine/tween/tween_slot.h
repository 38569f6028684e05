#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/ease_curve.h"
#include "engine/tween/text_roller.h"
#include "engine/tween/tween.h"

// The records of the tween pool, shared by the system and the kinds of tween. Game code uses Tweens
// and Tween instead.
namespace engine {

struct TweenSlot;
struct TweenHooks;

// What one kind of tween (a move, a jump, a colour through a setter, ...) does with its target.
struct TweenKind {
    // Once, when the delay is over: read the start value from the target.
    void (*begin)(TweenSlot& slot, TweenHooks& hooks, Object& target);
    // Every step: write the value for this progress. eased has gone through the ease; linear has not
    // (jump arcs and punch waves keep their rhythm whatever the ease). Kinds without one write the range
    // from..to through the slot's sink, which the system does inline as it is by far the most common.
    void (*apply)(TweenSlot& slot, TweenHooks& hooks, Object& target, float eased, float linear);
    // from and to are a plain range of values, which incremental loops move on by their difference.
    bool shiftsOnIncrement;
};

enum class TweenState : uint8_t { Free, Waiting, Running, Dead };

namespace tween_flags {
enum : uint8_t {
    kPaused = 1,
    kRealTime = 2,
    kRelative = 4,
    kFrom = 8,
    kCustomEase = 16,
    kHasOnUpdate = 32,
    kHooked = 64,  // something is stored in the slot's hooks
};
}  // namespace tween_flags

// What every step reads: two cache lines, kept apart from the rarely used hooks.
struct alignas(64) TweenSlot {
    const TweenKind* kind = nullptr;
    RefBase target;
    float duration = 0.0f;
    float elapsed = 0.0f;  // into the current loop
    float delay = 0.0f;    // still to wait
    int32_t loops = 1;     // negative: endless
    int32_t completedLoops = 0;
    uint32_t generation = 0;  // also seeds shakes and scrambled text
    uint32_t index = 0;       // of this slot in the pool
    TweenState state = TweenState::Free;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    uint8_t flags = 0;
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    // Where value tweens write (a setter, a float callback); empty for the built-in transform tweens.
    std::function<void(const glm::vec4&)> sink;
};
static_assert(sizeof(TweenSlot) == 128);

// Empty unless the tween's kind or its user stored something here (the kHooked flag says so).
struct TweenHooks {
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::function<glm::vec4()> source;  // reads a value tween's start value through a getter
    EaseCurve curve;
    std::unique_ptr<TextRoller> text;
    glm::vec4 extra{0.0f};  // the kind's own settings: jump height and count, punch vibrato, ...
};

// A text roll's callbacks and end text, handed to a recycled TextRoller when the tween is made.
struct TextRollSetup {
    std::function<std::string()> getter;
    std::function<void(const std::string&)> setter;
    std::string to;
    bool scramble = false;
};

// Everything a new tween is made of.
struct TweenSetup {
    const TweenKind* kind = nullptr;
    Object* target = nullptr;
    float duration = 0.0f;
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    glm::vec4 extra{0.0f};
    std::function<void(const glm::vec4&)> sink;
    std::function<glm::vec4()> source;
    std::optional<TextRollSetup> text;
};

// For kinds whose start value is now in from and whose given end value is in to: applies Relative
// (the end is an offset from the start) and From (the two swap).
void ResolveRange(TweenSlot& slot);

}  // namespace engine
