#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/render/upload_cache.h"

namespace engine {

// Draws nothing and accepts everything: for tests and headless runs. It counts what it is given like a
// real back-end would (draw calls, objects, triangles, uploads) and keeps the last view for tests to read.
class NullBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    bool BeginFrame(glm::ivec2 size, bool offscreen) override;
    void DrawView(const ViewSetup& view, std::span<const InstanceData> instances,
                  std::span<const DrawBatch> batches) override;
    void DrawOverlay(const DrawList2D& list, glm::vec2 screenSize) override;
    // An image of the frame's size in the last clear colour.
    bool ReadPixels(Texture& image) override;
    void EndFrame() override {}

    const ViewSetup& lastView() const { return lastView_; }
    const std::vector<DrawBatch>& lastBatches() const { return lastBatches_; }
    const std::vector<InstanceData>& lastInstances() const { return lastInstances_; }
    uint64_t frameCount() const { return frame_; }

private:
    struct Nothing {};

    glm::ivec2 size_{0};
    bool offscreen_ = false;
    uint64_t frame_ = 0;
    ViewSetup lastView_;
    std::vector<DrawBatch> lastBatches_;
    std::vector<InstanceData> lastInstances_;
    UploadCache<Nothing> meshes_;
    UploadCache<Nothing> textures_;
};

}  // namespace engine
