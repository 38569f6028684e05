#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Draws a mesh with a material at the object's transform, with a blob shadow on the ground if asked.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr shape, std::shared_ptr<Material> look)
        : mesh(std::move(shape)), sharedMaterial_(std::move(look)) {}
    // The copy draws like the original: it shares the original's material (its own copy, if it had one)
    // until material() gives the copy one of its own.
    MeshRenderer(const MeshRenderer& other)
        : Renderer(other),
          mesh(other.mesh),
          castShadow(other.castShadow),
          sharedMaterial_(other.sharedMaterial_) {}

    MeshPtr mesh;
    bool castShadow = false;

    // The material as shared with other renderers; changing it changes them all.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: copied from the shared one on first use (a plain white one if there
    // is none), so changing it changes this renderer only. sharedMaterial() then returns the copy.
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

    // The mesh's bounds taken through the transform: an axis-aligned box in the world.
    Bounds worldBounds() const;

    void Collect(RenderQueue& queue) override;

protected:
    const char* typeName() const override { return "MeshRenderer"; }

private:
    std::shared_ptr<Material> sharedMaterial_;
    bool ownsMaterial_ = false;
};

}  // namespace engine
