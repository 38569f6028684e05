#pragma once

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/ui/layout_frame.h"

namespace engine {

// A rectangle laid out inside its parent's: the anchors are fractions of the parent rectangle, the
// pivot a fraction of this one, `anchoredPosition` moves the pivot from where the anchors put it and
// `sizeDelta` is the size beyond the anchors' span, all in canvas units. The object's Transform applies
// on top, about the pivot: its local position offsets, its local rotation and scale turn and grow the
// rectangle and its children (punch and spin effects).
//
// Layout is cached: it is redone only when a setting here, the object's local pose, or the parent's
// layout has changed since the last time.
class RectTransform final : public Component {
public:
    enum class Axis { kHorizontal, kVertical };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    const glm::vec2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const glm::vec2& anchor) { Set(anchorMin_, anchor); }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const glm::vec2& anchor) { Set(anchorMax_, anchor); }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    const glm::vec2& pivot() const { return pivot_; }
    void SetPivot(const glm::vec2& pivot) { Set(pivot_, pivot); }
    const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const glm::vec2& position) { Set(anchoredPosition_, position); }
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const glm::vec2& size) { Set(sizeDelta_, size); }
    // Makes the rectangle `size` long on one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors spanning the whole parent with no margin.
    void StretchToParent();

    // The laid-out rectangle in its own space, the pivot at the origin.
    Rect rect() const { return Frame().rect; }
    // Corners bottom-left, top-left, top-right, bottom-right, after the Transform's pose.
    std::array<glm::vec2, 4> GetWorldCorners() const;   // screen pixels, origin bottom-left
    std::array<glm::vec2, 4> GetCanvasCorners() const;  // canvas units, from the canvas's bottom-left
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // The pivot in screen pixels, for effects that start from an interface element.
    glm::vec2 ScreenPosition() const;
    // Moves the anchored position so that the pivot lands on a screen pixel (labels that follow a world
    // object).
    void MoveToScreenPosition(glm::vec2 screen);

    // Moves on each time the layout is redone; the same value means nothing moved.
    uint64_t layoutVersion() const { return Frame().version; }
    // The layout as of now, computed on demand from the ancestors.
    const LayoutFrame& Frame() const;
    // Brings the layout up to date below a parent frame the caller already has (the canvas walk).
    const LayoutFrame& UpdateLayout(const LayoutFrame& parent) const;
    // The canvas's own rectangle: follows the canvas's screen rectangle whatever the settings say.
    const LayoutFrame& Drive(const LayoutFrame& root) const;

private:
    void Set(glm::vec2& field, const glm::vec2& value);
    bool PoseChanged() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
    uint64_t settingsVersion_ = 1;

    // The cache: the frame and what it was computed from.
    mutable LayoutFrame frame_;
    mutable uint64_t builtSettings_ = 0;
    mutable uint64_t builtParent_ = 0;
    mutable glm::vec3 builtPosition_{0.0f};
    mutable glm::quat builtRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 builtScale_{1.0f};
};

}  // namespace engine
