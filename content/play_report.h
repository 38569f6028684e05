#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {
class PlayerController;
}

namespace content {

// Tells a watcher outside the game (the browser page and its test) where play stands, one short line at a
// time: "level counter N" and "start screen" once a game scene's start screen is up, then
// "level L ended: win" or "... lose" once its level is over (a won level is stored by then).
class PlayReport : public engine::Component {
public:
    std::function<void(const std::string& line)> say;

    void Update() override;

private:
    engine::Ref<game::PlayerController> scene_;
    int level_ = 0;
    bool ended_ = false;
};

}  // namespace content
