/*
 * Gives each mesh an identity that survives edits, and keeps its box and index data consistent on
 * request. Editing the arrays updates nothing by itself: the editor calls RecalculateBounds() for
 * the box and MarkChanged() for the version.
 */
#include "engine/render/mesh.h"

#include <glm/common.hpp>

namespace engine {

namespace {
uint64_t NextMeshId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// version, drawnAs and drawnScale are left out on purpose, so they start at their defaults.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      indices(other.indices),
      id_(NextMeshId()),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    indices = other.indices;
    bounds_ = other.bounds_;
    drawnAs.reset();
    drawnScale = glm::vec3(1.0f);
    // The id stays and this mesh's own version moves on, say from 4 to 5, whatever the source's
    // version is.
    MarkChanged();
    return *this;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 low = positions.front();
    glm::vec3 high = low;
    for (const glm::vec3& p : positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Corners (0,0,0) and (4,2,0) give centre (2,1,0) and half sizes (2,1,0).
    bounds_ = {(low + high) * 0.5f, (high - low) * 0.5f};
}

bool Mesh::Validate(std::string* problem) const {
    auto fail = [problem](std::string what) {
        if (problem) *problem = std::move(what);
        return false;
    };
    if (!normals.empty() && normals.size() != positions.size()) return fail("normals do not match positions");
    if (!uvs.empty() && uvs.size() != positions.size()) return fail("uvs do not match positions");
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t index : indices) {
        if (index >= positions.size()) return fail("an index is past the last position");
    }
    return true;
}

}  // namespace engine
