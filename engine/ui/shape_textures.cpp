#include "engine/ui/shape_textures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {

namespace {
constexpr int kCircleSize = 128;
}  // namespace

const Texture& CircleTexture() {
    // Made once and kept for the whole run: widgets anywhere may still point at it during shutdown.
    static const Texture* circle = [] {
        auto* texture = new Texture(kCircleSize, kCircleSize, "ui circle");
        const float radius = kCircleSize * 0.5f;
        for (int y = 0; y < kCircleSize; ++y) {
            for (int x = 0; x < kCircleSize; ++x) {
                const float distance = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
                const float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
                uint8_t* pixel = &texture->pixels[(static_cast<size_t>(y) * kCircleSize + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
            }
        }
        return texture;
    }();
    return *circle;
}

}  // namespace engine
