#pragma once

#include <cstdint>
#include <glm/ext/vector_int2.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/render/render_stats.h"

namespace engine {

class DrawList2D;
class Mesh;
class Texture;

// Per-object data of an instanced draw.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 normalMatrix[3]{};  // columns of the inverse transpose of the model's 3 x 3 part
    glm::vec4 color{1.0f};
    glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // tiling (xy) and offset (zw)
};

// Opaque surfaces first, then blob shadows on the ground, then blended surfaces from back to front.
enum class RenderPass : uint8_t { Opaque, Shadow, Transparent };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

// One draw call: instances [firstInstance, firstInstance + instanceCount) of a view's instance array,
// all with the same mesh, texture (nullptr: plain white) and state.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    RenderPass pass = RenderPass::Opaque;
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct ViewSetup {
    glm::mat4 viewProjection{1.0f};
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 clearColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};  // unit vector from surfaces towards the light
    glm::vec3 lightColor{0.0f};           // colour times intensity; black without a light
    glm::vec3 ambient{0.0f};
};

// The drawing end of the renderer. The render system sorts, culls and batches; a back-end only draws
// what it is given. Frames go to the screen or, for screenshots, to an off-screen image of their own.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual const char* name() const = 0;
    // False when nothing can be drawn this frame (the call logs why); the frame is then skipped.
    virtual bool BeginFrame(glm::ivec2 size, bool offscreen) = 0;
    virtual void DrawView(const ViewSetup& view, std::span<const InstanceData> instances,
                          std::span<const DrawBatch> batches) = 0;
    // Interface geometry in screen pixels (origin bottom-left), drawn over everything before it.
    virtual void DrawOverlay(const DrawList2D& list, glm::vec2 screenSize) = 0;
    // After an off-screen frame: its pixels, rows bottom to top, into `image` (resized to fit).
    virtual bool ReadPixels(Texture& image) = 0;
    virtual void EndFrame() = 0;
    // Waits until the drawing is done (benchmarks, screenshots).
    virtual void Finish() {}

    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

}  // namespace engine
