#pragma once

namespace engine {

// Volumes are gains from 0 to 1; anything else, not-a-number included, is brought into that range.
inline float ClampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

}  // namespace engine
