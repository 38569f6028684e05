#pragma once

// Where things stand on the track and how wide they are, in world units: x across the track (+x to the
// right of a hero running along +z), z along it. The level files, the templates, the hero, the bot and the
// balance checks all measure against these, so a change here moves every one of them together.

namespace game {

// The hero runs within ±this of the track's middle; every gate, enemy group and item stands inside it.
inline constexpr float kLaneHalfWidth = 1.3f;

// The two companions that the x3 item brings stand this far to each side of the hero...
inline constexpr float kCompanionX = 0.5f;
// ...so with them the hero keeps within ±this, which keeps the outer companion inside the lane.
inline constexpr float kCompanionBorderX = 0.8f;

// A sliding gate turns back when it reaches ±this.
inline constexpr float kGateSlideLimit = 0.75f;

// The width of a gate's trigger (and of its glass).
inline constexpr float kGateWidth = 1.2f;
// The radius of the x3 item's trigger sphere.
inline constexpr float kItemRadius = 0.5f;
// The radius of the hero's trigger capsule.
inline constexpr float kHeroRadius = 0.3f;

// An enemy group's rows stand this far apart along the track, from the group's z on...
inline constexpr float kEnemyRowSpacing = 1.0f;
// ...each row a pair of enemies, this far to each side of the group's x.
inline constexpr float kEnemyPairHalfGap = 0.3f;

}  // namespace game
