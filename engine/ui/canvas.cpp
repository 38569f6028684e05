/*
 * Turns a branch of game objects into a flat, ordered list of widgets, then paints or hit-tests
 * that list. Paint and Raycast both begin with Refresh, which gets the root frame and lets Visit
 * walk the tree depth first, laying out each rectangle before its children. Painting reads
 * entries_ forwards and hit-testing reads it backwards, so the widget drawn last is the first to
 * be hit.
 */
#include "engine/ui/canvas.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
void ReportMissingRect(const GameObject& object) {
    // The walk repeats for every paint and raycast, so one flag shared by all canvases limits this
    // to a single warning.
    static bool reported = false;
    if (reported) return;
    reported = true;
    spdlog::warn("Canvas: '{}' has a widget but no RectTransform, so it is not drawn", object.name());
}
}  // namespace

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) {
        ui->Register(*this);
        return;
    }
    static bool reported = false;
    if (!reported) {
        spdlog::error("Canvas on '{}': no UiSystem is running, so canvases are neither drawn nor clickable",
                      gameObject().name());
        reported = true;
    }
}

void Canvas::OnDisable() {
    if (!registered_) return;
    if (UiSystem* ui = UiSystem::Current()) ui->Unregister(*this);
}

const LayoutFrame& Canvas::RootFrame(glm::vec2 screenSize) const {
    const auto* scaler = GetComponent<CanvasScaler>();
    float scale = scaler != nullptr && scaler->enabled() ? scaler->ScaleFactor(screenSize) : 1.0f;
    // The scale divides the screen size and its matrix is inverted below, so zero or a non-finite
    // value must not get through.
    if (!std::isfinite(scale) || scale <= 0.0f) scale = 1.0f;
    // A new version makes graphics rebuild their meshes, so it is drawn only when the size or
    // scale changes. A 2160x3840 screen at scale 2 gives a 1080x1920 rectangle, and canvas point
    // (100, 50) lands on pixel (200, 100).
    if (root_.version == 0 || screenSize != rootScreen_ || scale != root_.canvasScale) {
        rootScreen_ = screenSize;
        root_.rect = {{0.0f, 0.0f}, screenSize / scale};
        root_.toScreen = glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f));
        root_.fromScreen = glm::inverse(root_.toScreen);
        root_.canvasScale = scale;
        root_.version = NextLayoutVersion();
    }
    return root_;
}

const std::vector<Canvas::Entry>& Canvas::Refresh(glm::vec2 screenSize) {
    entries_.clear();
    Visit(gameObject(), RootFrame(screenSize), {1.0f, true, true}, true);
    return entries_;
}

// Groups is passed by value, so what a CanvasGroup changes reaches this object and its descendants
// but not its siblings.
void Canvas::Visit(GameObject& object, const LayoutFrame& parent, Groups groups, bool isRoot) {
    RectTransform* rect = nullptr;
    const size_t count = object.componentCount();
    // Groups and the rectangle are gathered in a pass of their own, so they apply wherever they
    // sit among the components.
    for (size_t i = 0; i < count; ++i) {
        Component& component = object.GetComponentAt(i);
        if (dynamic_cast<Canvas*>(&component) != nullptr) {
            // A nested canvas ends the walk here even when its component is disabled.
            if (!isRoot) return;
        } else if (auto* layout = dynamic_cast<RectTransform*>(&component)) {
            rect = layout;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(&component);
                   group != nullptr && group->enabled()) {
            groups.alpha *= group->alpha();
            groups.interactable = groups.interactable && group->interactable();
            groups.blocksRaycasts = groups.blocksRaycasts && group->blocksRaycasts();
        }
    }
    const LayoutFrame* frame = &parent;
    if (rect != nullptr) frame = isRoot ? &rect->Drive(parent) : &rect->UpdateLayout(parent);
    for (size_t i = 0; i < count; ++i) {
        Component& component = object.GetComponentAt(i);
        if (!component.enabled()) continue;
        if (auto* button = dynamic_cast<Button*>(&component)) {
            // Sets the tint that Graphic::Paint reads later, so it has to happen during the walk.
            button->ShowState(groups.interactable);
        } else if (auto* graphic = dynamic_cast<Graphic*>(&component)) {
            if (rect != nullptr) {
                entries_.push_back(
                    {graphic, frame, groups.alpha, groups.interactable, groups.blocksRaycasts});
            } else {
                ReportMissingRect(object);
            }
        }
    }
    Transform& node = object.transform();
    for (size_t i = 0; i < node.childCount(); ++i) {
        GameObject& child = node.GetChild(i)->gameObject();
        if (child.activeSelf()) Visit(child, *frame, groups, false);
    }
}

void Canvas::Paint(DrawList2D& list, glm::vec2 screenSize) {
    Refresh(screenSize);
    // Everything is brought up to date before anything is copied: a text that adds glyphs can grow a
    // shared atlas and so outdate another text's coordinates, which the second pass then rebuilds.
    for (const Entry& entry : entries_) {
        if (entry.alpha > 0.0f) entry.graphic->Prepare(*entry.frame);
    }
    for (const Entry& entry : entries_) entry.graphic->Paint(list, *entry.frame, entry.alpha);
}

// The returned pointer points into entries_ and lasts only until the next Refresh.
const Canvas::Entry* Canvas::Raycast(glm::vec2 screenPoint, glm::vec2 screenSize) {
    Refresh(screenSize);
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (!entry->blocksRaycasts || !entry->graphic->raycastTarget()) continue;
        // The point is taken back into the widget's own space, so the test covers its whole
        // rectangle, including parts a filled image leaves undrawn.
        const glm::vec2 local(entry->frame->fromScreen * glm::vec4(screenPoint, 0.0f, 1.0f));
        if (entry->frame->rect.Contains(local)) return &*entry;
    }
    return nullptr;
}

}  // namespace engine
