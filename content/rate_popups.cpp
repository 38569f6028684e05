/*
 * Builds the rate prompt's canvas and its two popups in code, and registers them and the settings
 * as builders under resource paths. Both popups start from BuildFrame, which makes the veil, the
 * fitted card and the animator; each then adds its own texts and buttons and gives the popup
 * script pointers to them. At run time the animator's events start RatePopupMotion's tweens by
 * name, FitInParent rescales the card for the screen, and a star that is switched on plays its own
 * pop.
 */
#include "content/rate_popups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "content/rate_settings_file.h"
#include "content/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/ui/rate_game.h"
#include "game/ui/stars_popup.h"
#include "game/ui/yes_no_popup.h"

namespace content {

namespace {

namespace colors {
constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.10f, 0.62f};
constexpr glm::vec4 kShadow{0.02f, 0.03f, 0.08f, 0.28f};
constexpr glm::vec4 kCard{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.16f, 0.18f, 0.28f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.77f, 0.12f, 1.0f};
constexpr glm::vec4 kStarDim{0.86f, 0.88f, 0.92f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPrimary{0.20f, 0.73f, 0.38f, 1.0f};
constexpr glm::vec4 kSecondary{0.92f, 0.93f, 0.96f, 1.0f};
constexpr glm::vec4 kSecondaryInk{0.32f, 0.35f, 0.47f, 1.0f};
constexpr glm::vec4 kQuietInk{0.55f, 0.57f, 0.66f, 1.0f};
}  // namespace colors

// Reference pixels of the 1080 x 1920 canvas.
constexpr float kCardWidth = 920.0f;
constexpr float kCardRadius = 56.0f;
constexpr float kShadowDrop = 14.0f;
constexpr float kBadgeSize = 184.0f;
constexpr float kBannerBand = 150.0f;
constexpr float kStarSize = 150.0f;
constexpr float kStarSpacing = 170.0f;
constexpr int kStarCount = 5;
constexpr glm::vec2 kMainTextSize{800.0f, 190.0f};
constexpr glm::vec2 kPrimaryButton{620.0f, 130.0f};
constexpr glm::vec2 kSecondaryButton{390.0f, 120.0f};
// Centre to centre: two 390-wide buttons leave a gap of 20 and together span 800, the width of the
// main text.
constexpr float kSecondaryGap = 410.0f;
constexpr int kMainTextFont = 56;
constexpr int kButtonFont = 52;
// Room around the card (and the badge above it) kept inside the safe area when the screen is short.
constexpr float kFitMargin = 40.0f;
// Every state lasts as long as the close, so the length read when "Close" is triggered (still the state
// before it) is the closing time.
constexpr float kStateSeconds = 0.3f;

// These names must match the event strings in MakePopupController, because the animator's events
// find the methods by name.
constexpr std::array kMotionOperations = {engine::Named<&RatePopupMotion::PlayOpen>("PlayOpen"),
                                          engine::Named<&RatePopupMotion::PlayClose>("PlayClose")};

// A white five-pointed star with soft edges, tinted by the images that show it.
std::shared_ptr<const engine::Texture> MakeStarTexture() {
    constexpr int kSize = 128;
    constexpr int kSamples = 4;
    // Radii are fractions of the texture's side: 0.48 leaves a thin clear rim inside the
    // half-width of 0.5, and the inner corners lie at 0.216.
    constexpr float kOuter = 0.48f;
    constexpr float kInner = kOuter * 0.45f;
    std::array<glm::vec2, 10> corners;
    // Corners alternate between the outer and inner radius every 36 degrees, starting at 90
    // degrees, so corner 0 is a point on the vertical axis.
    for (size_t i = 0; i < corners.size(); ++i) {
        const float angle = 1.5707964f + static_cast<float>(i) * 0.62831855f;
        const float radius = i % 2 == 0 ? kOuter : kInner;
        corners[i] = {0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)};
    }
    // Even-odd test: a ray from the point towards larger x flips the flag at each edge it crosses,
    // so an odd count means inside. Each edge joins a corner to the one before it, and j starts at
    // the last corner to close the outline.
    const auto inside = [&corners](glm::vec2 point) {
        bool in = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const glm::vec2 a = corners[i];
            const glm::vec2 b = corners[j];
            // Exactly one end may lie above the point; this skips level edges and so keeps b.y -
            // a.y from being zero in the division.
            if ((a.y > point.y) != (b.y > point.y) &&
                point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    };
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, "RateStar");
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Counts how many of the pixel's 16 sample points fall in the star; 8 of them give
            // alpha 8 * 255 / 16 = 127, which makes the soft edge.
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const glm::vec2 point{
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kSize,
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kSize};
                    if (inside(point)) ++covered;
                }
            }
            // Four bytes per pixel, row by row: pixel (3, 2) starts at (2 * 128 + 3) * 4 = 1036.
            // The colour stays white even where alpha is 0, so smoothing between pixels brings in
            // no dark fringe.
            const size_t at = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
            texture->pixels[at] = texture->pixels[at + 1] = texture->pixels[at + 2] = 255;
            texture->pixels[at + 3] = static_cast<uint8_t>(covered * 255 / (kSamples * kSamples));
        }
    }
    return texture;
}

// Open runs on into Idle by itself, and Idle waits for the trigger. The transition leaves from any
// state, so a popup can close while it is still opening, and PlayClose has to cope with tweens in
// flight.
std::shared_ptr<const engine::AnimatorController> MakePopupController() {
    auto controller = std::make_shared<engine::AnimatorController>("RatePopup");
    controller->AddState(
        engine::AnimatorState("Open", kStateSeconds).WithEvent(0.0f, "PlayOpen").WithExit("Idle"));
    controller->AddState(engine::AnimatorState("Idle", kStateSeconds));
    controller->AddState(engine::AnimatorState("Close", kStateSeconds).WithEvent(0.0f, "PlayClose"));
    controller->AddTrigger("Close");
    controller->AddTransition("Close", engine::AnimatorController::kAnyState, "Close");
    return controller;
}

engine::Image& StarImage(engine::GameObject& object, const engine::Sprite& star, const glm::vec4& color,
                         bool stopsPointer) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(star);
    image.SetColor(color);
    image.SetRaycastTarget(stopsPointer);
    return image;
}

// Counts on the label being the button's first child and carrying a Text, so a new layout in
// ui::MakeButton must be matched here.
engine::Text& ButtonLabel(engine::Button& button) {
    return *button.transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
}

engine::Button& PrimaryButton(engine::Transform& card, const char* name, float y) {
    engine::GameObject& object = ui::Widget(card, name, ui::At({0.5f, 0.5f}, {0.0f, y}, kPrimaryButton));
    return ui::MakeButton(object, colors::kPrimary, "", kButtonFont, colors::kWhite);
}

engine::Button& SecondaryButton(engine::Transform& card, const char* name, float x, float y,
                                const glm::vec4& ink) {
    engine::GameObject& object = ui::Widget(card, name, ui::At({0.5f, 0.5f}, {x, y}, kSecondaryButton));
    engine::Button& button = ui::MakeButton(object, colors::kSecondary, "", kButtonFont, ink);
    // Dark words on a light face read best without the kit's dark outline.
    ButtonLabel(button).SetOutlineDistance({0.0f, 0.0f});
    return button;
}

// root owns the whole tree; card points into it and is valid only while that tree lives.
struct Frame {
    std::unique_ptr<engine::GameObject> root;
    engine::Transform* card = nullptr;
};

// The parts both popups share: the veil, the safe area above the banner, the fitted card with its
// shadow and gold badge, and the motion the animator drives.
Frame BuildFrame(const char* name, float cardHeight, const engine::Sprite& star) {
    Frame frame{engine::GameObject::CreateTemplate(name)};
    engine::GameObject& root = *frame.root;
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& group = root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<engine::Animator>(MakePopupController());
    auto& motion = root.AddComponent<RatePopupMotion>();

    ui::Fill(ui::Widget(root.transform(), "Backdrop", ui::Stretch()), colors::kBackdrop,
             engine::Image::Shape::kPlain, 0.0f, true);
    // Stretched to the parent, then made 150 shorter and moved up by 75: the top edge stays where
    // it was and the bottom rises by 150.
    const ui::Box safe{
        {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, kBannerBand / 2.0f}, {0.0f, -kBannerBand}, {0.5f, 0.5f}};
    engine::GameObject& safeArea = ui::Widget(root.transform(), "SafeArea", safe);
    engine::GameObject& fit =
        ui::Widget(safeArea.transform(), "Fit", ui::At({0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, cardHeight}));
    // The design height is card, badge and two margins: 860 + 184 + 80 = 1124 for the stars popup.
    // Only half the badge stands above the card, but the card is centred, so the same room is kept
    // on both sides.
    fit.AddComponent<FitInParent>().designSize = {kCardWidth + 2.0f * kFitMargin,
                                                  cardHeight + kBadgeSize + 2.0f * kFitMargin};
    // Pop is separate from Fit because both get scaled: FitInParent sets Fit's scale in
    // LateUpdate, while the open and close tweens work on Pop. On one object each would overwrite
    // the other.
    engine::GameObject& pop = ui::Widget(fit.transform(), "Pop", ui::Stretch());
    const ui::Box shadow{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, -kShadowDrop}, {0.0f, 0.0f}, {0.5f, 0.5f}};
    ui::Fill(ui::Widget(pop.transform(), "Shadow", shadow), colors::kShadow,
             engine::Image::Shape::kRoundedRect, kCardRadius);
    engine::GameObject& card = ui::Widget(pop.transform(), "Card", ui::Stretch());
    ui::Fill(card, colors::kCard, engine::Image::Shape::kRoundedRect, kCardRadius, true);

    motion.group = &group;
    motion.card = &pop.transform();
    frame.card = &card.transform();

    // The badge is added last so it draws over the card's top edge.
    engine::GameObject& badge =
        ui::Widget(pop.transform(), "Badge", ui::At({0.5f, 1.0f}, {0.0f, 0.0f}, {kBadgeSize, kBadgeSize}));
    ui::Fill(badge, colors::kWhite, engine::Image::Shape::kCircle);
    ui::Fill(ui::Widget(badge.transform(), "Disc", ui::Stretch(14.0f)), colors::kGold,
             engine::Image::Shape::kCircle);
    StarImage(ui::Widget(badge.transform(), "Star", ui::Stretch(44.0f)), star, colors::kWhite, false);
    return frame;
}

engine::Text& MainText(engine::Transform& card, float y) {
    engine::GameObject& object = ui::Widget(card, "MainText", ui::At({0.5f, 0.5f}, {0.0f, y}, kMainTextSize));
    engine::Text& text = ui::Label(object, kMainTextFont, colors::kInk, false);
    text.SetWrap(true);
    text.SetBestFit(true, 36, kMainTextFont);
    return text;
}

std::unique_ptr<engine::GameObject> BuildStarsPopup() {
    constexpr float kCardHeight = 860.0f;
    const engine::Sprite star{MakeStarTexture()};
    Frame frame = BuildFrame("StarsPopup", kCardHeight, star);
    engine::Transform& card = *frame.card;
    auto& popup = frame.root->AddComponent<game::StarsPopup>();
    popup.mainText = &MainText(card, 225.0f);

    engine::GameObject& holder = ui::Widget(
        card, "Stars", ui::At({0.5f, 0.5f}, {0.0f, 35.0f}, {kStarSpacing * kStarCount, kStarSize}));
    for (int i = 0; i < kStarCount; ++i) {
        // Centres the row on the holder: with five stars x runs -340, -170, 0, 170, 340.
        const float x = (static_cast<float>(i) - (kStarCount - 1) / 2.0f) * kStarSpacing;
        engine::GameObject& object = ui::Widget(holder.transform(), "Star_" + std::to_string(i),
                                                ui::At({0.5f, 0.5f}, {x, 0.0f}, {kStarSize, kStarSize}));
        // The dim star catches the taps and is the button's graphic; the gold one above it lets
        // them through, so a lit star can still be tapped.
        engine::Image& dim = StarImage(object, star, colors::kStarDim, true);
        auto& button = object.AddComponent<engine::Button>();
        button.SetTargetGraphic(&dim);
        object.AddComponent<ui::PressScale>();
        engine::GameObject& lit = ui::Widget(object.transform(), "Lit", ui::Stretch());
        StarImage(lit, star, colors::kGold, false);
        lit.AddComponent<StarPop>();
        // Starts unlit; switching this object on shows the gold star and sets off
        // StarPop::OnEnable.
        lit.SetActive(false);
    }
    popup.starsHolder = &holder.transform();

    engine::Button& send = PrimaryButton(card, "Send", -125.0f);
    popup.send = &send;
    // Despite its name, sendButton gets the label's Text; the button itself is in send.
    popup.sendButton = &ButtonLabel(send);
    popup.notNowButton =
        &ButtonLabel(SecondaryButton(card, "NotNow", -kSecondaryGap / 2.0f, -290.0f, colors::kSecondaryInk));
    popup.neverButton =
        &ButtonLabel(SecondaryButton(card, "Never", kSecondaryGap / 2.0f, -290.0f, colors::kQuietInk));
    // The explicit move is needed because a member of a local is not moved by itself on return,
    // and a unique_ptr can't be copied.
    return std::move(frame.root);
}

std::unique_ptr<engine::GameObject> BuildYesNoPopup() {
    constexpr float kCardHeight = 680.0f;
    const engine::Sprite star{MakeStarTexture()};
    Frame frame = BuildFrame("YesNoPopup", kCardHeight, star);
    engine::Transform& card = *frame.card;
    auto& popup = frame.root->AddComponent<game::YesNoPopup>();
    popup.mainText = &MainText(card, 135.0f);
    popup.yesButtonText = &ButtonLabel(PrimaryButton(card, "Yes", -55.0f));
    popup.noButtonText =
        &ButtonLabel(SecondaryButton(card, "No", -kSecondaryGap / 2.0f, -220.0f, colors::kQuietInk));
    popup.laterButtonText =
        &ButtonLabel(SecondaryButton(card, "Later", kSecondaryGap / 2.0f, -220.0f, colors::kSecondaryInk));
    return std::move(frame.root);
}

std::unique_ptr<engine::GameObject> BuildPopupCanvas() {
    auto root = engine::GameObject::CreateTemplate("RatePopupCanvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    // The prompt sets the reference for the screen's orientation; the width is matched like the game's own.
    root->AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
    return root;
}

}  // namespace

std::span<const engine::NamedOperation> RatePopupMotion::NamedOperations() const {
    return kMotionOperations;
}

// Alpha and scale get their starting values before the tweens begin, so the popup doesn't flash at
// full size. The fade takes 0.21 s and ends before the 0.3 s scaling, whose OutBack easing goes
// slightly past full size and then settles.
void RatePopupMotion::PlayOpen() {
    if (engine::CanvasGroup* veil = group.Get()) {
        veil->SetAlpha(0.0f);
        engine::Tweens::Float(*veil, 0.0f, 1.0f, kOpenSeconds * 0.7f,
                              [veil](float alpha) { veil->SetAlpha(alpha); });
    }
    if (engine::Transform* shown = card.Get()) {
        shown->SetLocalScale(glm::vec3(0.8f, 0.8f, 1.0f));
        engine::Tweens::Scale(*shown, glm::vec3(1.0f), kOpenSeconds).SetEase(engine::Ease::OutBack);
    }
}

// Running tweens are killed first and the new ones start from the present values, so closing
// halfway through the opening makes no jump. They last 0.22 s, inside the 0.3 s Close state.
void RatePopupMotion::PlayClose() {
    if (engine::CanvasGroup* veil = group.Get()) {
        // The veil keeps stopping taps while it fades, so nothing under it reacts to a late tap.
        veil->SetInteractable(false);
        engine::Tweens::KillAll(*veil);
        engine::Tweens::Float(*veil, veil->alpha(), 0.0f, kCloseSeconds, [veil](float alpha) {
            veil->SetAlpha(alpha);
        }).SetEase(engine::Ease::InCubic);
    }
    if (engine::Transform* shown = card.Get()) {
        engine::Tweens::KillAll(*shown);
        engine::Tweens::Scale(*shown, glm::vec3(0.86f, 0.86f, 1.0f), kCloseSeconds)
            .SetEase(engine::Ease::InCubic);
    }
}

// Works in every late frame, so a rotated or resized screen is followed. With a design of 1000 x
// 1124 and room of 1080 x 562 the ratios are 1.08 and 0.5, so the scale is 0.5; the leading 1
// prevents enlarging.
void FitInParent::LateUpdate() {
    const engine::Transform* parent = transform().parent();
    const auto* area =
        parent != nullptr ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    // A missing parent rectangle or an empty size leaves the scale as it was, and the divisions
    // below never meet a zero.
    if (area == nullptr || designSize.x <= 0.0f || designSize.y <= 0.0f) return;
    const engine::Rect room = area->rect();
    if (room.width() <= 0.0f || room.height() <= 0.0f) return;
    const float scale = std::min({1.0f, room.width() / designSize.x, room.height() / designSize.y});
    if (std::abs(transform().localScale().x - scale) > 1e-4f) transform().SetLocalScale({scale, scale, 1.0f});
}

void StarPop::OnEnable() {
    // A punch swings around the scale it starts from, so one that is still running is ended first.
    engine::Tweens::KillAll(transform(), true);
    engine::Tweens::PunchScale(transform(), glm::vec3(0.3f, 0.3f, 0.0f), 0.3f, 6, 0.5f);
}

void RegisterRatePopups(engine::Resources& resources) {
    resources.Register<game::RateGameSettings>(game::RateGame::kSettingsPath,
                                               [] { return LoadRateSettings(); });
    resources.Register<engine::GameObject>(kRatePopupCanvasPath, [] { return BuildPopupCanvas(); });
    resources.Register<engine::GameObject>(kStarsPopupPath, [] { return BuildStarsPopup(); });
    resources.Register<engine::GameObject>(kYesNoPopupPath, [] { return BuildYesNoPopup(); });
}

}  // namespace content
