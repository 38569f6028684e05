#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {

class Button;
class Canvas;
class DrawList2D;
class Engine;
class Graphic;
class RenderSystem;

// What the pointer lands on: the topmost widget that stops it, and the button it would click (none
// when that widget belongs to no button, or to one that cannot be clicked now).
struct UiHit {
    Graphic* graphic = nullptr;
    Button* button = nullptr;
    Canvas* canvas = nullptr;
};

// The interface service: keeps the enabled canvases, hands them to the running RenderSystem as
// overlays (also one started later), and turns the pointer into button presses and clicks. The
// pointer is handled in the animation stage: after the input poll and the frame's hooks, before
// drawing, so a click's effects show in the same frame and buttons still work at time scale 0.
//
// A widget stops the pointer when it is a raycast target and no group above it has blocksRaycasts
// off, even while its button is not interactable: a disabled button on top never lets a tap through
// to what lies under it.
class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current() { return current_; }
    // Whether the pointer is over a widget that stops it, so that game code can leave such taps alone.
    static bool IsPointerOverUi();

    void Animate(float deltaTime, float unscaledDeltaTime) override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // Every canvas in drawing order: by sorting order, then by when it was enabled.
    void Paint(DrawList2D& list, glm::vec2 screenSize);
    UiHit Raycast(glm::vec2 screenPoint);
    Button* pressedButton() const;

private:
    static bool DrawsAbove(const Canvas& a, const Canvas& b);
    // The render system the canvases were handed to, while it is still the running one.
    RenderSystem* LiveHost() const;
    void FollowRenderSystem();
    void HandlePointer();

    static inline UiSystem* current_ = nullptr;
    Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> paintOrder_;
    uint64_t registrations_ = 0;
    Ref<Button> pressed_;
    RenderSystem* overlayHost_ = nullptr;
};

}  // namespace engine
