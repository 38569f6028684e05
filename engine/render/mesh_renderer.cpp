/*
 * Turns a mesh, a material and the object's transform into entries in a render queue. Collect()
 * takes the mesh's box into the world, tests it for visibility and queues the mesh, then its
 * shadow. The material stays shared until material() swaps in a private copy.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/transform.h"
#include "engine/render/render_queue.h"

namespace engine {

namespace {

constexpr float kShadowMargin = 1.15f;  // a shadow a little wider than its caster reads better

Bounds TransformBounds(const Bounds& local, const glm::mat4& model) {
    const glm::mat3 linear(model);
    glm::vec3 extents(0.0f);
    // Taking absolute values of the columns keeps the box around the mesh under rotation: half
    // sizes (1,1,1) turned 45 degrees about y give about 1.41 in x and z.
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(linear[axis]) * local.extents[axis];
    return {glm::vec3(model * glm::vec4(local.center, 1.0f)), extents};
}

}  // namespace

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    // Without this, the next material() call would hand out the shared material for editing.
    ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial_ =
            sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_) : std::make_shared<Material>();
        if (!sharedMaterial_->name.empty()) sharedMaterial_->name += " (Instance)";
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), glm::vec3(0.0f)};
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::Collect(RenderQueue& queue) {
    if (!mesh || mesh->indices.empty()) return;
    const glm::mat4 model = transform().localToWorldMatrix();
    const Bounds world = TransformBounds(mesh->bounds(), model);
    if (queue.IsVisible(world.center, glm::length(world.extents))) {
        if (sharedMaterial_) {
            queue.Add(*mesh, *sharedMaterial_, model);
        } else {
            queue.Add(*mesh, nullptr, glm::vec4(1.0f), model, BlendMode::Opaque, false);
        }
    }
    // Outside the visibility test, so a caster out of view still queues its shadow.
    if (castShadow) {
        const float radius = std::max(world.extents.x, world.extents.z) * kShadowMargin;
        queue.AddBlobShadow(world.center + glm::vec3(0.0f, world.extents.y, 0.0f), radius, world.min().y);
    }
}

}  // namespace engine
