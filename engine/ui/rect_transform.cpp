/*
 * Works out where a rectangle sits on screen by combining its anchors with the parent's frame, and
 * answers corner, hit-test and movement queries from the result. Frame() climbs to the nearest
 * ancestor rectangle or canvas, recursing so that ancestors are brought up to date first, then
 * hands their frame to UpdateLayout(), or uses Drive() when this object is itself a canvas.
 * Versions tie the levels together: a redone parent gets a fresh number, which no longer matches
 * the one its children recorded.
 */
#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

// Numbers start at 1, which leaves 0 free to mean never laid out.
uint64_t NextLayoutVersion() {
    static uint64_t last = 0;
    return ++last;
}

namespace {

// Rectangles outside any canvas are laid out on the screen itself, one unit a pixel.
const LayoutFrame& ScreenFrame() {
    static LayoutFrame frame;
    // A new version on resize makes the rectangles below lay themselves out again; the matrices
    // stay identity.
    if (frame.version == 0 || frame.rect.max != Screen::size()) {
        frame.rect = {{0.0f, 0.0f}, Screen::size()};
        frame.version = NextLayoutVersion();
    }
    return frame;
}

glm::vec2 Apply(const glm::mat4& matrix, glm::vec2 point) {
    return glm::vec2(matrix * glm::vec4(point, 0.0f, 1.0f));
}

}  // namespace

// The cache keeps its defaults: builtSettings_ at 0 differs from settingsVersion_ at 1, so the
// copy does its own first layout.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_) {}

void RectTransform::Set(glm::vec2& field, const glm::vec2& value) {
    if (field == value) return;
    field = value;
    ++settingsVersion_;
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::StretchToParent() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetAnchoredPosition({0.0f, 0.0f});
    SetSizeDelta({0.0f, 0.0f});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::kHorizontal ? 0 : 1;
    const glm::vec2 span = rect().size() - sizeDelta_;  // the anchors' share of the current size
    glm::vec2 delta = sizeDelta_;
    // With a current size of 300 and a sizeDelta of 100 the anchors give 200, so asking for 250
    // stores 50.
    delta[i] = size - span[i];
    SetSizeDelta(delta);
}

const LayoutFrame& RectTransform::Frame() const {
    if (const Canvas* canvas = GetComponent<Canvas>()) return Drive(canvas->RootFrame(Screen::size()));
    // Ancestors with neither component are passed over, and their pose has no effect here.
    for (const Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
        const GameObject& owner = at->gameObject();
        if (const auto* parentRect = owner.GetComponent<RectTransform>())
            return UpdateLayout(parentRect->Frame());
        if (const auto* canvas = owner.GetComponent<Canvas>())
            return UpdateLayout(canvas->RootFrame(Screen::size()));
    }
    return UpdateLayout(ScreenFrame());
}

bool RectTransform::PoseChanged() const {
    const Transform& pose = transform();
    return pose.localPosition() != builtPosition_ || pose.localRotation() != builtRotation_ ||
           pose.localScale() != builtScale_;
}

const LayoutFrame& RectTransform::UpdateLayout(const LayoutFrame& parent) const {
    if (builtSettings_ == settingsVersion_ && builtParent_ == parent.version && !PoseChanged()) return frame_;
    const Transform& pose = transform();
    builtSettings_ = settingsVersion_;
    builtParent_ = parent.version;
    builtPosition_ = pose.localPosition();
    builtRotation_ = pose.localRotation();
    builtScale_ = pose.localScale();

    // Along one axis, a parent from -100 to 100 with anchors 0 and 1, pivot 0.5 and sizeDelta -20
    // gives size 180, the pivot at 0 and a rect from -90 to 90.
    const glm::vec2 parentSize = parent.rect.size();
    const glm::vec2 anchorLow = parent.rect.min + anchorMin_ * parentSize;
    const glm::vec2 anchorHigh = parent.rect.min + anchorMax_ * parentSize;
    const glm::vec2 size = anchorHigh - anchorLow + sizeDelta_;
    const glm::vec2 pivotAt =
        glm::mix(anchorLow, anchorHigh, pivot_) + anchoredPosition_ + glm::vec2(builtPosition_);
    frame_.rect = {-pivot_ * size, (glm::vec2(1.0f) - pivot_) * size};
    // Scale applies first, then rotation, then the move; the pivot is the local origin, so the
    // first two leave it in place.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(pivotAt, 0.0f)) *
                            glm::mat4_cast(builtRotation_) * glm::scale(glm::mat4(1.0f), builtScale_);
    frame_.toScreen = parent.toScreen * local;
    frame_.fromScreen = glm::inverse(frame_.toScreen);
    frame_.canvasScale = parent.canvasScale;
    frame_.version = NextLayoutVersion();
    return frame_;
}

const LayoutFrame& RectTransform::Drive(const LayoutFrame& root) const {
    // Settings and pose are left out of this check because the frame is copied from the canvas and
    // uses neither.
    if (builtParent_ == root.version) return frame_;
    frame_ = root;
    builtParent_ = root.version;
    frame_.version = NextLayoutVersion();
    return frame_;
}

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() const {
    const LayoutFrame& frame = Frame();
    const Rect& r = frame.rect;
    return {Apply(frame.toScreen, r.min), Apply(frame.toScreen, {r.min.x, r.max.y}),
            Apply(frame.toScreen, r.max), Apply(frame.toScreen, {r.max.x, r.min.y})};
}

std::array<glm::vec2, 4> RectTransform::GetCanvasCorners() const {
    std::array<glm::vec2, 4> corners = GetWorldCorners();
    // Read after GetWorldCorners(), which has just refreshed frame_ through Frame().
    const float scale = frame_.canvasScale;
    for (glm::vec2& corner : corners) corner /= scale;
    return corners;
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    return Apply(Frame().fromScreen, screenPoint);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    return Frame().rect.Contains(ScreenToLocal(screenPoint));
}

glm::vec2 RectTransform::ScreenPosition() const {
    return Apply(Frame().toScreen, {0.0f, 0.0f});
}

void RectTransform::MoveToScreenPosition(glm::vec2 screen) {
    // The difference is taken into the parent's space, where the anchored position lives.
    glm::mat4 fromScreen(1.0f);
    if (const Transform* parent = transform().parent()) {
        if (const auto* parentRect = parent->gameObject().GetComponent<RectTransform>())
            fromScreen = parentRect->Frame().fromScreen;
    }
    // Both points go through the same matrix, so its translation cancels: at a scale of 2, a 20
    // pixel move adds 10 units.
    const glm::vec2 delta = Apply(fromScreen, screen) - Apply(fromScreen, ScreenPosition());
    SetAnchoredPosition(anchoredPosition_ + delta);
}

}  // namespace engine
