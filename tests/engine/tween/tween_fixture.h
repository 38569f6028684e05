/*
 * Provides the setup shared by the tween tests and a vector comparison that prints both values
 * when it fails.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/vec3.hpp>

#include "common/engine_fixture.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace engine::testing {

// An engine with a tween system and one object to tween.
class TweenTest : public EngineTest {
protected:
    // Built before the object is created, since members initialise in declaration order.
    TweenSystem tweens{engine};
    GameObject& object = GameObject::Create("Tweened");
    Transform& transform = object.transform();
};

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance = 1e-4f) {
    // The tolerance applies to each component, not to the distance, and a NaN component fails.
    if (glm::all(glm::epsilonEqual(actual, expected, tolerance))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

}  // namespace engine::testing
