#pragma once

#include <cstdint>
#include <glm/ext/vector_int2.hpp>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_queue.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class Engine;
class Renderer;
class RenderSource;

// Draws every frame: the enabled cameras' views lowest depth first, then the overlays (the interface)
// by sorting order. Renderers register themselves while enabled; the back-end (GL in a window or
// off-screen, the null one in tests and headless runs) only draws the batches it is handed.
class RenderSystem final : public EngineSystem {
public:
    // Without a back-end the null one is used. Renderers already enabled in the running scenes join.
    explicit RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current() { return current_; }

    RenderBackend& backend() { return *backend_; }
    // What the last frame (or image) asked of the back-end.
    const RenderStats& stats() const { return backend_->stats(); }
    RenderSettings& settings() { return settings_; }

    // Overlays stay registered until removed; remove one before it is destroyed. Equal sorting orders
    // paint in the order they were added.
    void AddOverlay(Overlay2D& overlay);
    void RemoveOverlay(Overlay2D& overlay);
    void AddSource(RenderSource& source);
    void RemoveSource(RenderSource& source);

    // Headless runs with nothing to show skip the per-frame drawing; images can still be asked for.
    bool drawEachFrame = true;
    void Render() override;

    // One camera's view (enabled or not, without overlays) drawn off-screen at the screen size times
    // `scale`; rows bottom to top. nullptr, after a message, when the back-end cannot draw off-screen.
    std::shared_ptr<Texture> RenderToImage(Camera& camera, float scale = 1.0f);
    // The whole frame as the screen shows it, cameras and overlays, drawn off-screen.
    std::shared_ptr<Texture> Capture(float scale = 1.0f);

    size_t rendererCount() const { return renderers_.size(); }
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);

private:
    struct OverlayEntry {
        Overlay2D* overlay;
        uint64_t sequence;
        int order;
    };

    bool DrawFrame(glm::ivec2 size, bool offscreen, Camera* onlyCamera, bool withOverlays);
    void DrawCamera(const Camera& camera, glm::ivec2 size);
    void DrawOverlays(glm::vec2 screenSize);
    std::shared_ptr<Texture> DrawToImage(float scale, Camera* onlyCamera, bool withOverlays);

    static inline RenderSystem* current_ = nullptr;

    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    Texture shadowTexture_;
    RenderQueue queue_;
    std::vector<Renderer*> renderers_;
    std::vector<RenderSource*> sources_;
    std::vector<OverlayEntry> overlays_;
    std::vector<OverlayEntry> paintOrder_;  // this frame's sorted copy; removals null its entries
    std::vector<Camera*> cameras_;
    DrawList2D drawList_;
    uint64_t overlaySequence_ = 0;
};

}  // namespace engine
