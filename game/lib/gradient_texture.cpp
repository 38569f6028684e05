/*
 * Samples a gradient by scanning its keys for the first one not earlier than the requested time.
 */
#include "game/lib/gradient_texture.h"

#include <glm/common.hpp>

namespace game {

glm::vec4 Gradient::Evaluate(float time) const {
    if (keys.empty()) return glm::vec4(1.0f);
    if (time <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& next = keys[i];
        if (time > next.time) continue;
        const Key& previous = keys[i - 1];
        const float span = next.time - previous.time;
        // With keys at 0.2 and 0.6, time 0.3 mixes a quarter of the later colour.
        return span > 0.0f ? glm::mix(previous.color, next.color, (time - previous.time) / span) : next.color;
    }
    return keys.back().color;
}

}  // namespace game
