/*
 * Collects what one view draws and turns it into a sorted instance array with batches that index
 * into it. Begin must come first, since culling, depth and shadows read what it stores; the Add
 * calls then fill item slots, and Finish sorts them and merges equal neighbours. Items and batches
 * hold plain pointers to meshes and textures, which must outlive their use.
 */
#include "engine/render/render_queue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <numeric>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace engine {

namespace {

// Lifts shadows off the ground so they do not flicker against it.
constexpr float kShadowLift = 0.02f;
// A quarter turn about x takes the quad's facing from -z to +y, so it looks up from the ground.
const glm::mat4 kLieFlat = glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));

// The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 gives an
// x column of length 0.5. An even scale reaches the cut-off at about 0.0001, whose cube is 1e-12.
glm::mat3 NormalMatrix(const glm::mat4& model) {
    const glm::mat3 linear(model);
    // A squashed-flat object has no inverse; its normals only need to point roughly right.
    if (std::abs(glm::determinant(linear)) < 1e-12f) return linear;
    return glm::transpose(glm::inverse(linear));
}

}  // namespace

CameraView CameraView::From(const Camera& camera, float aspectRatio) {
    CameraView view;
    view.camera = &camera;
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix(aspectRatio);
    view.viewProjection = view.projection * view.view;
    view.position = camera.transform().position();
    view.rotation = camera.transform().rotation();
    view.forward = view.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // Planes of the clip volume -w <= x, y, z <= w, read off the rows of the matrix.
    const glm::mat4 m = glm::transpose(view.viewProjection);
    // The transpose makes rows into columns, so m[3] + m[0] stands for w + x >= 0, the left side,
    // and m[3] - m[0] for w - x >= 0, the right.
    for (int axis = 0; axis < 3; ++axis) {
        view.frustumPlanes[axis * 2] = m[3] + m[axis];
        view.frustumPlanes[axis * 2 + 1] = m[3] - m[axis];
    }
    // With unit normals, the plane equation gives a distance in world units, which IsVisible
    // compares with a radius.
    for (glm::vec4& plane : view.frustumPlanes) plane /= glm::length(glm::vec3(plane));
    return view;
}

// A shift by 32 or more is undefined, so layers outside 0 to 31 skip the mask and are drawn.
bool CameraView::DrawsLayer(int layer) const {
    if (camera == nullptr || layer < 0 || layer >= 32) return true;
    return (camera->cullingMask & (1u << layer)) != 0;
}

void RenderQueue::Begin(const CameraView& view, const RenderSettings& settings,
                        const Texture* shadowTexture) {
    view_ = view;
    cameraTurn_ = glm::mat3_cast(view.rotation);
    settings_ = &settings;
    shadowTexture_ = shadowTexture;
    itemCount_ = 0;
    order_.clear();
    instances_.clear();
    batches_.clear();
}

bool RenderQueue::IsVisible(const glm::vec3& center, float radius) const {
    for (const glm::vec4& plane : view_.frustumPlanes) {
        if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
    }
    return true;
}

void RenderQueue::Add(const Mesh& mesh, const Material& material, const glm::mat4& model) {
    const glm::vec4 uv(material.mainTextureScale, material.mainTextureOffset);
    const RenderPass pass = material.transparent ? RenderPass::Transparent : RenderPass::Opaque;
    const BlendMode blend = material.transparent ? BlendMode::Alpha : BlendMode::Opaque;
    Push(mesh, material.mainTexture.get(), pass, blend, material.unlit, model, material.color, uv);
}

void RenderQueue::Add(const Mesh& mesh, const Texture* texture, const glm::vec4& color,
                      const glm::mat4& model, BlendMode blend, bool unlit, const glm::vec4& uvTransform) {
    const RenderPass pass = blend == BlendMode::Opaque ? RenderPass::Opaque : RenderPass::Transparent;
    Push(mesh, texture, pass, blend, unlit, model, color, uvTransform);
}

void RenderQueue::AddBillboard(const Texture* texture, const glm::vec3& position, const glm::vec2& size,
                               float rotationDegrees, const glm::vec4& color, BlendMode blend) {
    // A zero size would divide by zero below. The half diagonal bounds the quad at any spin: 3 x 4
    // gives radius 2.5.
    if (size.x == 0.0f || size.y == 0.0f || !IsVisible(position, glm::length(size) * 0.5f)) return;
    // The camera's turn, then the spin about its view axis, then the size: column by column.
    const glm::mat3& turn = cameraTurn_;
    glm::vec3 across = turn[0];
    glm::vec3 up = turn[1];
    if (rotationDegrees != 0.0f) {
        const float radians = glm::radians(rotationDegrees);
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        across = turn[0] * cosine + turn[1] * sine;
        up = turn[1] * cosine - turn[0] * sine;
    }
    const glm::mat4 model(glm::vec4(across * size.x, 0.0f), glm::vec4(up * size.y, 0.0f),
                          glm::vec4(turn[2], 0.0f), glm::vec4(position, 1.0f));
    const RenderPass pass = blend == BlendMode::Opaque ? RenderPass::Opaque : RenderPass::Transparent;
    // PushItem can be called directly because the unit quad has no drawnAs: its size 1 key is the
    // one Scalable has just cached the plain mesh under.
    Item& item =
        PushItem(*primitives::UnitQuad(), texture, pass, blend, true, model, color, {1.0f, 1.0f, 0.0f, 0.0f});
    // A turn times a scale: its inverse transpose is the same turn over the scale.
    item.data.normalMatrix[0] = glm::vec4(across / size.x, 0.0f);
    item.data.normalMatrix[1] = glm::vec4(up / size.y, 0.0f);
    item.data.normalMatrix[2] = glm::vec4(turn[2], 0.0f);
}

// The shadow fades linearly as the bottom rises: 1 above the plane with a fade height of 4 leaves
// 0.75, and a strength of 0.5 makes that alpha 0.375. A fade height of 0 or less turns fading off.
void RenderQueue::AddBlobShadow(const glm::vec3& above, float radius, float bottom) {
    const RenderSettings& s = *settings_;
    const float height = std::max(bottom - s.shadowPlaneHeight, 0.0f);
    const float fade = s.shadowFadeHeight > 0.0f ? 1.0f - height / s.shadowFadeHeight : 1.0f;
    if (above.y < s.shadowPlaneHeight || fade <= 0.0f || radius <= 0.0f || s.shadowStrength <= 0.0f) return;
    const glm::vec3 center(above.x, s.shadowPlaneHeight + kShadowLift, above.z);
    if (!IsVisible(center, radius)) return;
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), center) * kLieFlat *
                            glm::scale(glm::mat4(1.0f), glm::vec3(radius * 2.0f, radius * 2.0f, 1.0f));
    Push(*primitives::UnitQuad(), shadowTexture_, RenderPass::Shadow, BlendMode::Alpha, true, model,
         {0.0f, 0.0f, 0.0f, s.shadowStrength * fade}, {1.0f, 1.0f, 0.0f, 0.0f});
}

void RenderQueue::Push(const Mesh& mesh, const Texture* texture, RenderPass pass, BlendMode blend, bool unlit,
                       const glm::mat4& model, const glm::vec4& color, const glm::vec4& uvTransform) {
    const Mesh* drawn = &mesh;
    glm::mat4 scaled = model;
    if (mesh.drawnAs) {
        drawn = mesh.drawnAs.get();
        // Scaling the first three columns equals model * scale and leaves the position alone: a
        // box of width 2 under a model scale of 3 gets an x column of length 6.
        for (int axis = 0; axis < 3; ++axis) scaled[axis] *= mesh.drawnScale[axis];
    }
    Item& item = PushItem(*drawn, texture, pass, blend, unlit, scaled, color, uvTransform);
    const glm::mat3 normal = NormalMatrix(scaled);
    for (int column = 0; column < 3; ++column)
        item.data.normalMatrix[column] = glm::vec4(normal[column], 0.0f);
}

// Leaves normalMatrix to the caller, who must set it because a reused slot still holds an old one.
// Use the reference before the next push, as growing items_ can move the slots.
RenderQueue::Item& RenderQueue::PushItem(const Mesh& mesh, const Texture* texture, RenderPass pass,
                                         BlendMode blend, bool unlit, const glm::mat4& model,
                                         const glm::vec4& color, const glm::vec4& uvTransform) {
    // Slots of earlier views are reused as they are: every field is written below, and starting them
    // afresh would write each one twice.
    if (itemCount_ == items_.size()) items_.emplace_back();
    Item& item = items_[itemCount_++];
    item.mesh = &mesh;
    item.texture = texture;
    item.pass = pass;
    item.blend = blend;
    item.unlit = unlit;
    item.depth = glm::dot(glm::vec3(model[3]) - view_.position, view_.forward);
    item.data.model = model;
    item.data.color = color;
    item.data.uvTransform = uvTransform;
    return item;
}

// The index as last resort gives a strict order, so std::sort, which is not stable, still yields
// the same result for equal items.
bool RenderQueue::Before(uint32_t a, uint32_t b) const {
    const Item& x = items_[a];
    const Item& y = items_[b];
    if (x.pass != y.pass) return x.pass < y.pass;
    if (x.pass == RenderPass::Transparent) {
        // Back to front; equal depths keep the order they were added in.
        if (x.depth != y.depth) return x.depth > y.depth;
        return a < b;
    }
    // Blend needs no test here: opaque items carry BlendMode::Opaque and shadows Alpha, so it
    // cannot split a group.
    if (x.mesh->id() != y.mesh->id()) return x.mesh->id() < y.mesh->id();
    if (x.texture != y.texture) return std::less<const Texture*>()(x.texture, y.texture);
    if (x.unlit != y.unlit) return x.unlit < y.unlit;
    // Near to far inside a batch: the depth test then rejects hidden pixels before they are shaded.
    if (x.depth != y.depth) return x.depth < y.depth;
    return a < b;
}

// Appends to the arrays Begin emptied, so run it once per Begin.
void RenderQueue::Finish() {
    order_.resize(itemCount_);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) { return Before(a, b); });
    for (uint32_t index : order_) {
        const Item& item = items_[index];
        DrawBatch* last = batches_.empty() ? nullptr : &batches_.back();
        // Compares with the previous batch alone, so blended items in the order A, B, A make three
        // batches and keep their depth order.
        const bool joins = last != nullptr && last->mesh == item.mesh && last->texture == item.texture &&
                           last->pass == item.pass && last->blend == item.blend && last->unlit == item.unlit;
        if (!joins) {
            batches_.push_back({item.mesh, item.texture, item.pass, item.blend, item.unlit,
                                static_cast<uint32_t>(instances_.size()), 0});
        }
        instances_.push_back(item.data);
        ++batches_.back().instanceCount;
    }
    // Opaque batches by their nearest instance, near first: the figures in front are drawn before the
    // ground and sky they hide, which is most of the rasteriser's saving.
    const auto opaqueEnd = std::find_if(batches_.begin(), batches_.end(), [](const DrawBatch& batch) {
        return batch.pass != RenderPass::Opaque;
    });
    // Moves batches but not instances, so firstInstance stays valid. The sort by pass has already
    // put the opaque batches in front of the rest.
    std::sort(batches_.begin(), opaqueEnd, [this](const DrawBatch& a, const DrawBatch& b) {
        const float nearA = NearestDepth(a);
        const float nearB = NearestDepth(b);
        return nearA != nearB ? nearA < nearB : a.firstInstance < b.firstInstance;
    });
}

// Finish filled instances_ by walking order_, so firstInstance indexes both. In an opaque batch
// that first item is the nearest, thanks to the near-to-far rule in Before.
float RenderQueue::NearestDepth(const DrawBatch& batch) const {
    return items_[order_[batch.firstInstance]].depth;
}

}  // namespace engine
