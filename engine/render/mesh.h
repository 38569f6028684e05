#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An axis-aligned box given by its centre and half sizes.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
};

// Triangles in the object's own space. Front faces wind so that cross(b - a, c - a) points along the
// outward normal. The renderer uploads a mesh on first use and again when `version` moves on; meshes are
// shared as shared_ptr<const Mesh>, so only their builder edits them.
class Mesh {
public:
    Mesh();
    // A copy is a different mesh to the renderer: it gets an id of its own.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, or empty
    std::vector<glm::vec2> uvs;      // one per position, or empty
    std::vector<uint32_t> indices;   // three per triangle
    uint32_t version = 1;
    // Set on a mesh that is exactly `drawnAs` scaled by `drawnScale` about the origin: the renderer draws
    // that shared mesh with the scale folded into the model, so shapes of many sizes share one instanced
    // batch. Copies and assignments drop it, as they are made to be edited.
    std::shared_ptr<const Mesh> drawnAs;
    glm::vec3 drawnScale{1.0f};

    uint64_t id() const { return id_; }
    const Bounds& bounds() const { return bounds_; }
    size_t triangleCount() const { return indices.size() / 3; }

    void RecalculateBounds();
    // Normals and uvs match the positions and every index is in range; otherwise says what is wrong.
    bool Validate(std::string* problem = nullptr) const;
    void MarkChanged() { ++version; }

private:
    uint64_t id_;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
