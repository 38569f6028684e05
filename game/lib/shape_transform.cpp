/*
 * Lines up a caller's transforms with a formation's markers by copying local positions index by
 * index.
 */
#include "game/lib/shape_transform.h"

#include <algorithm>

namespace game {

ShapeTransform& ShapeTransform::SetChildPos(std::span<engine::Transform* const> transforms) {
    // The shorter list sets the limit: 5 markers and 3 transforms give 3 moves.
    const size_t count = std::min(posList.size(), transforms.size());
    for (size_t i = 0; i < count; ++i) {
        engine::Transform* marker = posList[i].Get();
        if (marker != nullptr && transforms[i] != nullptr)
            transforms[i]->SetLocalPosition(marker->localPosition());
    }
    return *this;
}

}  // namespace game
