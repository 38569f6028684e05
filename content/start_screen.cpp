/*
 * Builds the start screen from code: a full-screen tap area, the level map, a progress bar, a coin
 * counter and a settings button. RegisterInterfaceTemplates has to come first, because
 * BuildMainInterface loads the two templates by path, both for the progress bar's icons and for
 * the manager. BuildMainInterface then creates the widgets under the canvas and ends by storing
 * pointers to them in the GameUIManager. Taps travel the other way, from the button listeners to
 * the manager. Two small components work per frame: one spaces the level icons, the other pulses
 * the tap hint.
 */
#include "content/start_screen.h"

#include <cmath>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "content/ui_kit.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/icon_level_controller.h"

namespace content {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kCoinEdge{0.85f, 0.55f, 0.05f, 1.0f};
constexpr glm::vec4 kPanel{0.08f, 0.10f, 0.22f, 0.55f};
constexpr glm::vec4 kIconFace{0.95f, 0.96f, 1.0f, 1.0f};
constexpr glm::vec4 kIconText{0.15f, 0.18f, 0.35f, 1.0f};
constexpr glm::vec4 kCurrentRing{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kPassed{0.25f, 0.78f, 0.35f, 1.0f};
constexpr glm::vec4 kBoss{0.90f, 0.20f, 0.25f, 1.0f};
// A light track with a dark rim reads over both the sky and the grass.
constexpr glm::vec4 kTrack{0.10f, 0.12f, 0.28f, 0.9f};
constexpr glm::vec4 kTrackFace{1.0f, 1.0f, 1.0f, 0.9f};
constexpr glm::vec4 kProgress{0.30f, 0.85f, 0.45f, 1.0f};
constexpr glm::vec4 kSettings{0.20f, 0.24f, 0.45f, 0.85f};
constexpr glm::vec4 kDebug{0.55f, 0.20f, 0.55f, 0.9f};
constexpr float kIconSize = 130.0f;
// Centre to centre, so icons 130 wide stand 40 apart.
constexpr float kIconSpacing = 170.0f;

// Lays its children out in a centred row as they are added, since the strip is filled at run time.
class IconRow : public engine::Component {
public:
    float spacing = kIconSpacing;

    // Runs after the frame's Update calls, so icons added there are placed in the same frame. The
    // row is centred on the strip: three icons at a spacing of 170 give first = -170 and positions
    // -170, 0 and 170.
    void LateUpdate() override {
        const size_t count = transform().childCount();
        // Compares the number of children, not which ones they are: swapping one icon for another
        // leaves the count equal and the newcomer unplaced.
        if (count == laidOut_) return;
        laidOut_ = count;
        const float first = -spacing * static_cast<float>(count - 1) / 2.0f;
        for (size_t i = 0; i < count; ++i) {
            // A child without a RectTransform is skipped but still takes up its slot in the row.
            if (auto* rect = transform().GetChild(i)->gameObject().GetComponent<engine::RectTransform>()) {
                rect->SetAnchoredPosition({first + spacing * static_cast<float>(i), 0.0f});
            }
        }
    }

private:
    // Zero matches an empty strip, so nothing is laid out until the first icon arrives.
    size_t laidOut_ = 0;
};

// Breathes a label in and out, so the start screen invites the tap.
class Pulse : public engine::Component {
public:
    void Update() override {
        // Unscaled time keeps the label breathing even when game time is slowed or stopped. At 3
        // radians a second one breath takes about 2.1 seconds, with the scale between 0.94 and
        // 1.06.
        const float phase = static_cast<float>(engine::Time::unscaledTime()) * 3.0f;
        const float scale = 1.0f + 0.06f * std::sin(phase);
        transform().SetLocalScale({scale, scale, 1.0f});
    }
};

// Makes a coloured disc in the middle of the parent; callers that want it elsewhere move it
// afterwards. With an empty symbol no label is made and fontSize has no effect.
engine::GameObject& Marker(engine::Transform& parent, const char* name, float size, const glm::vec4& color,
                           const char* symbol, int fontSize) {
    engine::GameObject& marker = ui::Widget(parent, name, ui::At({0.5f, 0.5f}, {0, 0}, {size, size}));
    ui::Fill(marker, color, engine::Image::Shape::kCircle);
    if (*symbol != '\0') {
        engine::GameObject& label = ui::Widget(marker.transform(), "Symbol", ui::Stretch());
        ui::Label(label, fontSize, kWhite).SetText(symbol);
    }
    return marker;
}

// A level icon: a white disc with its number; a gold ring marks the current level, a green disc with a
// tick a passed one, a red disc with a skull a boss level.
std::unique_ptr<engine::GameObject> BuildIconLevel() {
    auto root = engine::GameObject::CreateTemplate("Icon Level");
    auto& rect = root->AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({kIconSize, kIconSize});
    ui::Fill(*root, kIconFace, engine::Image::Shape::kCircle);
    auto& icon = root->AddComponent<game::IconLevelController>();

    // The ring is a full-size gold disc with a white one inset by 12 on top, leaving a gold edge
    // 12 wide. Inner is a child of Current, so hiding Current hides both.
    engine::GameObject& current = Marker(root->transform(), "Current", kIconSize, kCurrentRing, "", 10);
    engine::GameObject& inner = ui::Widget(current.transform(), "Inner", ui::Stretch(12.0f));
    ui::Fill(inner, kIconFace, engine::Image::Shape::kCircle);
    // Added after Current, so the number is drawn over the ring's white inner disc instead of
    // being covered by it.
    engine::GameObject& number = ui::Widget(root->transform(), "Number", ui::Stretch());
    engine::Text& text = ui::Label(number, 56, kIconText, false);
    // Boss sits up and to the right, Passed up and to the left, each 0.36 * 130 = 46.8 from the
    // centre on both axes, so a passed boss level can show both.
    engine::GameObject& boss = Marker(root->transform(), "Boss", kIconSize * 0.55f, kBoss, "\u2620", 44);
    boss.GetComponent<engine::RectTransform>()->SetAnchoredPosition({kIconSize * 0.36f, kIconSize * 0.36f});
    engine::GameObject& passed =
        Marker(root->transform(), "Passed", kIconSize * 0.45f, kPassed, "\u2713", 40);
    passed.GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {-kIconSize * 0.36f, kIconSize * 0.36f});

    // The controller reaches its parts through these fields, and ProgressIcon uses them to switch
    // markers off, so a new part has to be wired here as well.
    icon.textLevel = &text;
    icon.goCurrentLevel = &current;
    icon.goBossLevel = &boss;
    icon.goPassed = &passed;
    return root;
}

std::unique_ptr<engine::GameObject> BuildTextShow() {
    auto root = engine::GameObject::CreateTemplate("Text Show");
    root->AddComponent<engine::RectTransform>().SetSizeDelta({900.0f, 120.0f});
    engine::Text& text = ui::Label(*root, 72, kWhite);
    text.SetOutlineColor({0.6f, 0.05f, 0.05f, 0.9f});
    text.SetOutlineDistance({4.0f, 4.0f});
    return root;
}

// A disc of gold with a darker rim, drawn without a picture.
engine::Image& CoinIcon(engine::Transform& parent, glm::vec2 position, float size) {
    // Anchored to the parent's top right corner, so position is normally negative on both axes.
    // The returned image is the rim, with the gold face as its child.
    engine::GameObject& rim = ui::Widget(parent, "Coin", ui::At({1.0f, 1.0f}, position, {size, size}));
    engine::Image& image = ui::Fill(rim, kCoinEdge, engine::Image::Shape::kCircle);
    engine::GameObject& face = ui::Widget(rim.transform(), "Face", ui::Stretch(size * 0.1f));
    ui::Fill(face, kGold, engine::Image::Shape::kCircle);
    return image;
}

// Makes an icon from the registered template and places it along the bar. The template must carry
// a RectTransform and an IconLevelController, as both are used unchecked.
game::IconLevelController& ProgressIcon(engine::Transform& parent, const char* name, float x) {
    engine::GameObject& icon =
        engine::Instantiate(*engine::Resources::Current().Load<engine::GameObject>(kIconLevelPath), &parent);
    icon.SetName(name);
    auto* rect = icon.GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({x, 0.0f});
    auto& controller = *icon.GetComponent<game::IconLevelController>();
    // The bar names the two levels; whether they were passed is not its business.
    if (controller.goPassed) controller.goPassed->SetActive(false);
    if (controller.goCurrentLevel) controller.goCurrentLevel->SetActive(false);
    return controller;
}

}  // namespace

void RegisterInterfaceTemplates(engine::Resources& resources) {
    resources.Register<engine::GameObject>(kIconLevelPath, [] { return BuildIconLevel(); });
    resources.Register<engine::GameObject>(kTextShowPath, [] { return BuildTextShow(); });
}

// Creation order matters: later siblings are drawn over earlier ones and get the tap first, so the
// full-screen panel has to stay first.
void BuildMainInterface(engine::Transform& canvas, game::GameUIManager& manager, bool debugControls) {
    engine::Resources& resources = engine::Resources::Current();

    // The whole screen starts the run; the buttons drawn after it keep their own taps.
    engine::GameObject& panelStart = ui::Widget(canvas, "PanelStart", ui::Stretch());
    // Fully transparent: the image is there to receive taps, not to be seen.
    ui::Fill(panelStart, {0.0f, 0.0f, 0.0f, 0.0f}, engine::Image::Shape::kPlain, 0.0f, true);
    auto& start = panelStart.AddComponent<engine::Button>();
    start.SetNormalColor({1.0f, 1.0f, 1.0f, 0.0f});
    start.SetPressedColor({1.0f, 1.0f, 1.0f, 0.0f});
    // The listener holds a Ref and tests it at the tap, so a manager destroyed in the meantime is
    // skipped.
    start.onClick().AddListener([ui = engine::Ref<game::GameUIManager>(&manager)] {
        if (ui) ui->OnCickStartGame();
    });
    engine::GameObject& hint =
        ui::Widget(panelStart.transform(), "TapToPlay", ui::At({0.5f, 0.64f}, {0, 0}, {900, 130}));
    ui::Label(hint, 84, kWhite).SetText("TAP TO PLAY");
    hint.AddComponent<Pulse>();
    engine::GameObject& steer =
        ui::Widget(panelStart.transform(), "Steer", ui::At({0.5f, 0.64f}, {0, -100}, {900, 70}));
    engine::Text& steerText = ui::Label(steer, 46, kWhite);
    steerText.SetText("Drag left and right to steer");
    // Small text over the white track: only a heavy outline keeps it readable.
    steerText.SetOutlineColor({0.05f, 0.05f, 0.15f, 0.95f});
    steerText.SetOutlineDistance({4.0f, 4.0f});

    engine::GameObject& levelMap =
        ui::Widget(canvas, "LevelMap", ui::At({0.5f, 1.0f}, {0, -330}, {1000, 300}));
    ui::Fill(levelMap, kPanel, engine::Image::Shape::kRoundedRect, 60.0f);
    engine::GameObject& levelLabel =
        ui::Widget(levelMap.transform(), "TextLevel", ui::At({0.5f, 1.0f}, {0, -60}, {800, 90}));
    engine::Text& textLevel = ui::Label(levelLabel, 68, kWhite);
    // Left empty here; the manager receives it as tfIconLevel and IconRow spaces whatever is
    // added. Five icons need 4 * 170 + 130 = 810 of the 900 width, six would need 980.
    engine::GameObject& strip =
        ui::Widget(levelMap.transform(), "Icons", ui::At({0.5f, 0.0f}, {0, 100}, {900, kIconSize}));
    strip.AddComponent<IconRow>();

    engine::GameObject& progress =
        ui::Widget(canvas, "LevelProgress", ui::At({0.5f, 1.0f}, {0, -200}, {760, 150}));
    engine::GameObject& track =
        ui::Widget(progress.transform(), "Track", ui::At({0.5f, 0.5f}, {0, 0}, {580, 56}));
    ui::Fill(track, kTrack, engine::Image::Shape::kRoundedRect, 28.0f);
    engine::GameObject& face = ui::Widget(track.transform(), "Face", ui::Stretch(6.0f));
    ui::Fill(face, kTrackFace, engine::Image::Shape::kRoundedRect, 22.0f);
    // Inset by 9 against the face's 6, so a white edge of 3 stays around the green. The corner
    // radii shrink by the same insets, 28 to 22 and 19, which keeps the curves parallel.
    engine::GameObject& fillObject = ui::Widget(track.transform(), "Fill", ui::Stretch(9.0f));
    engine::Image& fill = ui::Fill(fillObject, kProgress, engine::Image::Shape::kRoundedRect, 19.0f);
    // A filled image reveals a share of itself from 0 to 1, so progress changes the fill amount
    // and not the widget's size.
    fill.SetType(engine::Image::Type::kFilled);
    fill.SetFillMethod(engine::Image::FillMethod::kHorizontal);
    fill.SetFillAmount(0.0f);
    // The icons' centres are 640 apart and each is 130 wide, leaving 510 between them; the 580
    // track therefore runs 35 under each icon.
    game::IconLevelController& current = ProgressIcon(progress.transform(), "LevelCurrent", -320.0f);
    game::IconLevelController& next = ProgressIcon(progress.transform(), "LevelNext", 320.0f);
    // Starts hidden while the level map starts visible; the two overlap at the top of the screen.
    progress.SetActive(false);

    engine::GameObject& coins = ui::Widget(canvas, "Coins", ui::At({1.0f, 1.0f}, {-230, -90}, {360, 110}));
    ui::Fill(coins, kPanel, engine::Image::Shape::kRoundedRect, 55.0f);
    engine::GameObject& coinLabel =
        ui::Widget(coins.transform(), "TextCoin", ui::At({0.5f, 0.5f}, {-60, 0}, {200, 100}));
    engine::Text& textCoin = ui::Label(coinLabel, 64, kWhite);
    // Right-aligned, so a longer number grows to the left, away from the coin.
    textCoin.SetAlignment(engine::TextAlignment::kMiddleRight);
    textCoin.SetText("0");
    engine::Image& coinIcon = CoinIcon(coins.transform(), {-55, -55}, 84.0f);

    engine::GameObject& settings =
        ui::Widget(canvas, "ButtonSetting", ui::At({0.0f, 1.0f}, {100, -90}, {120, 120}));
    engine::Button& settingButton = ui::MakeButton(settings, kSettings, "\u2699", 76);
    // Has to follow MakeButton, which supplies the Image that is reshaped here.
    settings.GetComponent<engine::Image>()->SetShape(engine::Image::Shape::kCircle);

    if (debugControls) {
        engine::GameObject& hack =
            ui::Widget(canvas, "ButtonHackCoin", ui::At({0.0f, 1.0f}, {100, -240}, {120, 120}));
        ui::MakeButton(hack, kDebug, "+$", 48)
            .onClick()
            .AddListener([ui = engine::Ref<game::GameUIManager>(&manager)] {
                if (ui) ui->OnClickHackCoin();
            });
    }

    engine::GameObject& texts = ui::Widget(canvas, "Texts", ui::At({0.5f, 0.5f}, {0, 0}, {10, 10}));

    // The manager works through these pointers, so a widget that is replaced or removed above must
    // be changed here too.
    manager.panelStart = &panelStart;
    manager.textLevel = &textLevel;
    manager.textCoin = &textCoin;
    manager.imgCoin = &coinIcon;
    manager.prefabIconLevel = resources.Load<engine::GameObject>(kIconLevelPath);
    manager.tfIconLevel = &strip.transform();
    manager.buttonSetting = &settingButton;
    manager.fillLevelProgress = &fill;
    manager.levelCurrent = &current;
    manager.levelNext = &next;
    manager.goLevelMap = &levelMap;
    manager.goLevelProgress = &progress;
    manager.prefabTextShow = resources.Load<engine::GameObject>(kTextShowPath);
    manager.tfText = &texts.transform();
}

}  // namespace content
