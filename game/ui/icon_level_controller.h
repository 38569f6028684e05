#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

// One icon of the level row on the main screen. It does nothing by itself: the main interface fills in
// the number and shows the markers.
class IconLevelController : public engine::Component {
public:
    // Set in the template.
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::GameObject> goCurrentLevel;
    engine::Ref<engine::GameObject> goBossLevel;
    engine::Ref<engine::GameObject> goPassed;
};

}  // namespace game
