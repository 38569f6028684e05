#pragma once

#include <memory>

namespace engine {
class AudioClip;
}  // namespace engine

namespace content {

// The sound effects, synthesised once and shared.
// A short thump with a noisy smack on top, for a knock-down by hand.
std::shared_ptr<const engine::AudioClip> MeleeClip();
// A rising major fanfare, for a victory.
std::shared_ptr<const engine::AudioClip> BravoClip();

}  // namespace content
