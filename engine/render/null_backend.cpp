/*
 * Stands in for a renderer by keeping books instead of drawing. BeginFrame() comes first: it
 * clears the counts and advances the frame number that the caches are keyed on. Views and overlays
 * then add to the counts, and ReadPixels() makes an image out of the size and clear colour
 * recorded on the way.
 */
#include "engine/render/null_backend.h"

#include <algorithm>

#include "engine/render/draw_list_2d.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

bool NullBackend::BeginFrame(glm::ivec2 size, bool offscreen) {
    stats_ = {};
    size_ = size;
    offscreen_ = offscreen;
    ++frame_;
    meshes_.ReleaseStale(frame_, [](Nothing&) {});
    textures_.ReleaseStale(frame_, [](Nothing&) {});
    return true;
}

void NullBackend::DrawView(const ViewSetup& view, std::span<const InstanceData> instances,
                           std::span<const DrawBatch> batches) {
    ++stats_.views;
    // Each view replaces the one before it, while the counts add up over the whole frame.
    lastView_ = view;
    lastBatches_.assign(batches.begin(), batches.end());
    lastInstances_.assign(instances.begin(), instances.end());
    for (const DrawBatch& batch : batches) {
        bool upload = false;
        meshes_.Use(*batch.mesh, frame_, upload);
        stats_.meshUploads += upload ? 1 : 0;
        if (batch.texture != nullptr) {
            textures_.Use(*batch.texture, frame_, upload);
            stats_.textureUploads += upload ? 1 : 0;
        }
        ++stats_.drawCalls;
        stats_.instances += batch.instanceCount;
        // Widened before multiplying, so large batches do not wrap at 32 bits; 12 triangles in 10
        // instances count as 120.
        stats_.triangles += static_cast<uint64_t>(batch.mesh->triangleCount()) * batch.instanceCount;
    }
}

void NullBackend::DrawOverlay(const DrawList2D& list, glm::vec2) {
    for (const DrawCommand2D& command : list.commands) {
        if (command.texture != nullptr) {
            bool upload = false;
            textures_.Use(*command.texture, frame_, upload);
            stats_.textureUploads += upload ? 1 : 0;
        }
        ++stats_.drawCalls;
        ++stats_.overlayDrawCalls;
        stats_.triangles += command.indexCount / 3;
    }
}

bool NullBackend::ReadPixels(Texture& image) {
    // Only an offscreen frame can be read; otherwise the image is left untouched.
    if (!offscreen_) return false;
    image.width = size_.x;
    image.height = size_.y;
    image.pixels.resize(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 4);
    uint8_t clear[4];
    for (int c = 0; c < 4; ++c) {
        // Adding 0.5 rounds to the nearest byte: 0.25 becomes 64.25 and is stored as 64.
        clear[c] = static_cast<uint8_t>(std::clamp(lastView_.clearColorValue[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    for (size_t i = 0; i < image.pixels.size(); i += 4) std::copy(clear, clear + 4, &image.pixels[i]);
    image.MarkChanged();
    return true;
}

}  // namespace engine
