#pragma once

#include <cstdint>

namespace engine {

// What one frame (the last one begun) asked of a back-end.
struct RenderStats {
    uint32_t views = 0;             // camera views drawn
    uint32_t drawCalls = 0;         // 3D batches and overlay commands together
    uint32_t overlayDrawCalls = 0;  // of which overlay commands
    uint32_t instances = 0;         // 3D objects drawn (shadows included)
    uint64_t triangles = 0;         // 3D and overlay
    uint32_t meshUploads = 0;
    uint32_t textureUploads = 0;
};

}  // namespace engine
