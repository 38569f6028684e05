/*
 * Turns registered renderers, sources and overlays into back-end calls. For each camera, one
 * shared queue is begun, filled by the renderers and then the sources, finished, and handed over
 * as batches before the next camera reuses it. Overlays follow, each painted into a shared draw
 * list that is cleared in between. On-screen frames and images both go through DrawFrame and
 * differ only in size, target, choice of cameras and whether overlays are drawn. Renderers,
 * sources and overlays are held as raw pointers, so each has to be taken out before it is
 * destroyed.
 */
#include "engine/render/render_system.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_source.h"
#include "engine/render/renderer.h"
#include "engine/render/soft_disc.h"

namespace engine {

namespace {

// White with a soft round alpha falloff; shadows tint it black.
constexpr int kShadowTextureSize = 64;

}  // namespace

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
    if (current_ != nullptr)
        spdlog::error("RenderSystem: a second one was created; the newest one is current");
    current_ = this;
    shadowTexture_ = SoftDiscTexture(kShadowTextureSize, 0.3f, "BlobShadow");
    engine_.AddSystem(*this);
    // Renderers enabled before this point found no current system and were not listed, so they are
    // gathered here; later ones register through OnEnable.
    engine_.ForEachLiveComponent([this](Component& component) {
        if (auto* renderer = dynamic_cast<Renderer*>(&component);
            renderer && renderer->isActiveAndEnabled()) {
            Register(*renderer);
        }
    });
}

RenderSystem::~RenderSystem() {
    // Resetting the index lets a later system accept these renderers, since Register skips any
    // with an index of 0 or more.
    for (Renderer* renderer : renderers_) renderer->renderIndex_ = -1;
    engine_.RemoveSystem(*this);
    if (current_ == this) current_ = nullptr;
}

void RenderSystem::Register(Renderer& renderer) {
    if (renderer.renderIndex_ >= 0) return;
    renderer.renderIndex_ = static_cast<int32_t>(renderers_.size());
    renderers_.push_back(&renderer);
}

void RenderSystem::Unregister(Renderer& renderer) {
    const int32_t index = renderer.renderIndex_;
    // The pointer comparison catches an index that belongs to another system's list.
    if (index < 0 || static_cast<size_t>(index) >= renderers_.size() || renderers_[index] != &renderer)
        return;
    // Removal in constant time: the last renderer fills the gap, so list order is not kept.
    // Removing A from [A, B, C] gives [C, B] with C's index now 0. The removed renderer's index is
    // reset last, because when it is itself the last entry the line below has just written to it.
    renderers_[index] = renderers_.back();
    renderers_[index]->renderIndex_ = index;
    renderers_.pop_back();
    renderer.renderIndex_ = -1;
}

void RenderSystem::AddOverlay(Overlay2D& overlay) {
    for (const OverlayEntry& entry : overlays_) {
        if (entry.overlay == &overlay) return;
    }
    // The order of 0 is a placeholder that DrawOverlays replaces each frame. The sequence keeps
    // growing, so an overlay removed and added again paints after its equals.
    overlays_.push_back({&overlay, overlaySequence_++, 0});
}

void RenderSystem::RemoveOverlay(Overlay2D& overlay) {
    std::erase_if(overlays_, [&overlay](const OverlayEntry& entry) { return entry.overlay == &overlay; });
    // Called from within a Paint, this must leave the list's length alone, as DrawOverlays is
    // walking it by index.
    for (OverlayEntry& entry : paintOrder_) {
        if (entry.overlay == &overlay) entry.overlay = nullptr;
    }
}

void RenderSystem::AddSource(RenderSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void RenderSystem::RemoveSource(RenderSource& source) {
    std::erase(sources_, &source);
}

void RenderSystem::Render() {
    if (!drawEachFrame) return;
    // A screen size of zero becomes 1 x 1, which keeps the aspect ratio's division in DrawCamera
    // valid.
    DrawFrame(glm::max(glm::ivec2(Screen::size()), 1), false, nullptr, true);
}

bool RenderSystem::DrawFrame(glm::ivec2 size, bool offscreen, Camera* onlyCamera, bool withOverlays) {
    // When the back-end refuses the frame, nothing is drawn and EndFrame is not called.
    if (!backend_->BeginFrame(size, offscreen)) return false;
    if (onlyCamera != nullptr) {
        DrawCamera(*onlyCamera, size);
    } else {
        cameras_.assign(Camera::allCameras().begin(), Camera::allCameras().end());
        // Lowest depth first; on a tie the camera switched on first. An insertion sort: stable, few
        // cameras, and unlike std::stable_sort it never allocates.
        for (size_t i = 1; i < cameras_.size(); ++i) {
            // The strict comparison keeps ties in place: depths 1, 0, 0 become 0, 0, 1 with the
            // two zeros in their former order.
            for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) {
                std::swap(cameras_[j], cameras_[j - 1]);
            }
        }
        // Without cameras the back-end still gets one empty view with the default setup before the
        // overlays.
        if (cameras_.empty()) {
            backend_->DrawView(ViewSetup{}, {}, {});
        }
        for (const Camera* camera : cameras_) DrawCamera(*camera, size);
    }
    // Overlays are laid out in screen units even when the image has another size, so a capture at
    // scale 2 keeps the same layout.
    if (withOverlays) DrawOverlays(Screen::size());
    backend_->EndFrame();
    return true;
}

void RenderSystem::DrawCamera(const Camera& camera, glm::ivec2 size) {
    const CameraView view = CameraView::From(camera, static_cast<float>(size.x) / static_cast<float>(size.y));
    queue_.Begin(view, settings_, &shadowTexture_);
    for (Renderer* renderer : renderers_) {
        const int layer = renderer->gameObject().layer();
        // The range test comes first because shifting a 32-bit value by a negative amount or by 32
        // and more is undefined.
        if (layer >= 0 && layer < 32 && (camera.cullingMask & (1u << layer)) == 0) continue;
        renderer->Collect(queue_);
    }
    for (RenderSource* source : sources_) source->Collect(queue_);
    queue_.Finish();

    ViewSetup setup;
    setup.viewProjection = view.viewProjection;
    // SolidColor clears colour and depth, Nothing clears neither, and any other flag clears depth
    // only.
    setup.clearColor = camera.clearFlags == CameraClearFlags::SolidColor;
    setup.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    setup.clearColorValue = camera.clearColor;
    setup.ambient = settings_.ambientLight;
    if (const Light* light = Light::main()) {
        // The setup wants the direction towards the light, so a light shining along (0, -1, 0)
        // gives (0, 1, 0). Without a main light both fields keep their defaults.
        setup.toLight = -glm::normalize(light->direction());
        setup.lightColor = light->color * light->intensity;
    }
    backend_->DrawView(setup, queue_.instances(), queue_.batches());
}

void RenderSystem::DrawOverlays(glm::vec2 screenSize) {
    if (overlays_.empty()) return;
    // Painting works on a copy, so an overlay added during a Paint first appears in the next
    // frame.
    paintOrder_.assign(overlays_.begin(), overlays_.end());
    for (OverlayEntry& entry : paintOrder_) entry.order = entry.overlay->sortingOrder();
    std::sort(paintOrder_.begin(), paintOrder_.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    // Indexing, not iterators: painting may remove overlays, which clears their entries here.
    for (size_t i = 0; i < paintOrder_.size(); ++i) {
        Overlay2D* overlay = paintOrder_[i].overlay;
        if (overlay == nullptr) continue;
        drawList_.Clear();
        overlay->Paint(drawList_, screenSize);
        if (!drawList_.commands.empty()) backend_->DrawOverlay(drawList_, screenSize);
    }
    paintOrder_.clear();
}

std::shared_ptr<Texture> RenderSystem::DrawToImage(float scale, Camera* onlyCamera, bool withOverlays) {
    if (!std::isfinite(scale) || scale <= 0.0f) {
        spdlog::error("RenderSystem: an image at scale {} cannot be drawn; scale must be above 0", scale);
        return nullptr;
    }
    const glm::vec2 screen = Screen::size();
    // Rounded, then held to at least one pixel: 1280 x 720 at 0.5 gives 640 x 360, while 100 x 50
    // at 0.001 gives 1 x 1.
    const glm::ivec2 size = glm::max(glm::ivec2(glm::round(screen * scale)), 1);
    auto image = std::make_shared<Texture>();
    image->name = "Screenshot";
    // Pixels are read only after DrawFrame has ended the frame successfully.
    if (!DrawFrame(size, true, onlyCamera, withOverlays) || !backend_->ReadPixels(*image)) {
        spdlog::error("RenderSystem: the {} back-end could not draw an off-screen image of {} x {}",
                      backend_->name(), size.x, size.y);
        return nullptr;
    }
    return image;
}

std::shared_ptr<Texture> RenderSystem::RenderToImage(Camera& camera, float scale) {
    return DrawToImage(scale, &camera, false);
}

std::shared_ptr<Texture> RenderSystem::Capture(float scale) {
    return DrawToImage(scale, nullptr, true);
}

}  // namespace engine
