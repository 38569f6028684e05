#pragma once

#include "engine/tween/tween_slot.h"

// The built-in kinds of tween. Transform kinds read and write the target Transform; value kinds go
// through the slot's sink (and the hooks' source for the start value). The settings named "extra" are
// in the hooks.
namespace engine::tween_kinds {

// A range from..to written to the sink.
extern const TweenKind kValue;
// The same with from read through the source.
extern const TweenKind kSourcedValue;
// A colour whose alpha runs to extra.x; the colour is read through the source.
extern const TweenKind kFade;
extern const TweenKind kTextRoll;

extern const TweenKind kMove;
extern const TweenKind kLocalMove;
extern const TweenKind kScale;
// One axis (extra.x: 0, 1 or 2) of the position.
extern const TweenKind kMoveAxis;
extern const TweenKind kLocalMoveAxis;
// extra.x: height, extra.y: number of hops.
extern const TweenKind kJump;
extern const TweenKind kLocalJump;

// to.xyz holds the end Euler angles in degrees.
extern const TweenKind kRotate;
extern const TweenKind kLocalRotate;
extern const TweenKind kRotateBeyond360;
extern const TweenKind kLocalRotateBeyond360;
// to.xyz: the world point to face, extra.xyz: the up direction.
extern const TweenKind kLookAt;

// to.xyz: the punch; extra.x: vibrato, extra.y: elasticity.
extern const TweenKind kPunchPosition;
extern const TweenKind kPunchScale;
// to.xyz: the strength (degrees for rotation); extra.x: segments, extra.y: 1 to fade out.
extern const TweenKind kShakePosition;
extern const TweenKind kShakeRotation;
extern const TweenKind kShakeScale;

}  // namespace engine::tween_kinds
