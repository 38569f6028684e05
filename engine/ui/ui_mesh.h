#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/draw_list_2d.h"

namespace engine {

// Triangles of one widget in its rectangle's space; kept between frames so that an unchanged widget
// is only copied into the frame's draw list.
struct UiMesh {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);
    // A convex polygon as a fan around its first corner.
    void AddConvex(const Vertex2D* corners, uint32_t count);
};

}  // namespace engine
