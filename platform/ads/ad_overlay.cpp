/*
 * Draws full-screen ads and banners from engine widgets under one root canvas and queues the taps
 * on full-screen ads. Both show methods go through Root first, which creates the canvas on demand
 * and drops records of widgets that died with an old one. They then build their widgets if these
 * are missing and otherwise only bring colours, texts and active flags up to date. Hiding
 * deactivates without destroying, so the next show reuses the same objects. Button listeners
 * append to a shared list that TakeTaps empties.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_builder.h"

namespace platform {
namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAlignment;

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.08f, 0.08f, 0.14f, 1.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.45f};
constexpr glm::vec4 kGlow{1.0f, 1.0f, 1.0f, 0.14f};
constexpr glm::vec4 kBadge{1.0f, 0.84f, 0.20f, 1.0f};
constexpr glm::vec4 kEarned{0.30f, 0.85f, 0.40f, 1.0f};
constexpr glm::vec4 kOutline{0.0f, 0.0f, 0.0f, 0.35f};
// Bands of the backdrop: enough that the steps read as one smooth sweep at phone sizes.
constexpr int kBands = 40;
// One size for the countdown and the close button, because they take turns in the same corner.
constexpr float kCornerButton = 128.0f;

using engine::widgets::Box;
using engine::widgets::Fill;
using engine::widgets::Stretch;
using engine::widgets::Widget;

Text& Label(GameObject& object, int size, const glm::vec4& color, bool outlined) {
    return engine::widgets::Label(object, size, color,
                                  outlined ? std::optional<glm::vec4>(kOutline) : std::nullopt);
}

// A cross of two turned bars: no glyph needed, so it draws the same with any font.
void Cross(GameObject& parent, float length, float thickness) {
    for (const float angle : {45.0f, -45.0f}) {
        GameObject& bar =
            Widget(parent.transform(), "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {length, thickness}});
        // A corner radius of half the thickness makes the bar ends fully round: 12 units thick
        // gives a radius of 6.
        Fill(bar, kWhite, Image::Shape::kRoundedRect, thickness / 2.0f);
        bar.transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    }
}

// Weighs the channels with the Rec. 709 coefficients, which add up to 1, so black gives 0 and
// white gives 1. Alpha plays no part.
float Luminance(const glm::vec4& color) {
    return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
}

}  // namespace

// Holds just the parts that later calls change or test; the badge, the glows and the cross are
// built once and left alone. These are references, not owners: the objects live in the hierarchy
// under the root.
struct AdOverlay::FullScreenWidgets {
    engine::Ref<GameObject> panel;
    std::array<engine::Ref<Image>, kBands> bands;
    engine::Ref<Image> iconDisc;
    engine::Ref<Text> iconLetter;
    engine::Ref<Text> title;
    engine::Ref<Text> tagline;
    engine::Ref<Text> action;
    engine::Ref<GameObject> countdown;
    engine::Ref<Text> countdownText;
    engine::Ref<GameObject> close;
    engine::Ref<GameObject> status;
    engine::Ref<Image> statusPill;
    engine::Ref<Text> statusText;
};

// The strip reference also tells whether the banner still exists: once it is empty, ShowBanner
// builds the whole set again.
struct AdOverlay::BannerWidgets {
    engine::Ref<GameObject> strip;
    engine::Ref<Image> background;
    engine::Ref<Text> headline;
    engine::Ref<Text> action;
    engine::Ref<Image> actionPill;
};

// Defined here, where the widget structs are complete, because the unique_ptr members cannot
// delete a type that is only declared.
AdOverlay::AdOverlay() = default;

AdOverlay::~AdOverlay() {
    if (GameObject* root = root_.Get()) engine::Destroy(*root);
}

GameObject* AdOverlay::Root() {
    if (GameObject* root = root_.Get()) return root;
    // First use, or the engine tore the old one down: whatever pointed into it is gone too.
    fullScreen_.reset();
    banners_.clear();
    // Without a running engine there is nowhere to create objects, so both show methods take null
    // as a sign to draw nothing.
    if (!engine::Engine::HasCurrent()) return nullptr;
    GameObject& root = GameObject::Create("AdOverlay");
    root.AddComponent<RectTransform>();
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
    root.AddComponent<engine::CanvasScaler>().SetReferenceResolution({kAdReferenceWidth, kAdReferenceHeight});
    // Keeps the canvas through scene changes, so an ad can stay up while the game loads another
    // scene.
    engine::DontDestroyOnLoad(root);
    root_ = root;
    return &root;
}

// Call this only after Root() has returned an object, since its result is dereferenced here
// without a check. Siblings draw in the order they are created, so the bands and glows must come
// before the texts and buttons that lie over them.
AdOverlay::FullScreenWidgets& AdOverlay::FullScreen() {
    if (fullScreen_ && fullScreen_->panel) return *fullScreen_;
    fullScreen_ = std::make_unique<FullScreenWidgets>();
    FullScreenWidgets& w = *fullScreen_;
    GameObject& panel = Widget(Root()->transform(), "FullScreenAd", Stretch());
    w.panel = panel;
    // The whole ad is its body: a tap anywhere but the close button is a click, and nothing under it
    // ever sees the press.
    Fill(panel, kInk, Image::Shape::kPlain, 0.0f, true);
    auto& body = panel.AddComponent<engine::Button>();
    body.onClick().AddListener([taps = taps_] { taps->push_back(AdTap::kBody); });

    // Bands run from the bottom up, each a fortieth of the height: band 0 covers 0 to 0.025 and
    // band 39 covers 0.975 to 1.
    for (int i = 0; i < kBands; ++i) {
        const float low = static_cast<float>(i) / kBands;
        const float high = static_cast<float>(i + 1) / kBands;
        // One unit of overlap hides seams between bands.
        GameObject& band = Widget(panel.transform(), "Band", {{0.0f, low}, {1.0f, high}, {0, 0}, {0, 1.0f}});
        w.bands[static_cast<size_t>(i)] = Fill(band, kInk);
    }
    GameObject& glowHigh =
        Widget(panel.transform(), "Glow", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-60, -260}, {760, 760}});
    Fill(glowHigh, kGlow, Image::Shape::kCircle);
    GameObject& glowLow =
        Widget(panel.transform(), "Glow", {{0.0f, 0.0f}, {0.0f, 0.0f}, {80, 340}, {900, 900}});
    Fill(glowLow, kGlow, Image::Shape::kCircle);

    // Anchor and pivot are both the top left corner, so the offset is the plain margin: 56 units
    // in and 64 down.
    GameObject& badge = Widget(panel.transform(), "AdBadge",
                               {{0.0f, 1.0f}, {0.0f, 1.0f}, {56, -64}, {120, 72}, {0.0f, 1.0f}});
    Fill(badge, kBadge, Image::Shape::kRoundedRect, 18.0f);
    Label(Widget(badge.transform(), "Text", Stretch()), 44, kInk, false).SetText("Ad");

    GameObject& icon = Widget(panel.transform(), "Icon", {{0.5f, 0.66f}, {0.5f, 0.66f}, {0, 0}, {340, 340}});
    w.iconDisc = Fill(icon, kWhite, Image::Shape::kRoundedRect, 80.0f);
    w.iconLetter = Label(Widget(icon.transform(), "Letter", Stretch()), 200, kInk, false);

    // The anchors span the full width, so the negative size is a margin: -80 leaves 1000 of 1080
    // units. Best fit then picks a font size from 72 to 120 for the title.
    GameObject& title =
        Widget(panel.transform(), "Title", {{0.0f, 0.47f}, {1.0f, 0.47f}, {0, 0}, {-80, 180}});
    w.title = Label(title, 120, kWhite, true);
    w.title->SetBestFit(true, 72, 120);
    GameObject& tagline =
        Widget(panel.transform(), "Tagline", {{0.0f, 0.385f}, {1.0f, 0.385f}, {0, 0}, {-160, 150}});
    w.tagline = Label(tagline, 56, kWhite, true);
    w.tagline->SetWrap(true);

    GameObject& action =
        Widget(panel.transform(), "Action", {{0.5f, 0.27f}, {0.5f, 0.27f}, {0, 0}, {640, 150}});
    Image& actionPill = Fill(action, kWhite, Image::Shape::kRoundedRect, 75.0f);
    // The pill has no button of its own; it is the target graphic of the one that spans the panel,
    // so a tap on it counts as a body tap.
    body.SetTargetGraphic(&actionPill);
    w.action = Label(Widget(action.transform(), "Text", Stretch()), 64, kInk, false);
    w.action->SetText("GET IT NOW");

    GameObject& countdown =
        Widget(panel.transform(), "Countdown",
               {{1.0f, 1.0f}, {1.0f, 1.0f}, {-48, -48}, {kCornerButton, kCornerButton}, {1, 1}});
    Fill(countdown, kShade, Image::Shape::kCircle);
    w.countdown = countdown;
    w.countdownText = Label(Widget(countdown.transform(), "Text", Stretch()), 64, kWhite, false);

    GameObject& close =
        Widget(panel.transform(), "Close",
               {{1.0f, 1.0f}, {1.0f, 1.0f}, {-48, -48}, {kCornerButton, kCornerButton}, {1, 1}});
    // Stops the press just as the panel does, so a tap here is queued as a close and not as a body
    // tap as well.
    Fill(close, kShade, Image::Shape::kCircle, 0.0f, true);
    close.AddComponent<engine::Button>().onClick().AddListener(
        [taps = taps_] { taps->push_back(AdTap::kClose); });
    Cross(close, 64.0f, 12.0f);
    w.close = close;

    GameObject& status =
        Widget(panel.transform(), "Status", {{0.5f, 0.12f}, {0.5f, 0.12f}, {0, 0}, {720, 130}});
    w.statusPill = Fill(status, kShade, Image::Shape::kRoundedRect, 65.0f);
    w.statusText = Label(Widget(status.transform(), "Text", Stretch()), 58, kWhite, false);
    w.status = status;

    // Starts hidden, because ShowFullScreen raises the panel to the front only when it finds it
    // inactive.
    panel.SetActive(false);
    return w;
}

void AdOverlay::ShowFullScreen(const FullScreenAdView& view) {
    // This call must come before FullScreen: it clears records that belong to a canvas that is
    // gone.
    if (Root() == nullptr) return;
    FullScreenWidgets& w = FullScreen();
    const AdCreative& creative = view.creative;
    for (int i = 0; i < kBands; ++i) {
        // Colours are sampled at the band's centre. Band 10 sits at 10.5 / 40 = 0.2625, which
        // eases to a blend of about 0.17, so it is still mostly the bottom colour.
        const float at = (static_cast<float>(i) + 0.5f) / kBands;
        // Eased, so the middle of the screen holds the blend and the ends their pure colours.
        const float blend = at * at * (3.0f - 2.0f * at);
        w.bands[static_cast<size_t>(i)]->SetColor(glm::mix(creative.bottom, creative.top, blend));
    }
    w.iconLetter->SetText(creative.title.empty() ? std::string("?") : creative.title.substr(0, 1));
    w.iconLetter->SetColor(creative.top);
    w.title->SetText(creative.title);
    w.tagline->SetText(creative.tagline);
    w.action->SetColor(creative.bottom);

    w.close->SetActive(view.closable);
    // Exactly one of the two is active, as they share the corner.
    w.countdown->SetActive(!view.closable);
    w.countdownText->SetText(std::to_string(view.secondsLeft));
    w.status->SetActive(view.rewarded);
    // A plain interstitial hides the status pill, so its text and colour need no update. With 3
    // seconds left and no reward yet, a rewarded ad reads "Reward in 3 s".
    if (view.rewarded) {
        w.statusText->SetText(view.rewardEarned ? std::string("Reward earned!")
                                                : "Reward in " + std::to_string(view.secondsLeft) + " s");
        w.statusPill->SetColor(view.rewardEarned ? kEarned : kShade);
    }
    // Only the step from hidden to shown moves the panel to the front; repeated calls during a
    // countdown leave the sibling order alone.
    if (!w.panel->activeSelf()) {
        w.panel->transform().SetAsLastSibling();
        w.panel->SetActive(true);
    }
}

void AdOverlay::HideFullScreen() {
    // Taps already queued are not dropped here; they wait for the next TakeTaps.
    if (fullScreen_ && fullScreen_->panel) fullScreen_->panel->SetActive(false);
}

bool AdOverlay::fullScreenShown() const {
    return fullScreen_ && fullScreen_->panel && fullScreen_->panel->activeSelf();
}

void AdOverlay::ShowBanner(const std::string& key, const BannerAdView& view) {
    GameObject* root = Root();
    if (root == nullptr) return;
    // Looking up a new key inserts an empty slot, which the test below treats like a banner whose
    // strip is gone: both are built from scratch.
    auto& slot = banners_[key];
    if (!slot || !slot->strip) {
        slot = std::make_unique<BannerWidgets>();
        GameObject& strip = Widget(root->transform(), "AdBanner", {});
        // Under any full-screen ad.
        strip.transform().SetAsFirstSibling();
        slot->strip = strip;
        // A banner is tapped, not tapped through.
        slot->background = Fill(strip, kWhite, Image::Shape::kPlain, 0.0f, true);

        GameObject& badge = Widget(strip.transform(), "AdBadge",
                                   {{0.0f, 0.5f}, {0.0f, 0.5f}, {28, 0}, {84, 56}, {0.0f, 0.5f}});
        Fill(badge, kBadge, Image::Shape::kRoundedRect, 14.0f);
        Label(Widget(badge.transform(), "Text", Stretch()), 34, kInk, false).SetText("Ad");

        // On a strip 1080 units wide the headline is 680 wide with its centre at 480, so it spans
        // 140 to 820. That clears the badge, which ends at 112, and the action pill, which starts
        // at 852.
        GameObject& headline = Widget(strip.transform(), "Headline",
                                      {{0.0f, 0.0f}, {1.0f, 1.0f}, {-60, 0}, {-400, -20}, {0.5f, 0.5f}});
        slot->headline = Label(headline, 46, kInk, false);
        slot->headline->SetBestFit(true, 28, 46);

        GameObject& action = Widget(strip.transform(), "Action",
                                    {{1.0f, 0.5f}, {1.0f, 0.5f}, {-28, 0}, {200, 88}, {1.0f, 0.5f}});
        slot->actionPill = Fill(action, kInk, Image::Shape::kRoundedRect, 44.0f);
        slot->action = Label(Widget(action.transform(), "Text", Stretch()), 40, kWhite, false);
        slot->action->SetText("OPEN");
    }
    // Everything from here on is applied at each call, so a known key can change its edge, width,
    // colours and text.
    BannerWidgets& w = *slot;
    auto* rect = w.strip->GetComponent<RectTransform>();
    // The same number serves as vertical anchor and pivot, so the strip sits flush with its edge
    // and grows inwards: 1 is the top, 0 the bottom.
    const float edge = view.position == BannerPosition::kTopCenter ? 1.0f : 0.0f;
    const auto* scaler = root->GetComponent<engine::CanvasScaler>();
    const float scale = scaler != nullptr ? scaler->ScaleFactor(engine::Screen::size()) : 1.0f;
    if (view.widthPixels > 0.0f) {
        rect->SetAnchors({0.5f, edge}, {0.5f, edge});
        // The width comes in screen pixels but the canvas counts reference units, hence the
        // division: at a scale of 1.5, 720 pixels become 480 units.
        rect->SetSizeDelta({view.widthPixels / scale, kBannerHeightReference});
    } else {
        rect->SetAnchors({0.0f, edge}, {1.0f, edge});
        // Between stretched anchors a width of 0 means no margin, so the strip spans the screen.
        rect->SetSizeDelta({0.0f, kBannerHeightReference});
    }
    rect->SetPivot({0.5f, edge});
    rect->SetAnchoredPosition({0.0f, 0.0f});

    glm::vec4 background = view.background;
    // Forced opaque, so the game does not shine through and the luminance below is that of the
    // colour really seen.
    background.a = 1.0f;
    w.background->SetColor(background);
    // Readable on whatever colour the game picked.
    const bool light = Luminance(background) > 0.55f;
    // Pure green scores 0.7152 and gets dark text; pure red scores 0.2126 and gets white. The pill
    // takes the headline's colour and its own text the opposite one.
    w.headline->SetColor(light ? kInk : kWhite);
    w.actionPill->SetColor(light ? kInk : kWhite);
    w.action->SetColor(light ? kWhite : kInk);
    const auto text = view.extra.find("text");
    // A "text" parameter wins whenever it is present, even if it is empty.
    w.headline->SetText(text != view.extra.end() ? text->second : view.headline);
    w.strip->SetActive(true);
}

void AdOverlay::HideBanner(const std::string& key) {
    const auto found = banners_.find(key);
    // Hiding a key that was never shown does nothing and adds no slot.
    if (found == banners_.end()) return;
    if (GameObject* strip = found->second->strip.Get()) strip->SetActive(false);
}

std::vector<AdTap> AdOverlay::TakeTaps() {
    // Swaps an empty vector into the same shared object, so the listeners keep writing to the list
    // that the next call reads.
    return std::exchange(*taps_, {});
}

}  // namespace platform
