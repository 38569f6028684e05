#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle in canvas units.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

// Where a laid-out rectangle ended up, as its children need it: the rectangle in its own space (the
// pivot at the origin, canvas units) and the mapping from that space to screen pixels.
struct LayoutFrame {
    Rect rect;
    glm::mat4 toScreen{1.0f};
    glm::mat4 fromScreen{1.0f};
    float canvasScale = 1.0f;  // screen pixels per canvas unit
    // Taken from one counter for every frame, so a changed frame never repeats a version a reader saw.
    uint64_t version = 0;
};

uint64_t NextLayoutVersion();

}  // namespace engine
