/*
 * Builds a small UI tree on the first toast and reuses it for later ones. Showing a toast sets and
 * measures the text, sizes the pill around it, restarts the fade and activates the pill; the fader
 * then drives the opacity each update and deactivates the pill at the end. The active flag is
 * therefore the sole record of whether a toast is showing.
 */
#include "platform/device/toast_overlay.h"

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace platform {
namespace {

constexpr glm::vec4 kPill{0.09f, 0.09f, 0.12f, 0.88f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kFontSize = 46;
constexpr glm::vec2 kPadding{72.0f, 40.0f};
constexpr float kMaxWidth = 960.0f;

// Fades the pill in and out on the real clock and switches it off when done, so a paused or slowed
// game still loses its toast on time.
class ToastFader final : public engine::Component {
public:
    void Restart() { shownAt_ = engine::Time::unscaledTime(); }

    void Update() override {
        const double age = engine::Time::unscaledTime() - shownAt_;
        const double fade = ToastOverlay::kFadeSeconds;
        const double end = fade + ToastOverlay::kHoldSeconds + fade;
        if (age >= end) {
            gameObject().SetActive(false);
            return;
        }
        // The lowest of the three is the opacity. With a 0.25 s fade and an end at 2.5 s, age
        // 0.125 gives 0.5, age 1 gives 1, and age 2.4 gives 0.1 / 0.25 = 0.4.
        const double alpha = std::min({1.0, age / fade, (end - age) / fade});
        if (auto* group = gameObject().GetComponent<engine::CanvasGroup>())
            group->SetAlpha(static_cast<float>(std::max(0.0, alpha)));
    }

private:
    double shownAt_ = 0.0;
};

}  // namespace

ToastOverlay::~ToastOverlay() {
    // The reference reads as null once the engine has destroyed the object, so it is not destroyed
    // twice.
    if (engine::GameObject* root = root_.Get()) engine::Destroy(*root);
}

bool ToastOverlay::Build() {
    if (root_ && pill_ && text_) return true;
    // Without a running engine there is nowhere to create objects; Show then drops the toast, and
    // a later call tries again.
    if (!engine::Engine::HasCurrent()) return false;
    engine::GameObject& root = engine::GameObject::Create("ToastOverlay");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
    root.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
    // Nothing on this canvas ever stops the pointer.
    auto& rootGroup = root.AddComponent<engine::CanvasGroup>();
    rootGroup.SetBlocksRaycasts(false);
    rootGroup.SetInteractable(false);
    engine::DontDestroyOnLoad(root);

    engine::GameObject& pill = engine::GameObject::Create("Toast", &root.transform());
    auto& rect = pill.AddComponent<engine::RectTransform>();
    // Both anchors are one point, so the size delta set in Show is the pill's full size.
    rect.SetAnchors({0.5f, 0.22f}, {0.5f, 0.22f});
    auto& image = pill.AddComponent<engine::Image>();
    image.SetColor(kPill);
    image.SetShape(engine::Image::Shape::kRoundedRect);
    image.SetRaycastTarget(false);
    auto& group = pill.AddComponent<engine::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    pill.AddComponent<ToastFader>();

    engine::GameObject& label = engine::GameObject::Create("Text", &pill.transform());
    auto& labelRect = label.AddComponent<engine::RectTransform>();
    labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The label stretches over the pill less the padding. Show adds the same padding, so the text
    // gets exactly the width it was measured for.
    labelRect.SetSizeDelta({-kPadding.x, -kPadding.y});
    auto& text = label.AddComponent<engine::Text>();
    text.SetFontSize(kFontSize);
    text.SetColor(kWhite);
    text.SetAlignment(engine::TextAlignment::kMiddleCenter);
    text.SetWrap(true);
    text.SetRaycastTarget(false);

    pill.SetActive(false);
    root_ = root;
    pill_ = pill;
    text_ = text;
    return true;
}

void ToastOverlay::Show(std::string_view text) {
    if (!Build()) return;
    text_->SetText(text);
    // Sized to the text, wrapped at most of the screen's width.
    const glm::vec2 natural = text_->PreferredSize();
    // Wrapping a line that just fits would break it on rounding.
    text_->SetWrap(natural.x > kMaxWidth);
    const float width = std::min(natural.x, kMaxWidth);
    // Text 2000 wide and 50 high gives ceil(2000 / 960) = 3 lines, so the pill is 960 + 72 = 1032
    // by 3 x 50 + 40 = 190.
    const float lines = natural.x > kMaxWidth ? std::ceil(natural.x / kMaxWidth) : 1.0f;
    const glm::vec2 size{width + kPadding.x, natural.y * lines + kPadding.y};
    auto* rect = pill_->GetComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    // Half the height gives round ends; the cap of 70 keeps tall pills from turning into ovals.
    pill_->GetComponent<engine::Image>()->SetCornerRadius(std::min(size.y, 140.0f) / 2.0f);
    // Starting at zero opacity avoids a flash at the previous toast's level before the fader first
    // updates.
    pill_->GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
    pill_->GetComponent<ToastFader>()->Restart();
    pill_->SetActive(true);
}

bool ToastOverlay::shown() const {
    return pill_ && pill_->activeSelf();
}

}  // namespace platform
