/*
 * Computes each pixel's alpha from its distance to the image centre, leaving the colour white for
 * tinting.
 */
#include "engine/render/soft_disc.h"

#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <utility>

namespace engine {

Texture SoftDiscTexture(int size, float solidFraction, std::string name) {
    Texture texture(size, size, std::move(name));
    const float half = static_cast<float>(size) * 0.5f;
    uint8_t* pixel = texture.pixels.data();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x, pixel += 4) {
            const float r =
                std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) / half;
            // With a solid fraction of 0.3, a distance of 0.65 is halfway through the fade and
            // gives alpha 0.5, stored as about 128.
            const float alpha = 1.0f - glm::smoothstep(solidFraction, 1.0f, r);
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
        }
    }
    return texture;
}

}  // namespace engine
