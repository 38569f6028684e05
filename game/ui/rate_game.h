#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// The rate-the-app prompt for the whole run of the app.
class RateGame : public engine::Component {
public:
    // Made on first use, in an object that survives scene loads.
    static RateGame* Instance();

    void IncreaseCustomEvents();
    // Shows the prompt when its conditions are met; either way the next level's scene load follows.
    void ShowRatePopup(std::function<void()> PopupClosed = {});
};

}  // namespace game
