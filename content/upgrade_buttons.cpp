#include "content/upgrade_buttons.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "content/particle_coins.h"
#include "content/screen_anchor.h"
#include "content/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progress/upgrade_controller.h"

namespace content {
namespace {

using engine::Image;
using ui::At;
using ui::Box;
using ui::Stretch;

constexpr glm::vec2 kButtonSize{320.0f, 340.0f};
constexpr float kButtonGap = 60.0f;
// Clear of the 150 reference pixels the banner takes at the bottom, with room for the free-level pill.
constexpr float kGroupBottom = 230.0f;

constexpr glm::vec4 kFace{0.27f, 0.31f, 0.45f, 1.0f};        // muted: the next level cannot be paid
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.22f};         // the bevel under each face
constexpr glm::vec4 kAffordable{0.22f, 0.78f, 0.33f, 1.0f};  // bright: tap to buy
constexpr glm::vec4 kBadge{1.0f, 0.80f, 0.15f, 1.0f};
constexpr glm::vec4 kLevelPill{0.0f, 0.0f, 0.0f, 0.30f};
constexpr glm::vec4 kCoin{1.0f, 0.78f, 0.10f, 1.0f};
constexpr glm::vec4 kCoinRim{0.85f, 0.52f, 0.05f, 1.0f};
constexpr glm::vec4 kFree{0.62f, 0.28f, 0.95f, 1.0f};
constexpr glm::vec4 kAdTag{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kAdTagText{0.45f, 0.15f, 0.75f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kSparkle{0.55f, 1.0f, 0.45f, 1.0f};

// Breathes the highlight while the button's animator runs, which it does exactly while the next level is
// affordable; at rest otherwise.
class HighlightPulse : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> target;
    float amount = 0.05f;

    void LateUpdate() override {
        if (!target) return;
        float scale = 1.0f;
        if (animator && animator->enabled()) {
            const float turn = animator->NormalizedTime();
            const float phase = turn - std::floor(turn);
            scale += amount * 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * phase));
        }
        if (target->localScale().x != scale) target->SetLocalScale({scale, scale, 1.0f});
    }
};

std::shared_ptr<const engine::AnimatorController> PulseAnimation() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("Upgrade Pulse");
        made->AddState(engine::AnimatorState("Pulse", 0.9f, true));
        return std::shared_ptr<const engine::AnimatorController>(std::move(made));
    }();
    return controller;
}

engine::ParticleSettings UpgradeSparkle() {
    engine::ParticleSettings burst;
    burst.duration = 0.2f;
    burst.loop = false;
    burst.playOnAwake = false;
    burst.startLifetime = 0.7f;
    burst.startSpeed = 1.4f;
    burst.startSize = 0.16f;
    // Drawn as interface dots (ParticleCoins), not in the world.
    burst.startColor = glm::vec4(glm::vec3(kSparkle), 0.0f);
    burst.gravityModifier = 0.3f;
    burst.shape.type = engine::EmitterShape::Cone;
    burst.shape.radius = 0.2f;
    burst.shape.angle = 35.0f;
    burst.rateOverTime = 0.0f;
    burst.bursts = {{0.0f, 24}};
    burst.maxParticles = 24;
    return burst;
}

// A band along the bottom edge, kept between the rounded corners so it never shows outside the face.
Box BottomBand(float radius) {
    return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 6.0f}, {-2.0f * radius, 16.0f}, {0.5f, 0.0f}};
}

engine::Text& TextWidget(engine::Transform& parent, std::string_view name, const Box& box, int size,
                         std::string_view text, const glm::vec4& color = kWhite) {
    engine::GameObject& object = ui::Widget(parent, name, box);
    engine::Text& label = ui::Label(object, size, color);
    label.SetText(std::string(text));
    return label;
}

engine::GameObject& UpgradeButton(engine::Transform& holder, std::string_view name, game::TypeUpgrade type,
                                  std::string_view title, float x) {
    engine::GameObject& button = ui::Widget(holder, name, At({0.5f, 0.5f}, {x, 0.0f}, kButtonSize));
    const float radius = kButtonSize.y * 0.16f;
    Image& face = ui::Fill(button, kFace, Image::Shape::kRoundedRect, radius, true);
    auto& click = button.AddComponent<engine::Button>();
    click.SetTargetGraphic(&face);
    click.SetDisabledColor({0.70f, 0.70f, 0.70f, 0.85f});
    button.AddComponent<ui::PressScale>();
    engine::Transform& at = button.transform();

    // 0: a darker band along the bottom, so the face reads as a raised key.
    engine::GameObject& shade = ui::Widget(at, "Shade", BottomBand(radius));
    ui::Fill(shade, kShade, Image::Shape::kRoundedRect, 8.0f);

    // 1: the highlight over the whole face while the next level is affordable.
    engine::GameObject& highlight = ui::Widget(at, "BgCanUpgrade", Stretch());
    ui::Fill(highlight, kAffordable, Image::Shape::kRoundedRect, radius);
    //    its 0: the "up" badge in the corner, the picture that flies off on a purchase.
    engine::GameObject& badge =
        ui::Widget(highlight.transform(), "Arrow",
                   {{1.0f, 1.0f}, {1.0f, 1.0f}, {-6.0f, -6.0f}, {92.0f, 92.0f}, {0.5f, 0.5f}});
    ui::Fill(badge, kBadge, Image::Shape::kCircle);
    TextWidget(badge.transform(), "Up", Stretch(), 50, "\xE2\x96\xB2");  // ▲
    engine::GameObject& bevel = ui::Widget(highlight.transform(), "Shade", BottomBand(radius));
    ui::Fill(bevel, {0.0f, 0.25f, 0.05f, 0.30f}, Image::Shape::kRoundedRect, 8.0f);

    // 2: the price, with a coin before it.
    engine::Text& price =
        TextWidget(at, "TextCost", At({0.5f, 0.5f}, {30.0f, -72.0f}, {220.0f, 84.0f}), 64, "0");
    engine::GameObject& coin =
        ui::Widget(price.transform(), "Coin", At({0.5f, 0.5f}, {-120.0f, 0.0f}, {62.0f, 62.0f}));
    ui::Fill(coin, kCoinRim, Image::Shape::kCircle);
    engine::GameObject& coinFace = ui::Widget(coin.transform(), "Face", Stretch(7.0f));
    ui::Fill(coinFace, kCoin, Image::Shape::kCircle);
    TextWidget(coinFace.transform(), "Mark", Stretch(), 34, "$", kCoinRim);

    // 3: the free level for a rewarded ad, a pill over the bottom edge; hidden until a purchase.
    engine::GameObject& free =
        ui::Widget(at, "ButtonUpgradeFree", At({0.5f, 0.0f}, {0.0f, 0.0f}, {270.0f, 96.0f}));
    engine::Button& freeButton = ui::MakeButton(free, kFree, "FREE", 54);
    freeButton.SetDisabledColor({0.75f, 0.75f, 0.75f, 0.7f});
    if (auto* label = free.transform().GetChild(0)) {
        label->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({42.0f, 0.0f});
    }
    engine::GameObject& tag =
        ui::Widget(free.transform(), "AdTag", At({0.0f, 0.5f}, {54.0f, 0.0f}, {76.0f, 56.0f}));
    ui::Fill(tag, kAdTag, Image::Shape::kRoundedRect, 14.0f);
    TextWidget(tag.transform(), "Label", Stretch(), 34, "AD", kAdTagText).SetOutlineDistance({0.0f, 0.0f});

    // 4: the level, in a dark pill at the top.
    engine::GameObject& levelPill =
        ui::Widget(at, "TextLevel", At({0.5f, 1.0f}, {0.0f, -54.0f}, {180.0f, 72.0f}));
    ui::Fill(levelPill, kLevelPill, Image::Shape::kRoundedRect, 36.0f);
    ui::Label(levelPill, 46, kWhite).SetText("Lv 1");

    // 5: what the button buys.
    TextWidget(at, "Title", At({0.5f, 0.5f}, {0.0f, 38.0f}, {300.0f, 90.0f}), 58, title);

    // 6: a burst on every upgrade.
    engine::GameObject& burst = engine::GameObject::Create("FX_Upgrade", &at);
    burst.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto& sparkle = burst.AddComponent<engine::ParticleSystem>(UpgradeSparkle());
    // The sparks fly in front of the camera under the button and are drawn as interface dots over it:
    // world particles would draw behind the interface.
    auto& anchor = burst.AddComponent<ScreenAnchor>();
    anchor.widget = button.GetComponent<engine::RectTransform>();
    auto& sparks = burst.AddComponent<ParticleCoins>();
    sparks.particle = &sparkle;
    sparks.layer = &at;
    sparks.coinSize = 30.0f;

    auto& animator = button.AddComponent<engine::Animator>(PulseAnimation());
    auto& pulse = button.AddComponent<HighlightPulse>();
    pulse.animator = &animator;
    pulse.target = &highlight.transform();

    auto& upgrade = button.AddComponent<game::UpgradeController>();
    upgrade.typeUpgrade = type;
    return button;
}

}  // namespace

engine::GameObject& BuildUpgradeButtons(engine::Transform& parent) {
    const float width = 2.0f * kButtonSize.x + kButtonGap;
    engine::GameObject& holder =
        ui::Widget(parent, "Upgrade",
                   {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kGroupBottom}, {width, kButtonSize.y}, {0.5f, 0.0f}});
    const float offset = (kButtonSize.x + kButtonGap) / 2.0f;
    UpgradeButton(holder.transform(), "UpgradeTime", game::TypeUpgrade::Time, "YEARS", -offset);
    UpgradeButton(holder.transform(), "UpgradeIncome", game::TypeUpgrade::Income, "INCOME", offset);
    return holder;
}

}  // namespace content
