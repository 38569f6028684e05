#pragma once

#include <string_view>

#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
class RectTransform;
class CanvasGroup;
}  // namespace engine

namespace platform {

// Puts a short notice on screen for the device.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;
    virtual void Show(std::string_view text) = 0;
};

// A dark rounded pill with white text a little below the middle of the screen, on a canvas above the
// ads in the persistent scene. It fades in, stays about two seconds of real time and fades out; it never
// stops the pointer. A new toast replaces the one showing.
class ToastOverlay final : public ToastPresenter {
public:
    static constexpr int kSortingOrder = 30100;
    // Real seconds a toast is fully shown, and its fades.
    static constexpr double kHoldSeconds = 2.0;
    static constexpr double kFadeSeconds = 0.25;

    ToastOverlay() = default;
    ~ToastOverlay() override;
    ToastOverlay(const ToastOverlay&) = delete;
    ToastOverlay& operator=(const ToastOverlay&) = delete;

    void Show(std::string_view text) override;
    // A toast is on screen (fading or not).
    bool shown() const;

private:
    bool Build();

    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> pill_;
    engine::Ref<engine::Text> text_;
};

}  // namespace platform
