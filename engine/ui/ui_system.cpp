/*
 * Tracks canvases in registration order, mirrors them as overlays on the running render system,
 * and resolves the pointer to one widget and button. Animate first catches up with a replaced
 * render system, then handles the pointer. Painting and hit testing share DrawsAbove, so where
 * canvases overlap the one painted later wins the hit. A press is kept in pressed_ across frames
 * and becomes a click only if it is released over the same button.
 */
#include "engine/ui/ui_system.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    if (current_ != nullptr) spdlog::error("UiSystem: a second one was created; the newest one is current");
    current_ = this;
    engine_.AddSystem(*this);
    overlayHost_ = RenderSystem::Current();
}

UiSystem::~UiSystem() {
    RenderSystem* host = LiveHost();
    for (Canvas* canvas : canvases_) {
        canvas->registered_ = false;
        if (host != nullptr) host->RemoveOverlay(*canvas);
    }
    engine_.RemoveSystem(*this);
    // A newer system may have taken over as current; it must stay so when an older one goes.
    if (current_ == this) current_ = nullptr;
}

// Compares addresses before anything is called through overlayHost_, since the host may already be
// destroyed.
RenderSystem* UiSystem::LiveHost() const {
    return overlayHost_ != nullptr && overlayHost_ == RenderSystem::Current() ? overlayHost_ : nullptr;
}

void UiSystem::FollowRenderSystem() {
    RenderSystem* running = RenderSystem::Current();
    if (running == overlayHost_) return;
    // A render system that has gone took its overlay list with it; the new one gets every canvas.
    overlayHost_ = running;
    if (running != nullptr) {
        for (Canvas* canvas : canvases_) running->AddOverlay(*canvas);
    }
}

bool UiSystem::IsPointerOverUi() {
    return current_ != nullptr && current_->Raycast(Input::MousePosition()).graphic != nullptr;
}

Button* UiSystem::pressedButton() const {
    return pressed_.Get();
}

void UiSystem::Register(Canvas& canvas) {
    if (canvas.registered_) return;
    canvas.registered_ = true;
    canvas.registration_ = ++registrations_;
    canvases_.push_back(&canvas);
    // If the render system has changed but was not followed yet, there is no live host;
    // FollowRenderSystem then adds this canvas with the rest, so it is not added twice.
    if (RenderSystem* host = LiveHost()) host->AddOverlay(canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    if (!canvas.registered_) return;
    canvas.registered_ = false;
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
    if (RenderSystem* host = LiveHost()) host->RemoveOverlay(canvas);
}

bool UiSystem::DrawsAbove(const Canvas& a, const Canvas& b) {
    if (a.sortingOrder() != b.sortingOrder()) return a.sortingOrder() > b.sortingOrder();
    // Registration numbers only grow, so of two canvases with equal sorting order the one enabled
    // last is on top, and enabling a canvas again raises it.
    return a.registration_ > b.registration_;
}

void UiSystem::Paint(DrawList2D& list, glm::vec2 screenSize) {
    paintOrder_.assign(canvases_.begin(), canvases_.end());
    // Insertion sort: a handful of canvases, mostly in order already, and no scratch memory.
    for (size_t i = 1; i < paintOrder_.size(); ++i) {
        for (size_t j = i; j > 0 && DrawsAbove(*paintOrder_[j - 1], *paintOrder_[j]); --j) {
            std::swap(paintOrder_[j - 1], paintOrder_[j]);
        }
    }
    for (Canvas* canvas : paintOrder_) canvas->Paint(list, screenSize);
}

UiHit UiSystem::Raycast(glm::vec2 screenPoint) {
    UiHit hit;
    const Canvas::Entry* top = nullptr;
    for (Canvas* canvas : canvases_) {
        // A canvas below the best hit so far cannot win, so its widgets are not tested.
        if (hit.canvas != nullptr && !DrawsAbove(*canvas, *hit.canvas)) continue;
        if (const Canvas::Entry* entry = canvas->Raycast(screenPoint, Screen::size())) {
            top = entry;
            hit.canvas = canvas;
        }
    }
    if (top == nullptr) return hit;
    hit.graphic = top->graphic;
    // The press goes to the nearest enabled button at or above the widget within its canvas.
    for (Transform* at = &top->graphic->transform(); at != nullptr; at = at->parent()) {
        if (auto* button = at->gameObject().GetComponent<Button>();
            button != nullptr && button->isActiveAndEnabled()) {
            // The first enabled button ends the climb even when it cannot be clicked, so a button
            // further up does not get the press instead.
            if (button->interactable() && top->interactable) hit.button = button;
            break;
        }
        if (at == &hit.canvas->transform()) break;
    }
    return hit;
}

void UiSystem::Animate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {
    FollowRenderSystem();
    HandlePointer();
}

void UiSystem::HandlePointer() {
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    const bool up = Input::GetMouseButtonUp(0);
    Button* pressed = pressed_.Get();
    // With no pointer activity the raycast is skipped, and a press whose release was not seen is
    // dropped.
    if (!down && !held && !up) {
        if (pressed != nullptr) pressed->SetPressed(false);
        pressed_ = nullptr;
        return;
    }
    const UiHit hit = Raycast(Input::MousePosition());
    if (down) {
        if (pressed != nullptr) pressed->SetPressed(false);
        pressed = hit.button;
        pressed_ = pressed;
    }
    if (pressed == nullptr) return;
    if (up) {
        // Cleared before Click, so a click handler already finds no pressed button. A press and
        // release within one frame pass through both branches and still click.
        pressed_ = nullptr;
        pressed->SetPressed(false);
        // A cancelled touch also reads as a release, but the player did not tap.
        if (pressed == hit.button && Input::GetTouch(0).phase != TouchPhase::Canceled) pressed->Click();
    } else {
        // Sliding off only lifts the button's look; pressed_ stays, so sliding back on presses it
        // again.
        pressed->SetPressed(held && hit.button == pressed);
    }
}

}  // namespace engine
