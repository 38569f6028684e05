#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/layout_frame.h"

namespace engine {

class Button;
class GameObject;
class Graphic;

// The root of an interface drawn over the screen. Its rectangle is the whole screen in canvas units
// (pixels divided by the scale factor of a CanvasScaler beside it, else 1). The widgets of its
// branch paint in hierarchy order, parents before children, so later siblings draw on top. A Canvas
// further down starts a separate canvas of its own. Canvases register with the UiSystem while enabled,
// and higher sorting orders draw over lower ones.
class Canvas final : public Component, public Overlay2D {
public:
    // One widget as this frame paints and hit-tests it.
    struct Entry {
        Graphic* graphic;
        const LayoutFrame* frame;
        float alpha;  // product of the alphas of the groups above
        bool interactable;
        bool blocksRaycasts;
    };

    Canvas() = default;
    // Copies the settings; the copy registers by itself once enabled.
    Canvas(const Canvas& other) : Component(other), sortingOrder_(other.sortingOrder_) {}

    int sortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Screen pixels per canvas unit, as of the latest layout.
    float scaleFactor() const { return root_.canvasScale; }

    void OnEnable() override;
    void OnDisable() override;

    void Paint(DrawList2D& list, glm::vec2 screenSize) override;
    // Brings the layout up to date and lists the visible widgets in painting order. Only what changed
    // since the last call is laid out again.
    const std::vector<Entry>& Refresh(glm::vec2 screenSize);
    // The last-painted widget under a screen point that stops the pointer, or nullptr.
    const Entry* Raycast(glm::vec2 screenPoint, glm::vec2 screenSize);
    // The canvas's own rectangle; the frame every direct child is laid out in.
    const LayoutFrame& RootFrame(glm::vec2 screenSize) const;

private:
    struct Groups {
        float alpha;
        bool interactable;
        bool blocksRaycasts;
    };

    void Visit(GameObject& object, const LayoutFrame& parent, Groups groups, bool isRoot);

    friend class UiSystem;

    int sortingOrder_ = 0;
    uint64_t registration_ = 0;  // set by the UiSystem: among equal sorting orders, later ones draw on top
    bool registered_ = false;
    mutable LayoutFrame root_;
    mutable glm::vec2 rootScreen_{-1.0f};
    std::vector<Entry> entries_;
};

}  // namespace engine
