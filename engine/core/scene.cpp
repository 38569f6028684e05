/*
 * Tears a scene down root by root, last to first.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {

Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

}  // namespace engine
