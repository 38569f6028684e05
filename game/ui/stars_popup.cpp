/*
 * Runs the star rating popup from the first tap to the scene load. Awake attaches the listeners
 * and Start fills in the texts and puts the stars out. A star tap settles `openUrl` and enables
 * Send. Send, Not now and Never each go through TakeChoice, close the popup and have RateGame load
 * the game scene; CloseEvent tells RateGame when the closing has ended.
 */
#include "game/ui/stars_popup.h"

#include <array>
#include <charconv>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/rate_game.h"

namespace game {

namespace {

// rate_popup::Close finds the operation by this text, so the name here must stay the same as the
// one it calls.
constexpr std::array kOperations = {engine::Named<&StarsPopup::CloseEvent>("CloseEvent")};

}  // namespace

std::span<const engine::NamedOperation> StarsPopup::NamedOperations() const {
    return kOperations;
}

std::optional<int> StarsPopup::StarIndex(std::string_view name) {
    const size_t underscore = name.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    std::string_view number = name.substr(underscore + 1);
    // Cuts at a second underscore if there is one: "star_3" and "star_3_lit" both give 3.
    number = number.substr(0, number.find('_'));
    int index = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, index);
    // from_chars would accept a minus sign, hence the separate test; the emptiness test comes
    // first because front() needs a character. "star_", "star_-1" and "star_3a" all give no index.
    if (number.empty() || number.front() == '-' || error != std::errc() || stop != end) return std::nullopt;
    return index;
}

void StarsPopup::Awake() {
    // Listeners hold this reference rather than `this` and test it on each tap, so a tap that
    // arrives after the popup is gone does nothing.
    const engine::Ref<StarsPopup> self(this);
    const auto bind = [&self](engine::Button* button, void (StarsPopup::*choice)()) {
        // A popup without one of the buttons still works with the others.
        if (button == nullptr) return;
        button->onClick().AddListener([self, choice] {
            if (StarsPopup* popup = self.Get()) (popup->*choice)();
        });
    };
    bind(send.Get(), &StarsPopup::SendButtonClick);
    bind(rate_popup::ButtonOf(notNowButton), &StarsPopup::NotNowButton);
    bind(rate_popup::ButtonOf(neverButton), &StarsPopup::NeverButton);
    if (!starsHolder) {
        engine::Debug::LogError("StarsPopup on \"{}\": no starsHolder", gameObject().name());
        return;
    }
    for (size_t i = 0; i < starsHolder->childCount(); ++i) {
        engine::GameObject& star = starsHolder->GetChild(i)->gameObject();
        if (auto* button = star.GetComponent<engine::Button>()) {
            button->onClick().AddListener([self, starRef = engine::Ref<engine::GameObject>(star)] {
                if (self && starRef) self->StarClicked(*starRef);
            });
        }
    }
}

void StarsPopup::Start() {
    const RateGameSettings* settings = RateGame::Instance()->RateGameSettings();
    if (settings == nullptr) return;
    if (mainText) mainText->SetText(settings->mainText);
    rate_popup::ShowOrHideButton(sendButton, settings->sendButton);
    rate_popup::ShowOrHideButton(notNowButton, settings->notNowButton);
    rate_popup::ShowOrHideButton(neverButton, settings->neverButton);
    // Send stays disabled until StarClicked has recorded a rating.
    if (send) send->SetInteractable(false);
    if (!starsHolder) return;
    for (size_t i = 0; i < starsHolder->childCount(); ++i) {
        engine::Transform& star = *starsHolder->GetChild(i);
        if (star.childCount() > 0) star.GetChild(0)->gameObject().SetActive(false);
    }
}

// Can run repeatedly until a button is chosen; each tap replaces the rating before it.
void StarsPopup::StarClicked(engine::GameObject& star) {
    if (choiceMade_) return;
    const std::optional<int> chosen = StarIndex(star.name());
    if (!chosen) {
        engine::Debug::LogError(
            "StarsPopup: star \"{}\" has no number after an underscore; the tap is ignored", star.name());
        return;
    }
    const RateGameSettings* settings = RateGame::Instance()->RateGameSettings();
    // The index is 0-based and the threshold counts stars: with minStarsToSend 4, index 3 is four
    // stars and opens the store page, while index 2 does not. Without settings the page is not
    // opened.
    openUrl = settings != nullptr && *chosen + 1 >= settings->minStarsToSend;
    if (starsHolder) {
        // Lights the stars up to the chosen one and puts out the rest, so a lower second tap takes
        // effect. It compares child positions with the number in the name, so the children must
        // stand in index order.
        for (size_t i = 0; i < starsHolder->childCount(); ++i) {
            engine::Transform& each = *starsHolder->GetChild(i);
            if (each.childCount() > 0)
                each.GetChild(0)->gameObject().SetActive(static_cast<int>(i) <= *chosen);
        }
    }
    if (send) send->SetInteractable(true);
}

// The flag is never cleared, so one popup object serves one choice. Each button handler must call
// this before doing anything else.
bool StarsPopup::TakeChoice() {
    if (choiceMade_) {
        engine::Debug::LogDebug("StarsPopup: a choice was already made; this tap is ignored");
        return false;
    }
    choiceMade_ = true;
    return true;
}

// A sent rating ends the asking whether or not it was high enough to open the store page.
void StarsPopup::SendButtonClick() {
    if (!TakeChoice()) return;
    ClosePopup();
    RateGame& rate = *RateGame::Instance();
    rate.NeverShowPopup();
    if (openUrl) rate.OpenUrl();
    rate.LoadGameScene();
}

// Unlike the other two choices, this one does not call NeverShowPopup, so the prompt may come back
// later.
void StarsPopup::NotNowButton() {
    if (!TakeChoice()) return;
    ClosePopup();
    RateGame::Instance()->LoadGameScene();
}

void StarsPopup::NeverButton() {
    if (!TakeChoice()) return;
    ClosePopup();
    RateGame& rate = *RateGame::Instance();
    rate.NeverShowPopup();
    rate.LoadGameScene();
}

void StarsPopup::ClosePopup() {
    rate_popup::Close(*this);
}

// Runs when the closing animation ends, after the scene load was already requested. It reports to
// RateGame, whose object survives scene loads.
void StarsPopup::CloseEvent() {
    RateGame::Instance()->RatePopupWasClosed();
}

}  // namespace game
