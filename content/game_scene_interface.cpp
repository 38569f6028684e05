/*
 * Builds the one canvas of the game scene and returns references to the parts that other builders
 * connect to. BuildGameInterface creates the widgets in drawing order, since later siblings cover
 * earlier ones, and records them in the GameUIManager that sits on the canvas. Small helpers give
 * its own labels a rectangle and a common text style. The order of the calls is part of the
 * result: moving one changes what covers what, or reads a pointer before it is set.
 */
#include "content/game_scene_interface.h"

#include <glm/vec2.hpp>

#include "content/defeat_setting_popups.h"
#include "content/fight_panel.h"
#include "content/start_screen.h"
#include "content/upgrade_buttons.h"
#include "content/victory_popup.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/canvas_scaler_match.h"
#include "game/ui/game_ui_manager.h"

namespace content {

namespace {

engine::RectTransform& AddRect(engine::GameObject& object, const glm::vec2& size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(size);
    return rect;
}

// The thin outline is only a starting point; a caller may override it on the returned text, as the
// years label does.
engine::Text& AddText(engine::GameObject& object, int fontSize) {
    auto& text = object.AddComponent<engine::Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(engine::TextAlignment::kMiddleCenter);
    text.SetOutlineColor({0.1f, 0.1f, 0.2f, 0.6f});
    text.SetOutlineDistance({2.0f, 2.0f});
    return text;
}

// The scaler works in units of a 1080 by 1920 portrait screen, so the sizes given to widgets on
// this canvas are in those units and not in pixels.
engine::GameObject& BuildCanvas() {
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    // Wide screens (tablets) fit by height, so nothing runs off the top or bottom.
    canvas.AddComponent<game::CanvasScalerMatch>().arAanvasScaler = {&scaler};
    return canvas;
}

}  // namespace

GameInterface BuildGameInterface(bool debugControls) {
    engine::GameObject& canvas = BuildCanvas();
    // The years label that floats over the hero, and the multiplier label of the finish.
    engine::GameObject& scoreHolder = engine::GameObject::Create("Score", &canvas.transform());
    AddRect(scoreHolder, {320.0f, 110.0f});
    engine::GameObject& scoreLabel = engine::GameObject::Create("TextScore", &scoreHolder.transform());
    AddRect(scoreLabel, {320.0f, 110.0f});
    engine::Text& textScore = AddText(scoreLabel, 80);
    // A heavy dark outline: the label floats over the white track.
    textScore.SetOutlineColor({0.05f, 0.05f, 0.15f, 0.95f});
    textScore.SetOutlineDistance({4.0f, 4.0f});
    engine::GameObject& multiplierLabel = engine::GameObject::Create("TextMultiplier", &canvas.transform());
    auto& multiplierRect = AddRect(multiplierLabel, {600.0f, 160.0f});
    // Both anchors are the same point, centred and three quarters of the way up, so the label
    // keeps its own size of 600 by 160 on every screen.
    multiplierRect.SetAnchors({0.5f, 0.75f}, {0.5f, 0.75f});
    engine::Text& textMultiplier = AddText(multiplierLabel, 96);

    // Added before the main interface, which receives it by reference. The textCoin pointer used
    // further down must be set by then, as it is followed without a check.
    auto& interface = canvas.AddComponent<game::GameUIManager>();
    BuildMainInterface(canvas.transform(), interface, debugControls);
    interface.goUpgrade = &BuildUpgradeButtons(canvas.transform());
    engine::GameObject& fightPanel = BuildFightPanel(canvas);
    interface.panelFighting = &fightPanel;
    // Popups last, so they draw over everything else but the coin counter, which rolls during the payout.
    interface.popupEnding = &BuildVictoryPopup(canvas.transform());
    // Both popups come under one holder and are picked by index, so the two child constants must
    // match the order in which the holder's children are created.
    engine::GameObject& popups = BuildDefeatSettingPopups(canvas.transform());
    interface.popupDefeat = &popups.transform().GetChild(kPopupDefeatChild)->gameObject();
    interface.popupSetting = &popups.transform().GetChild(kPopupSettingChild)->gameObject();
    // Lifts the coin counter's holder above the popups, which works only once they all exist. The
    // burst layer is created after this, so flying coins still draw over the counter.
    interface.textCoin->transform().parent()->SetAsLastSibling();
    engine::GameObject& burstLayer = engine::GameObject::Create("CoinBurst", &canvas.transform());
    burstLayer.AddComponent<engine::RectTransform>();
    // The values follow the order of the GameInterface fields. They are references into the scene,
    // so the result must not be used once the canvas is destroyed.
    return {interface, scoreHolder, textScore, textMultiplier, fightPanel, burstLayer.transform()};
}

}  // namespace content
