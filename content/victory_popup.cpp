/*
 * Builds the popup shown when a level is won as one tree of widgets, and wires it to the two
 * components on its root. BuildVictoryPopup adds PopupEnding and VictoryJuice first, then calls
 * the section builders, which create their widgets back to front and store in those components the
 * parts to be driven later. The tree is left inactive; activating it starts the entrance, star and
 * ray animations, and deactivating it stops them. CoinAmountRow works apart from this, laying out
 * its row again whenever its amount text changes.
 */
#include "content/victory_popup.h"

#include <array>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/ui_kit.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/ease_curve.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/popup_ending.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Transform;
using ui::At;
using ui::Box;
using ui::Fill;
using ui::Label;
using ui::Stretch;
using ui::Widget;

constexpr glm::vec2 kCenter{0.5f, 0.5f};

constexpr glm::vec4 kBackdrop{0.04f, 0.03f, 0.10f, 0.78f};
constexpr glm::vec4 kRays{0.80f, 0.88f, 1.0f, 0.14f};
// Sets the spacing of the rays, the width of each wedge and the turn of one animation loop, so all
// three stay in step when it changes.
constexpr int kRayCount = 16;
constexpr glm::vec4 kGold{1.0f, 0.84f, 0.22f, 1.0f};
constexpr glm::vec4 kGoldDeep{0.92f, 0.58f, 0.06f, 1.0f};
constexpr glm::vec4 kGoldLight{1.0f, 0.90f, 0.40f, 1.0f};
constexpr glm::vec4 kRibbon{0.97f, 0.36f, 0.24f, 1.0f};
constexpr glm::vec4 kRibbonShade{0.68f, 0.18f, 0.14f, 1.0f};
constexpr glm::vec4 kCream{1.0f, 0.96f, 0.82f, 1.0f};
constexpr glm::vec4 kCardBorder{1.0f, 0.80f, 0.28f, 1.0f};
constexpr glm::vec4 kCardFace{0.22f, 0.17f, 0.45f, 1.0f};
constexpr glm::vec4 kCaption{0.82f, 0.78f, 1.0f, 1.0f};
constexpr glm::vec4 kRim{0.10f, 0.08f, 0.22f, 1.0f};
constexpr glm::vec4 kNeedle{0.99f, 0.99f, 1.0f, 1.0f};
constexpr glm::vec4 kWatchAds{0.20f, 0.78f, 0.30f, 1.0f};
constexpr glm::vec4 kAdMarkText{0.40f, 0.14f, 0.04f, 1.0f};
constexpr glm::vec4 kVeil{0.06f, 0.05f, 0.14f, 0.55f};
constexpr glm::vec4 kNextLevel{0.52f, 0.47f, 0.78f, 1.0f};

// The spinner's zones, by the needle angles they span (counter-clockwise from straight up), in the
// multipliers' order; the borders are those of game::SpinMultiplierAt.
struct Zone {
    const char* label;
    // The left border, always the larger angle; `to` is the right one. The painted bands use only
    // `to`, while the label sits halfway between the two.
    float from;
    float to;
    glm::vec4 color;
    // Distance of the label's centre from the spinner's centre, in reference pixels.
    float labelRadius;
    int fontSize;
};
// The zones must adjoin, each `from` equal to the `to` before it, and run from 90 down to -90,
// because BuildSpinner paints every band from the left edge and lets the next zone show where it
// ends.
constexpr std::array<Zone, 4> kZones{{
    {"\u00d72", 90.0f, 18.0f, {0.25f, 0.64f, 1.0f, 1.0f}, 245.0f, 66},
    {"\u00d73", 18.0f, -41.0f, {0.36f, 0.86f, 0.30f, 1.0f}, 245.0f, 66},
    {"\u00d74", -41.0f, -78.0f, {1.0f, 0.60f, 0.10f, 1.0f}, 245.0f, 60},
    // The narrowest zone: its label sits further out, where the wedge is wide enough.
    {"\u00d75", -78.0f, -90.0f, {0.96f, 0.22f, 0.46f, 1.0f}, 288.0f, 44},
}};

// The diameter of the full disc; only its upper half is painted, so the gauge stands 360 high
// above the spinner's centre.
constexpr float kSpinnerSize = 720.0f;
constexpr float kZoneInset = 20.0f;
// With the inset above, the coloured ring runs from radius 150 to 340, and the usual label radius
// of 245 is its middle.
constexpr float kHoleSize = 300.0f;

// Pops the card and the header in when the popup opens and keeps the stars pulsing while it shows.
class VictoryJuice : public engine::Component {
public:
    // Filled in by the builders below, the card by BuildVictoryPopup and the rest by BuildHeader.
    // Each is checked before use, so a part that is not set is simply not animated.
    engine::Ref<Transform> card;
    engine::Ref<Transform> header;
    engine::Ref<Transform> stars;
    engine::Ref<Transform> rays;

    // Every scale and angle is reset before its tween starts, so reopening the popup looks the
    // same even if it was closed halfway through an animation.
    void OnEnable() override {
        PopIn(card, 0.0f);
        PopIn(header, 0.12f);
        if (stars) {
            stars->SetLocalScale(glm::vec3(1.0f));
            engine::Tweens::Scale(*stars, 1.08f, 0.6f)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
        if (rays) {
            // One ray's spacing a loop, so every loop starts where the last one ended.
            rays->SetLocalEulerAngles(glm::vec3(0.0f));
            // With 16 rays a loop turns 22.5 degrees in 1.5 seconds, so a full turn takes 24
            // seconds.
            engine::Tweens::LocalRotate(*rays, {0.0f, 0.0f, 360.0f / kRayCount}, 1.5f,
                                        engine::RotateMode::FastBeyond360)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart);
        }
    }
    // The star and ray tweens loop without end, so they have to be killed here; otherwise they
    // would go on while the popup is hidden and the next OnEnable would add a second set on top.
    void OnDisable() override {
        for (const auto& part : {card, header, stars, rays}) {
            if (part) engine::Tweens::KillAll(*part);
        }
    }

private:
    static void PopIn(const engine::Ref<Transform>& part, float delay) {
        if (!part) return;
        // Applied at once, not after the delay, so the header waits at its small size instead of
        // showing at full size and then jumping back. OutBack carries the scale slightly past 1
        // before it settles.
        part->SetLocalScale(glm::vec3(0.6f));
        engine::Tweens::Scale(*part, 1.0f, 0.35f).SetDelay(delay).SetEase(engine::Ease::OutBack);
    }
};

// Centres an amount and its coin mark as one group, following the amount's width as it changes.
class CoinAmountRow : public engine::Component {
public:
    engine::Ref<engine::Text> amount;
    engine::Ref<engine::RectTransform> coin;
    float gap = 12.0f;

    void LateUpdate() override {
        // Measures only when the text differs from the one last laid out, so an unchanged amount
        // costs one comparison per frame.
        if (!amount || !coin || amount->text() == laidText_) return;
        laidText_ = amount->text();
        auto* amountRect = amount->GetComponent<engine::RectTransform>();
        if (amountRect == nullptr) return;
        const float width = amount->PreferredSize().x;
        const float coinWidth = coin->sizeDelta().x;
        const float total = width + gap + coinWidth;
        amountRect->SetSizeDelta({width + 8.0f, amountRect->sizeDelta().y});
        // Both positions are measured from the row's centre. With a text width of 200, a gap of 15
        // and a coin of 100 the total is 315: the amount is centred at -57.5 and the coin at
        // 107.5, so the group spans -157.5 to 157.5. The 8 extra pixels of box width do not enter
        // the sum.
        amountRect->SetAnchoredPosition({-total / 2.0f + width / 2.0f, 0.0f});
        coin->SetAnchoredPosition({total / 2.0f - coinWidth / 2.0f, 0.0f});
    }

private:
    std::string laidText_;
};

// A slice of the upper half disc: a radial fill from needle angle 90 (the left edge) clockwise to
// `toDegrees`; -90 gives the whole half.
Image& Sector(GameObject& object, const glm::vec4& color, float toDegrees) {
    Image& image = Fill(object, color, Image::Shape::kCircle);
    image.SetType(Image::Type::kFilled);
    image.SetFillMethod(Image::FillMethod::kRadial360);
    image.SetFillOrigin(Image::FillOrigin::kLeft);
    image.SetFillClockwise(true);
    // The share of the full circle between the left edge and the border: 18 gives 72 / 360 = 0.2,
    // and -90 gives 0.5.
    image.SetFillAmount((90.0f - toDegrees) / 360.0f);
    return image;
}

// Where a needle angle points, `radius` out from the spinner's centre.
glm::vec2 AlongNeedle(float degrees, float radius) {
    // Positive angles lean left, hence the negated sine: 90 points to (-radius, 0), 0 to (0,
    // radius) and -90 to (radius, 0).
    const float a = glm::radians(degrees);
    return {-std::sin(a) * radius, std::cos(a) * radius};
}

engine::RectTransform& Coin(Transform& parent, const char* name, const Box& box) {
    GameObject& coin = Widget(parent, name, box);
    Fill(coin, kGoldDeep, Image::Shape::kCircle);
    // Both insets are shares of the coin's width, so the mark keeps its proportions at any size;
    // at 100 the face is inset by 11 and the shine by a further 16.
    GameObject& face = Widget(coin.transform(), "Face", Stretch(box.size.x * 0.11f));
    Fill(face, kGold, Image::Shape::kCircle);
    GameObject& shine = Widget(face.transform(), "Shine", Stretch(box.size.x * 0.16f));
    Fill(shine, kGoldLight, Image::Shape::kCircle);
    return *coin.GetComponent<engine::RectTransform>();
}

// An amount label with its coin mark, centred together in a row.
engine::Text& CoinAmount(Transform& parent, const char* name, const Box& box, int fontSize, float coinSize) {
    GameObject& row = Widget(parent, name, box);
    GameObject& label =
        Widget(row.transform(), "Amount", At(kCenter, {0.0f, 0.0f}, {box.size.x, box.size.y}));
    engine::Text& text = Label(label, fontSize, kGold);
    // Differs from the row's empty laidText_, so the first LateUpdate lays the row out even before
    // a real amount is set.
    text.SetText("0");
    auto& layout = row.AddComponent<CoinAmountRow>();
    layout.amount = text;
    // The coin and the label both start at the row's centre; CoinAmountRow moves them apart and
    // replaces the label's width.
    layout.coin = Coin(row.transform(), "Coin", At(kCenter, {0.0f, 0.0f}, {coinSize, coinSize}));
    layout.gap = coinSize * 0.15f;
    return text;
}

engine::Transform& BuildHeader(Transform& body, VictoryJuice& juice) {
    // A sunburst of thin wedges behind the stars, turning slowly.
    GameObject& rays = Widget(body, "Rays", At(kCenter, {0.0f, 640.0f}, {820.0f, 820.0f}));
    for (int i = 0; i < kRayCount; ++i) {
        GameObject& ray = Widget(rays.transform(), "Ray", Stretch());
        // Each ray is a whole disc of which one thin wedge is filled, so turning the disc about
        // its centre puts the wedge in place.
        ray.transform().SetLocalEulerAngles({0.0f, 0.0f, 360.0f * static_cast<float>(i) / kRayCount});
        Image& wedge = Fill(ray, kRays, Image::Shape::kCircle);
        wedge.SetType(Image::Type::kFilled);
        wedge.SetFillMethod(Image::FillMethod::kRadial360);
        wedge.SetFillOrigin(Image::FillOrigin::kTop);
        // Half of a ray's share of the circle: 1/32, or 11.25 degrees, out of a spacing of 22.5,
        // which leaves gaps as wide as the rays.
        wedge.SetFillAmount(0.5f / kRayCount);
    }
    juice.rays = rays.transform();

    GameObject& stars = Widget(body, "Stars", At(kCenter, {0.0f, 700.0f}, {560.0f, 170.0f}));
    struct Star {
        float x, y, size, tilt;
    };
    // The large middle star comes last so that it is drawn over the two tilted ones beside it.
    for (const Star star : {Star{-165.0f, -18.0f, 110.0f, 16.0f}, Star{165.0f, -18.0f, 110.0f, -16.0f},
                            Star{0.0f, 10.0f, 150.0f, 0.0f}}) {
        GameObject& one = Widget(stars.transform(), "Star", At(kCenter, {star.x, star.y}, {170.0f, 170.0f}));
        one.transform().SetLocalEulerAngles({0.0f, 0.0f, star.tilt});
        Label(one, static_cast<int>(star.size), kGold).SetText("\u2605");
    }
    juice.stars = stars.transform();

    GameObject& header = Widget(body, "Header", At(kCenter, {0.0f, 545.0f}, {940.0f, 150.0f}));
    // Same size as the ribbon but 12 pixels lower and created before it, so only a strip along the
    // lower edge shows.
    GameObject& shade = Widget(header.transform(), "Shade", At(kCenter, {0.0f, -12.0f}, {940.0f, 150.0f}));
    Fill(shade, kRibbonShade, Image::Shape::kRoundedRect, 75.0f);
    GameObject& ribbon = Widget(header.transform(), "Ribbon", Stretch());
    Fill(ribbon, kRibbon, Image::Shape::kRoundedRect, 75.0f);
    GameObject& title = Widget(header.transform(), "Title", Stretch());
    Label(title, 80, kCream).SetText("LEVEL COMPLETE!");
    juice.header = header.transform();
    return header.transform();
}

// The semicircular gauge of the four zones with their labels, and the needle over it.
GameObject& BuildSpinner(Transform& card, game::PopupEnding& popup) {
    GameObject& spinner = Widget(card, "Spinner", At(kCenter, {0.0f, 10.0f}, {kSpinnerSize, kSpinnerSize}));
    GameObject& rim = Widget(spinner.transform(), "Rim", Stretch());
    Sector(rim, kRim, -90.0f);
    // Drawn widest first, each narrower zone over the last, so every zone shows from its border on.
    for (auto zone = kZones.rbegin(); zone != kZones.rend(); ++zone) {
        GameObject& band =
            Widget(spinner.transform(), std::string("Zone ") + zone->label, Stretch(kZoneInset));
        // Each band starts at the left edge whatever its `from` is. The ×5 band fills the whole
        // half, then ×4 covers it as far as -78, leaving just the last 12 degrees of ×5 visible.
        Sector(band, zone->color, zone->to);
    }
    const float outer = kSpinnerSize / 2.0f - kZoneInset;
    // Only the three inner borders, at 18, -41 and -78, get a line; the last zone ends on the flat
    // edge. Each line has its pivot at its foot on the spinner's centre, so rotating it by the
    // border angle is enough to place it.
    for (size_t i = 0; i + 1 < kZones.size(); ++i) {
        Box line{kCenter, kCenter, {0.0f, 0.0f}, {6.0f, outer}, {0.5f, 0.0f}};
        GameObject& border = Widget(spinner.transform(), "Border", line);
        border.transform().SetLocalEulerAngles({0.0f, 0.0f, kZones[i].to});
        Fill(border, kRim);
    }
    // Created after the bands and border lines so that it covers their inner part in the card's
    // colour and turns the half disc into a ring.
    GameObject& hole = Widget(spinner.transform(), "Hole", At(kCenter, {0.0f, 0.0f}, {kHoleSize, kHoleSize}));
    Sector(hole, kCardFace, -90.0f);
    // Reaches from 22 below the centre to 2 above it, covering the flat edge where the half discs
    // end.
    GameObject& base =
        Widget(spinner.transform(), "Base", At(kCenter, {0.0f, -10.0f}, {kSpinnerSize, 24.0f}));
    Fill(base, kRim, Image::Shape::kRoundedRect, 12.0f);
    for (const Zone& zone : kZones) {
        // For ×2 the middle angle is 54, which puts the label at about (-198, 144). The 12 degrees
        // of ×5 are about 60 pixels wide at its radius of 288, against 51 at 245.
        const glm::vec2 at = AlongNeedle((zone.from + zone.to) / 2.0f, zone.labelRadius);
        GameObject& label =
            Widget(spinner.transform(), std::string("Label ") + zone.label, At(kCenter, at, {130.0f, 90.0f}));
        Label(label, zone.fontSize, kCream).SetText(zone.label);
    }

    // Turns about its foot at the spinner's centre; the white blade sits on a dark one for contrast.
    Box blade{kCenter, kCenter, {0.0f, 0.0f}, {34.0f, outer - 10.0f}, {0.5f, 0.06f}};
    // The blade is 330 long with its pivot 6 percent up, so about 310 reaches into the ring, short
    // of its outer radius of 340, and about 20 hangs below the centre.
    GameObject& needle = Widget(spinner.transform(), "Needle", blade);
    Fill(needle, kRim, Image::Shape::kRoundedRect, 17.0f);
    GameObject& inner = Widget(needle.transform(), "Blade", Stretch(6.0f));
    Fill(inner, kNeedle, Image::Shape::kRoundedRect, 11.0f);
    // Created after the needle to hide its pivot and short tail, which stay within the hub's
    // radius of 50.
    GameObject& hub = Widget(spinner.transform(), "Hub", At(kCenter, {0.0f, 0.0f}, {100.0f, 100.0f}));
    Fill(hub, kCardBorder, Image::Shape::kCircle);
    GameObject& cap = Widget(hub.transform(), "Cap", Stretch(28.0f));
    Fill(cap, kRim, Image::Shape::kCircle);

    popup.rectTransformNeedle = *needle.GetComponent<engine::RectTransform>();
    // Out to the left, through the centre, out to the right and back: every zone, the narrow x5 at the
    // turn, where the needle slows down.
    popup.animCurveNeedle =
        engine::EaseCurve({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}},
                          engine::CurveInterpolation::Smooth);
    popup.spinObject = spinner;
    return spinner;
}

engine::Button& BuildWatchAds(Transform& card) {
    constexpr glm::vec2 size{700.0f, 170.0f};
    GameObject& object = Widget(card, "ButtonWatchAds", At(kCenter, {0.0f, -340.0f}, size));
    engine::Button& button = ui::MakeButton(object, kWatchAds, "Watch Ads", 70);
    // Child 0 is the label, the only child MakeButton has added so far, so this must come before
    // other children could take its place. The shift to the right makes room for the mark, which
    // covers 38 to 162 from the button's left edge.
    object.transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {55.0f, 0.0f});
    GameObject& mark = Widget(object.transform(), "AdMark",
                              {{0.0f, 0.5f}, {0.0f, 0.5f}, {100.0f, 0.0f}, {124.0f, 96.0f}, {0.5f, 0.5f}});
    Fill(mark, kGold, Image::Shape::kRoundedRect, 28.0f);
    GameObject& markText = Widget(mark.transform(), "Text", Stretch());
    Label(markText, 50, kAdMarkText, false).SetText("AD");
    // Last child: shown once a choice is made, it dims the whole button, label and mark included.
    GameObject& veil = Widget(object.transform(), "Veil", Stretch());
    // The same share of the height that MakeButton uses for its corners, 51 here, so the veil
    // matches the button's outline.
    Fill(veil, kVeil, Image::Shape::kRoundedRect, size.y * 0.3f);
    veil.SetActive(false);
    return button;
}

engine::Button& BuildNextLevel(Transform& body, game::PopupEnding& popup) {
    GameObject& object = Widget(body, "ButtonNextLevel", At(kCenter, {0.0f, -605.0f}, {600.0f, 130.0f}));
    engine::Button& button = ui::MakeButton(object, kNextLevel, "Next Level", 56);
    auto* label = object.transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>();
    // MakeButton stretches the label over the button. The anchors must meet in one point before
    // the size is set, since with stretched anchors sizeDelta is added to the parent's size
    // instead of being the size itself.
    label->SetAnchors(kCenter, kCenter);
    label->SetAnchoredPosition({-95.0f, 0.0f});
    label->SetSizeDelta({380.0f, 130.0f});
    popup.textDefaultReward = CoinAmount(object.transform(), "DefaultReward",
                                         At(kCenter, {172.0f, 0.0f}, {230.0f, 100.0f}), 54, 56.0f);
    return button;
}

}  // namespace

// Creation order is drawing order here: the header group first, then the card, then the Next Level
// button.
GameObject& BuildVictoryPopup(Transform& canvas) {
    GameObject& root = Widget(canvas, "PopupEnding", Stretch());
    // Stops every tap, so nothing of the game below reacts while the popup shows.
    Fill(root, kBackdrop, Image::Shape::kPlain, 0.0f, true);
    auto& popup = root.AddComponent<game::PopupEnding>();
    auto& juice = root.AddComponent<VictoryJuice>();

    // Clear of the banner at the bottom and of the coin counter at the top right.
    constexpr float kBannerSpace = 150.0f;
    constexpr float kCounterSpace = 200.0f;
    // The offsets leave 150 free below and 200 above: the height shrinks by 350 and the centre
    // moves down by 25, so on a canvas 1920 high the body covers 150 to 1720.
    GameObject& body = Widget(root.transform(), "Body",
                              {{0.0f, 0.0f},
                               {1.0f, 1.0f},
                               {0.0f, (kBannerSpace - kCounterSpace) / 2.0f},
                               {0.0f, -(kBannerSpace + kCounterSpace)},
                               {0.5f, 0.5f}});
    // Built before the card, whose top edge at 465 then hides the lower part of the rays, which
    // reach down to 230.
    BuildHeader(body.transform(), juice);

    GameObject& card = Widget(body.transform(), "Card", At(kCenter, {0.0f, -25.0f}, {940.0f, 980.0f}));
    Fill(card, kCardBorder, Image::Shape::kRoundedRect, 64.0f);
    GameObject& face = Widget(card.transform(), "Face", Stretch(12.0f));
    Fill(face, kCardFace, Image::Shape::kRoundedRect, 54.0f);
    juice.card = card.transform();
    GameObject& caption = Widget(card.transform(), "Caption", At(kCenter, {0.0f, 420.0f}, {820.0f, 70.0f}));
    Label(caption, 50, kCaption).SetText("SPIN FOR A BONUS!");

    BuildSpinner(card.transform(), popup);
    popup.textTotalReward = CoinAmount(card.transform(), "TotalReward",
                                       At(kCenter, {0.0f, -150.0f}, {700.0f, 150.0f}), 120, 100.0f);
    popup.buttonWatchAds = BuildWatchAds(card.transform());
    // A child of the body, not of the card, so it stays still while the card pops in with the
    // spinner, the total and the ad button.
    popup.buttonNextLevel = BuildNextLevel(body.transform(), popup);

    // Done last, so that the activation which shows the popup runs VictoryJuice::OnEnable with all
    // its references set.
    root.SetActive(false);
    return root;
}

}  // namespace content
