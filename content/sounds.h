#pragma once

#include <memory>

namespace engine {
class AudioClip;
}  // namespace engine

namespace content {

// The game's sounds, synthesised once, on first use, and shared.

// The background music: eight bars of a bright major tune over a bouncing bass and a light beat at
// 120 beats a minute (16 s). It is a whole number of beats long and every note ends inside it, so it
// loops without a click.
std::shared_ptr<const engine::AudioClip> MusicClip();
inline constexpr int kMusicBeatsPerMinute = 120;
inline constexpr int kMusicBeats = 32;

// A short thump with a noisy smack on top, for a knock-down by hand.
std::shared_ptr<const engine::AudioClip> MeleeClip();
// A rising major fanfare, for a victory.
std::shared_ptr<const engine::AudioClip> BravoClip();
// A soft tick, for buttons.
std::shared_ptr<const engine::AudioClip> ClickClip();
// Two quick rising notes, for a coin.
std::shared_ptr<const engine::AudioClip> CoinClip();

}  // namespace content
