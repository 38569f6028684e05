/*
 * Assembles the boss fight's interface in code: a hidden panel with two health bars and a caption
 * between them, plus a separate template for damage numbers. BuildFightPanel calls HealthBar once
 * per fighter, and HealthBar stacks two calls of Layer inside its frame before adding the name.
 * Rect places the panel's pieces and Label styles the texts. The finished bars are handed on
 * through the PanelFighting component, and the panel is switched off as the last step.
 */
#include "content/fight_panel.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/panel_fighting.h"

namespace content {
namespace {

constexpr glm::vec4 kFrame{0.10f, 0.10f, 0.18f, 0.85f};
constexpr glm::vec4 kTrail{1.0f, 0.92f, 0.55f, 1.0f};
constexpr glm::vec4 kHeroHealth{0.30f, 0.85f, 0.35f, 1.0f};
constexpr glm::vec4 kBossHealth{0.92f, 0.22f, 0.25f, 1.0f};
constexpr glm::vec4 kLabel{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kOutline{0.08f, 0.08f, 0.15f, 0.8f};
constexpr glm::vec4 kDamage{1.0f, 0.55f, 0.15f, 1.0f};
constexpr float kBarHeight = 64.0f;
constexpr float kInset = 8.0f;
// Below the coin counter in the top corner.
constexpr float kBarsHeight = 0.84f;

// Anchors are fractions of the parent, and the zero size delta makes the rectangle exactly their
// span. Where both anchors share a value the size on that axis is zero, so such callers must set a
// size delta afterwards.
engine::RectTransform& Rect(engine::GameObject& object, const glm::vec2& anchorMin,
                            const glm::vec2& anchorMax) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta({0.0f, 0.0f});
    return rect;
}

engine::Text& Label(engine::GameObject& object, const std::string& text, int size, const glm::vec4& color) {
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(engine::TextAlignment::kMiddleCenter);
    label.SetOutlineColor(kOutline);
    label.SetOutlineDistance({3.0f, 3.0f});
    return label;
}

// A fillable strip inside the bar. The filled type lets the strip be cut short along its width
// without rescaling its rounded ends.
engine::Image& Layer(engine::Transform& bar, const char* name, const glm::vec4& color, bool fromRight) {
    engine::GameObject& layer = engine::GameObject::Create(name, &bar);
    auto& rect = Rect(layer, {0.0f, 0.0f}, {1.0f, 1.0f});
    // The rectangle stretches with the bar, so a negative delta shrinks it: 64 - 2 * 8 leaves a
    // strip 48 high with 8 of frame showing on each side.
    rect.SetSizeDelta({-2.0f * kInset, -2.0f * kInset});
    auto& image = layer.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetShape(engine::Image::Shape::kRoundedRect);
    // 64 / 2 - 8 = 24 is half the strip's height of 48, so its ends are full half circles that run
    // parallel to the frame's radius of 32.
    image.SetCornerRadius(kBarHeight / 2.0f - kInset);
    image.SetType(engine::Image::Type::kFilled);
    image.SetFillMethod(engine::Image::FillMethod::kHorizontal);
    // The two bars drain towards the outer edges, away from each other.
    image.SetFillOrigin(fromRight ? engine::Image::FillOrigin::kRight : engine::Image::FillOrigin::kLeft);
    return image;
}

// `left` and `right` are fractions of the panel's width, while the height is fixed by the size
// delta because both anchors sit at kBarsHeight. On a canvas 1080 units wide, 0.05 to 0.44 gives a
// bar of about 421 units.
engine::GameObject& HealthBar(engine::Transform& panel, const char* name, const char* who, float left,
                              float right, const glm::vec4& health, bool fromRight) {
    engine::GameObject& bar = engine::GameObject::Create(name, &panel);
    auto& rect = Rect(bar, {left, kBarsHeight}, {right, kBarsHeight});
    rect.SetSizeDelta({0.0f, kBarHeight});
    auto& frame = bar.AddComponent<engine::Image>();
    frame.SetColor(kFrame);
    frame.SetShape(engine::Image::Shape::kRoundedRect);
    frame.SetCornerRadius(kBarHeight / 2.0f);
    // The order matters twice: children are found by index, and later siblings draw over earlier
    // ones, so the trail shows only where the health strip has already drawn back.
    Layer(bar.transform(), "Trail", kTrail, fromRight);
    Layer(bar.transform(), "Health", health, fromRight);

    // Created after both layers so that it does not take index 0 or 1 from them.
    engine::GameObject& caption = engine::GameObject::Create("Name", &bar.transform());
    auto& captionRect = Rect(caption, {0.0f, 1.0f}, {1.0f, 1.0f});
    captionRect.SetSizeDelta({0.0f, 70.0f});
    captionRect.SetAnchoredPosition({0.0f, 45.0f});
    Label(caption, who, 52, kLabel);
    return bar;
}

}  // namespace

// The caller owns the template. Its text sits on the root object, so a copy needs no search
// through children to change the number.
std::unique_ptr<engine::GameObject> BuildHpLostTemplate() {
    auto number = engine::GameObject::CreateTemplate("HP Lost");
    number->AddComponent<engine::RectTransform>().SetSizeDelta({320.0f, 130.0f});
    Label(*number, "-0", 96, kDamage);
    return number;
}

engine::GameObject& BuildFightPanel(engine::GameObject& canvas) {
    engine::GameObject& panel = engine::GameObject::Create("PanelFighting", &canvas.transform());
    Rect(panel, {0.0f, 0.0f}, {1.0f, 1.0f});
    engine::Transform& at = panel.transform();
    auto& bars = canvas.AddComponent<game::PanelFighting>();
    // The two spans mirror each other about 0.5 and leave a gap of 0.12 of the width, in whose
    // middle the "VS" stands. Move one bar and the other has to follow.
    bars.hpBarPlayer = HealthBar(at, "HpBarPlayer", "YOU", 0.05f, 0.44f, kHeroHealth, false);
    bars.hpBarEnemy = HealthBar(at, "HpBarEnemy", "BOSS", 0.56f, 0.95f, kBossHealth, true);

    engine::GameObject& versus = engine::GameObject::Create("Versus", &at);
    auto& versusRect = Rect(versus, {0.5f, kBarsHeight}, {0.5f, kBarsHeight});
    versusRect.SetSizeDelta({140.0f, 100.0f});
    Label(versus, "VS", 64, kTrail);
    panel.SetActive(false);
    return panel;
}

}  // namespace content
