/*
 * Caches each widget's mesh in screen pixels and copies it into the draw list. Prepare rebuilds
 * only when the widget's version, the layout's version or MeshOutdated calls for it; Paint applies
 * tint and group alpha to the copy.
 */
#include "engine/ui/graphic.h"

#include "engine/render/draw_list_2d.h"

namespace engine {

// Tint and mesh are not copied; builtVersion_ 0 against version_ 1 makes the copy build its own.
Graphic::Graphic(const Graphic& other)
    : Component(other), color_(other.color_), raycastTarget_(other.raycastTarget_) {}

void Graphic::SetColor(const glm::vec4& color) {
    if (color == color_) return;
    color_ = color;
    MarkChanged();
}

void Graphic::SetAlpha(float alpha) {
    SetColor({color_.r, color_.g, color_.b, alpha});
}

void Graphic::Prepare(const LayoutFrame& frame) {
    if (builtVersion_ == version_ && builtLayout_ == frame.version && !MeshOutdated()) return;
    mesh_.Clear();
    BuildMesh(frame, mesh_);
    for (Vertex2D& vertex : mesh_.vertices) {
        vertex.position = glm::vec2(frame.toScreen * glm::vec4(vertex.position, 0.0f, 1.0f));
    }
    builtVersion_ = version_;
    builtLayout_ = frame.version;
    ++meshBuilds_;
}

void Graphic::Paint(DrawList2D& list, const LayoutFrame& frame, float groupAlpha) {
    const glm::vec4 multiplier = tint_ * glm::vec4(1.0f, 1.0f, 1.0f, groupAlpha);
    if (multiplier.a <= 0.0f) return;
    Prepare(frame);
    if (mesh_.indices.empty()) return;
    const size_t first = list.vertices.size();
    list.Add(texture(), mesh_.vertices.data(), static_cast<uint32_t>(mesh_.vertices.size()),
             mesh_.indices.data(), static_cast<uint32_t>(mesh_.indices.size()));
    if (multiplier == glm::vec4(1.0f)) return;
    // Only the vertices just appended are multiplied, so the cached mesh keeps its plain colours
    // and a fade needs no rebuild.
    for (size_t i = first; i < list.vertices.size(); ++i) list.vertices[i].color *= multiplier;
}

}  // namespace engine
