#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class TextLabel3D;
}

namespace game {

// One multiplier platform at the end of a level; the map dresses it when it builds the row.
class MultiController : public engine::Component {
public:
    // Set in the template.
    engine::Ref<engine::GameObject> ground;
    engine::Ref<engine::TextLabel3D> textMulti;
    engine::Ref<engine::TextLabel3D> textMulti2;

    // Dresses platform `id` (0-based): its floor material and the factor on both labels.
    void LoadMulti(int id);
};

}  // namespace game
