#pragma once

#include <glm/vec2.hpp>
#include <span>

#include "engine/core/component.h"
#include "engine/core/named_operation.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class Resources;
class Transform;
}  // namespace engine

namespace content {

// Where the rate prompt's settings file lives under the assets (an --assets folder may override it), and
// the resource paths of its canvas and the two popups, as the settings file names them.
inline constexpr const char* kRateSettingsFile = "settings/RateGameSettingsData.json";
inline constexpr const char* kRatePopupCanvasPath = "Prefabs/RateGame/RatePopupCanvas";
inline constexpr const char* kStarsPopupPath = "Prefabs/RateGame/StarsPopup";
inline constexpr const char* kYesNoPopupPath = "Prefabs/RateGame/YesNoPopup";

// Registers the settings asset "RateGameSettingsData" (read from kRateSettingsFile on first use) and the
// canvas and popup templates. Called once at start-up, before the first level is won.
//
// Popup layout: child 0 "Backdrop" (a dark veil over the whole screen that stops taps), child 1
// "SafeArea" (the screen above the banner band) holding the card. The popup's animator has the states
// "Open", "Idle" and "Close" (one length each, so the length read when "Close" is triggered is the
// closing one) and calls RatePopupMotion by animation events.
void RegisterRatePopups(engine::Resources& resources);

// The popup's open and close motion, started by the animator's events.
class RatePopupMotion : public engine::Component {
public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kCloseSeconds = 0.22f;

    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Transform> card;

    void PlayOpen();
    void PlayClose();
    std::span<const engine::NamedOperation> NamedOperations() const override;
};

// Scales its object down (never up) so that `designSize` fits the parent rectangle: a landscape screen
// leaves less height than the portrait layout was made for.
class FitInParent : public engine::Component {
public:
    glm::vec2 designSize{0.0f};

    void LateUpdate() override;
};

// A lit star pops a little as it lights up.
class StarPop : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace content
