/*
 * Appends shapes as indexed triangles, a quad being treated as a four-corner polygon.
 */
#include "engine/ui/ui_mesh.h"

namespace engine {

void UiMesh::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color) {
    const Vertex2D corners[4] = {{min, uvMin, color},
                                 {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
                                 {max, uvMax, color},
                                 {{min.x, max.y}, {uvMin.x, uvMax.y}, color}};
    AddConvex(corners, 4);
}

void UiMesh::AddConvex(const Vertex2D* corners, uint32_t count) {
    if (count < 3) return;
    // Indices count from the vertices already present, so shapes can share one mesh. With 10
    // vertices stored, a quad adds 10, 11, 12 and 10, 12, 13.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), corners, corners + count);
    for (uint32_t i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

}  // namespace engine
