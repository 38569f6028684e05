#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;

// One camera's view of the frame, as renderers see it while they add their draws.
struct CameraView {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 frustumPlanes[6]{};  // inward normals (xyz) and offsets (w)

    static CameraView From(const Camera& camera, float aspectRatio);
    // Whether the camera's culling mask takes objects on `layer`; layers out of 0..31 are always drawn.
    bool DrawsLayer(int layer) const;
};

// The draws of one view. Renderers add objects; the render system then sorts them into few instanced
// batches: opaque ones grouped by mesh, texture and lighting (colours and tiling travel per object),
// blob shadows together, blended ones from back to front with neighbours of the same kind merged.
class RenderQueue {
public:
    void Begin(const CameraView& view, const RenderSettings& settings, const Texture* shadowTexture);
    void Finish();

    const CameraView& view() const { return view_; }
    const RenderSettings& settings() const { return *settings_; }
    bool IsVisible(const glm::vec3& center, float radius) const;

    void Add(const Mesh& mesh, const Material& material, const glm::mat4& model);
    void Add(const Mesh& mesh, const Texture* texture, const glm::vec4& color, const glm::mat4& model,
             BlendMode blend, bool unlit, const glm::vec4& uvTransform = {1.0f, 1.0f, 0.0f, 0.0f});
    // A quad turned to the camera, for particles; built without matrix products, as hundreds come each
    // frame. Culled here, and nothing for a zero size.
    void AddBillboard(const Texture* texture, const glm::vec3& position, const glm::vec2& size,
                      float rotationDegrees, const glm::vec4& color, BlendMode blend);
    // A soft dark disc on the ground plane, centred under `above`, for a caster whose lowest point is
    // `bottom` high. Nothing when the caster is under the ground or too high to cast one.
    void AddBlobShadow(const glm::vec3& above, float radius, float bottom);

    std::span<const InstanceData> instances() const { return instances_; }
    std::span<const DrawBatch> batches() const { return batches_; }

private:
    struct Item {
        const Mesh* mesh;
        const Texture* texture;
        RenderPass pass;
        BlendMode blend;
        bool unlit;
        float depth;
        InstanceData data;
    };

    void Push(const Mesh& mesh, const Texture* texture, RenderPass pass, BlendMode blend, bool unlit,
              const glm::mat4& model, const glm::vec4& color, const glm::vec4& uvTransform);
    Item& PushItem(const Mesh& mesh, const Texture* texture, RenderPass pass, BlendMode blend, bool unlit,
                   const glm::mat4& model, const glm::vec4& color, const glm::vec4& uvTransform);
    bool Before(uint32_t a, uint32_t b) const;

    CameraView view_;
    glm::mat3 cameraTurn_{1.0f};  // the view's rotation, which every billboard takes
    const RenderSettings* settings_ = nullptr;
    const Texture* shadowTexture_ = nullptr;
    std::vector<Item> items_;  // the first itemCount_ are this view's
    size_t itemCount_ = 0;
    // The depth of a batch's first, nearest instance.
    float NearestDepth(const DrawBatch& batch) const;

    std::vector<uint32_t> order_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
};

}  // namespace engine
