#pragma once

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

// A formation: markers set in the scene whose local positions other objects are lined up on.
class ShapeTransform : public engine::Component {
public:
    std::vector<int> steps;  // set in the scene; no operation reads it
    std::vector<engine::Ref<engine::Transform>> posList;

    int totalPos() const { return static_cast<int>(posList.size()); }

    // Puts transforms[i] on marker i, for the markers there are; missing entries on either side are
    // skipped and transforms past the last marker stay where they are.
    ShapeTransform& SetChildPos(std::span<engine::Transform* const> transforms);
};

}  // namespace game
