#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/layout_frame.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class DrawList2D;
class Texture;

// Something a canvas paints inside the RectTransform of its object. The mesh is built in the
// rectangle's space and kept until the widget or its layout changes; painting then only copies it.
class Graphic : public Component {
public:
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color);
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha);
    // Whether the pointer can land on it (and so stop at it).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // A multiplier over the colour that leaves the colour itself alone, so a button's pressed or
    // disabled look and a colour tween never fight over one value.
    const glm::vec4& tint() const { return tint_; }
    void SetTint(const glm::vec4& tint) { tint_ = tint; }

    // Brings the mesh up to date for `frame`, the layout of the object's RectTransform.
    void Prepare(const LayoutFrame& frame);
    // Appends the widget in screen pixels, with its alpha multiplied by `groupAlpha`.
    void Paint(DrawList2D& list, const LayoutFrame& frame, float groupAlpha);
    // How many times the mesh has been built; steady while nothing changes.
    uint64_t meshBuildCount() const { return meshBuilds_; }

protected:
    Graphic() = default;
    Graphic(const Graphic& other);

    void MarkChanged() { ++version_; }
    // Fills `mesh` (already cleared) in the rectangle's space, in canvas units.
    virtual void BuildMesh(const LayoutFrame& frame, UiMesh& mesh) = 0;
    virtual const Texture* texture() const = 0;
    // Lets a widget ask for a rebuild for reasons of its own (a glyph atlas that grew).
    virtual bool MeshOutdated() const { return false; }

private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    bool raycastTarget_ = true;
    uint64_t version_ = 1;

    UiMesh mesh_;  // in screen pixels once built
    uint64_t builtVersion_ = 0;
    uint64_t builtLayout_ = 0;
    uint64_t meshBuilds_ = 0;
};

}  // namespace engine
