#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Texture;

struct Vertex2D {
    glm::vec2 position;  // screen pixels, origin bottom-left, y up
    glm::vec2 uv;
    glm::vec4 color;  // straight alpha, 0..1
};

// A run of triangles drawn with one texture (nullptr: plain colour).
struct DrawCommand2D {
    const Texture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Interface geometry for one frame, in painting order. Consecutive triangles with the same texture
// share one command, so a canvas of many widgets costs a handful of draw calls.
class DrawList2D {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }

    // Appends triangles whose indices are relative to the vertices appended with them.
    void Add(const Texture* texture, const Vertex2D* newVertices, uint32_t vertexCount,
             const uint32_t* newIndices, uint32_t indexCount) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), newVertices, newVertices + vertexCount);
        if (commands.empty() || commands.back().texture != texture) {
            commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
        }
        for (uint32_t i = 0; i < indexCount; ++i) indices.push_back(base + newIndices[i]);
        commands.back().indexCount += indexCount;
    }

    void AddQuad(const Texture* texture, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                 const glm::vec4& color) {
        const Vertex2D quad[4] = {{min, uvMin, color},
                                  {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
                                  {max, uvMax, color},
                                  {{min.x, max.y}, {uvMin.x, uvMax.y}, color}};
        static constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
        Add(texture, quad, 4, kQuadIndices, 6);
    }

    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;
};

// Something that paints over the 3D view each frame (the interface canvases, ad overlays, toasts).
class Overlay2D {
public:
    virtual ~Overlay2D() = default;
    virtual int sortingOrder() const { return 0; }
    virtual void Paint(DrawList2D& list, glm::vec2 screenSize) = 0;
};

}  // namespace engine
