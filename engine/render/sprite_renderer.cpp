/*
 * Draws a unit quad stretched to the sprite's world size, after a bounding-sphere test against the
 * view.
 */
#include "engine/render/sprite_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/primitives.h"
#include "engine/render/render_queue.h"

namespace engine {

glm::vec2 SpriteRenderer::worldSize() const {
    // One non-zero component is enough to use size as it is, so (2, 0) has no height.
    if (size.x != 0.0f || size.y != 0.0f) return size;
    if (!sprite || pixelsPerUnit <= 0.0f) return glm::vec2(1.0f);
    // 200 x 100 pixels at 100 per unit give 2 x 1.
    return glm::vec2(sprite->width, sprite->height) / pixelsPerUnit;
}

void SpriteRenderer::Collect(RenderQueue& queue) {
    const glm::mat4 model =
        transform().localToWorldMatrix() * glm::scale(glm::mat4(1.0f), glm::vec3(worldSize(), 1.0f));
    const glm::vec3 center(model[3]);
    // Half the diagonal of the scaled sides: 3 x 4 gives 2.5.
    const float radius =
        0.5f * glm::length(glm::vec2(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1]))));
    if (!queue.IsVisible(center, radius)) return;
    queue.Add(*primitives::UnitQuad(), sprite.get(), color, model,
              transparent ? BlendMode::Alpha : BlendMode::Opaque, unlit, glm::vec4(tiling, offset));
}

}  // namespace engine
