/*
 * Builds the defeat and settings popups out of plain interface widgets and connects their buttons
 * to the game's popup components. Each popup is a full-screen root on which Card lays the dimmed
 * backdrop, the shadow, the card and its ribbon; the popup's own content then goes onto the card
 * that Card returns. Widgets are created from back to front, because later siblings draw over
 * earlier ones. Each root is switched off once it is complete, and showing it is left to code
 * outside these builders.
 */
#include "content/defeat_setting_popups.h"

#include <string>

#include "content/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/popup_defeat.h"
#include "game/ui/popup_setting.h"

namespace content {
namespace {

using engine::Image;
using ui::At;
using ui::Stretch;

constexpr glm::vec4 kDim{0.02f, 0.02f, 0.08f, 0.68f};
constexpr glm::vec4 kCard{0.97f, 0.95f, 0.90f, 1.0f};
// Black at a quarter opacity, so it darkens whatever lies behind the card like a shadow.
constexpr glm::vec4 kCardEdge{0.0f, 0.0f, 0.0f, 0.25f};
constexpr glm::vec4 kFailRibbon{0.92f, 0.26f, 0.28f, 1.0f};
constexpr glm::vec4 kSettingRibbon{0.20f, 0.52f, 0.95f, 1.0f};
constexpr glm::vec4 kInk{0.22f, 0.22f, 0.32f, 1.0f};
constexpr glm::vec4 kReplay{0.20f, 0.76f, 0.32f, 1.0f};
constexpr glm::vec4 kOn{0.20f, 0.76f, 0.32f, 1.0f};
constexpr glm::vec4 kOff{0.62f, 0.63f, 0.68f, 1.0f};
constexpr glm::vec4 kClose{0.92f, 0.26f, 0.28f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Above the banner strip at the bottom, a little over the middle of the screen.
constexpr float kCardLift = 80.0f;

engine::Text& Caption(engine::Transform& parent, std::string_view name, const ui::Box& box, int size,
                      std::string_view text, const glm::vec4& color, bool outlined) {
    engine::GameObject& object = ui::Widget(parent, name, box);
    engine::Text& label = ui::Label(object, size, color, outlined);
    label.SetText(std::string(text));
    return label;
}

// The dimmed screen that stops taps reaching the game, and a rounded card with a ribbon across its top.
engine::GameObject& Card(engine::GameObject& popup, glm::vec2 size, const glm::vec4& ribbon,
                         std::string_view title) {
    ui::Fill(ui::Widget(popup.transform(), "Dim", Stretch()), kDim, Image::Shape::kPlain, 0.0f, true);
    // The same size as the card but 14 units lower (66 against 80), so that only a thin strip
    // shows below it. It has to be created before the card to lie behind it.
    engine::GameObject& edge =
        ui::Widget(popup.transform(), "CardEdge", At({0.5f, 0.5f}, {0.0f, kCardLift - 14.0f}, size));
    ui::Fill(edge, kCardEdge, Image::Shape::kRoundedRect, 64.0f);
    engine::GameObject& card =
        ui::Widget(popup.transform(), "Card", At({0.5f, 0.5f}, {0.0f, kCardLift}, size));
    ui::Fill(card, kCard, Image::Shape::kRoundedRect, 64.0f, true);
    // Anchored to the card's top edge and 260 units narrower than the card: both popups are 860
    // wide, which gives a ribbon of 600.
    engine::GameObject& band =
        ui::Widget(card.transform(), "Ribbon", At({0.5f, 1.0f}, {0.0f, 0.0f}, {size.x - 260.0f, 170.0f}));
    ui::Fill(band, ribbon, Image::Shape::kRoundedRect, 60.0f);
    Caption(band.transform(), "Title", Stretch(), 92, title, kWhite, true);
    // Callers get the card, not the popup root, so their offsets are relative to the card and move
    // with kCardLift.
    return card;
}

engine::GameObject& DefeatPopup(engine::Transform& parent) {
    engine::GameObject& popup = ui::Widget(parent, "PopupDefeat", Stretch());
    engine::GameObject& card = Card(popup, {860.0f, 700.0f}, kFailRibbon, "FAILED");
    engine::Transform& at = card.transform();

    // A broken-run mark: a red disc with a cross, under the title.
    engine::GameObject& mark = ui::Widget(at, "Mark", At({0.5f, 0.5f}, {0.0f, 140.0f}, {150.0f, 150.0f}));
    ui::Fill(mark, kFailRibbon, Image::Shape::kCircle);
    Caption(mark.transform(), "Cross", Stretch(), 96, "X", kWhite, false);
    Caption(at, "TryAgain", At({0.5f, 0.5f}, {0.0f, -5.0f}, {760.0f, 100.0f}), 76, "Try again", kInk, false);

    engine::GameObject& replay =
        ui::Widget(at, "ButtonReplay", At({0.5f, 0.5f}, {0.0f, -190.0f}, {600.0f, 180.0f}));
    engine::Button& button = ui::MakeButton(replay, kReplay, "REPLAY", 88);
    button.SetDisabledColor({0.85f, 0.85f, 0.85f, 1.0f});

    // No click listener is added here: the component is given the button itself, unlike in the
    // settings popup, where the listeners are attached during the build.
    popup.AddComponent<game::PopupDefeat>().buttonReplay = button;
    popup.SetActive(false);
    return popup;
}

// One row: the name on the left, the switch on the right. The switch is a green "ON" key; its off mark is a
// grey "OFF" face over it, shown while the switch is off.
engine::GameObject& ToggleRow(engine::Transform& card, std::string_view name, std::string_view caption,
                              float y, engine::Button*& toggle) {
    // Hands back two things: the button through `toggle`, for the click listener, and the "Off"
    // face as the result, for the component to show and hide.
    Caption(card, name, At({0.5f, 0.5f}, {-170.0f, y}, {360.0f, 120.0f}), 72, caption, kInk, false);
    engine::GameObject& key =
        ui::Widget(card, std::string(name) + "Button", At({0.5f, 0.5f}, {190.0f, y}, {280.0f, 130.0f}));
    toggle = &ui::MakeButton(key, kOn, "ON", 64);
    // Created after MakeButton and stretched over the whole key, so while active it covers the
    // green face and its "ON" label.
    engine::GameObject& off = ui::Widget(key.transform(), "Off", Stretch());
    // A corner radius of 39, three tenths of the key's height of 130; if that height changes, this
    // number has to follow.
    ui::Fill(off, kOff, Image::Shape::kRoundedRect, 130.0f * 0.3f);
    Caption(off.transform(), "Label", Stretch(), 64, "OFF", kWhite, true);
    // The row therefore reads "ON" until something activates this face; the saved setting is not
    // consulted here.
    off.SetActive(false);
    return off;
}

engine::GameObject& SettingPopup(engine::Transform& parent) {
    engine::GameObject& popup = ui::Widget(parent, "PopupSetting", Stretch());
    engine::GameObject& card = Card(popup, {860.0f, 640.0f}, kSettingRibbon, "SETTINGS");
    engine::Transform& at = card.transform();
    auto& settings = popup.AddComponent<game::PopupSetting>();
    // The listeners copy this handle and test it at each click, instead of holding a bare
    // reference to the component.
    const engine::Ref<game::PopupSetting> self(&settings);

    // Both are filled in by ToggleRow, so the rows must be built before the listeners are added
    // below.
    engine::Button* music = nullptr;
    engine::Button* sound = nullptr;
    // The rows sit 190 units apart (40 and -150) with keys 130 high, which leaves a gap of 60
    // between the keys.
    settings.musicOff = ToggleRow(at, "Music", "MUSIC", 40.0f, music);
    settings.soundOff = ToggleRow(at, "Sound", "SOUND", -150.0f, sound);
    music->onClick().AddListener([self] {
        if (self) self->btnMusicClick();
    });
    sound->onClick().AddListener([self] {
        if (self) self->btnSoundClick();
    });

    // Anchored to the card's top right corner and shifted 30 units inwards on both axes, so it
    // keeps its place if the card is resized.
    engine::GameObject& close =
        ui::Widget(at, "ButtonClose", At({1.0f, 1.0f}, {-30.0f, -30.0f}, {130.0f, 130.0f}));
    ui::MakeButton(close, kClose, "X", 72).onClick().AddListener([self] {
        if (self) self->OnClose();
    });
    // Changes the face after MakeButton has set the button up; the widget is 130 by 130, so the
    // circle comes out even.
    if (auto* face = close.GetComponent<Image>()) face->SetShape(Image::Shape::kCircle);

    popup.SetActive(false);
    return popup;
}

}  // namespace

// The order of the two calls fixes the child indices: defeat becomes 0 and settings 1, as
// kPopupDefeatChild and kPopupSettingChild promise. Another widget added to the holder must come
// after them.
engine::GameObject& BuildDefeatSettingPopups(engine::Transform& parent) {
    engine::GameObject& holder = ui::Widget(parent, "Popups", Stretch());
    DefeatPopup(holder.transform());
    SettingPopup(holder.transform());
    return holder;
}

}  // namespace content
