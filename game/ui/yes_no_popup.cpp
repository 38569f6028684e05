/*
 * Drives the rating question from first frame to scene change. Awake hooks the buttons up, Start
 * fills in texts from the rate settings, and a tap ends in one of three choice methods. Each of
 * those must win TakeChoice before it closes the popup and has RateGame load the game scene; yes
 * and no also call NeverShowPopup on the way. CloseEvent is reachable by name and passes the
 * closing on to RateGame.
 */
#include "game/ui/yes_no_popup.h"

#include <array>

#include "engine/core/debug.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/rate_game.h"

namespace game {

namespace {

constexpr std::array kOperations = {engine::Named<&YesNoPopup::CloseEvent>("CloseEvent")};

}  // namespace

std::span<const engine::NamedOperation> YesNoPopup::NamedOperations() const {
    // The span points into a constant with static storage, so it stays valid after the call.
    return kOperations;
}

void YesNoPopup::Awake() {
    const engine::Ref<YesNoPopup> self(this);
    const auto bind = [&self](engine::Button* button, void (YesNoPopup::*choice)()) {
        // A missing button is skipped, and the others are still bound.
        if (button == nullptr) return;
        // Each listener keeps its own copy of the reference and looks the popup up at the tap, so
        // a tap after the popup is gone does nothing.
        button->onClick().AddListener([self, choice] {
            if (YesNoPopup* popup = self.Get()) (popup->*choice)();
        });
    };
    bind(rate_popup::ButtonOf(yesButtonText), &YesNoPopup::YesButtonClick);
    bind(rate_popup::ButtonOf(noButtonText), &YesNoPopup::NoButtonClick);
    bind(rate_popup::ButtonOf(laterButtonText), &YesNoPopup::LaterButtonClick);
}

void YesNoPopup::Start() {
    const RateGameSettings* settings = RateGame::Instance()->RateGameSettings();
    if (settings == nullptr) return;
    // The question is not a button: an empty one leaves the card standing.
    if (mainText) mainText->SetText(settings->mainText);
    rate_popup::ShowOrHideButton(yesButtonText, settings->yesButton);
    rate_popup::ShowOrHideButton(noButtonText, settings->noButton);
    rate_popup::ShowOrHideButton(laterButtonText, settings->laterButton);
}

bool YesNoPopup::TakeChoice() {
    if (choiceMade_) {
        engine::Debug::LogDebug("YesNoPopup: a choice was already made; this tap is ignored");
        return false;
    }
    // Nothing sets this back to false, so one popup instance takes one choice in its whole life.
    choiceMade_ = true;
    return true;
}

void YesNoPopup::YesButtonClick() {
    if (!TakeChoice()) return;
    ClosePopup();
    RateGame& rate = *RateGame::Instance();
    rate.NeverShowPopup();
    rate.OpenUrl();
    rate.LoadGameScene();
}

void YesNoPopup::NoButtonClick() {
    if (!TakeChoice()) return;
    ClosePopup();
    RateGame& rate = *RateGame::Instance();
    rate.NeverShowPopup();
    rate.LoadGameScene();
}

void YesNoPopup::LaterButtonClick() {
    if (!TakeChoice()) return;
    ClosePopup();
    RateGame::Instance()->LoadGameScene();
}

void YesNoPopup::ClosePopup() {
    rate_popup::Close(*this);
}

void YesNoPopup::CloseEvent() {
    RateGame::Instance()->RatePopupWasClosed();
}

}  // namespace game
