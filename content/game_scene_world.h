#pragma once

#include <memory>

namespace engine {
class SpriteRenderer;
class Texture;
class Transform;
}  // namespace engine

namespace content {

// The sky planes that the map dresses for each level: the one that rides with the camera and the one that
// backs the far end of the track for the fight camera.
struct GameSky {
    engine::SpriteRenderer& nearPlane;
    engine::SpriteRenderer& farPlane;
};

// The world around the run: the main camera following `hero`, the sky planes showing `picture`, the sun,
// and the ground (a solid floor, the track and the land beside it).
GameSky BuildGameWorld(engine::Transform& hero, const std::shared_ptr<const engine::Texture>& picture);

}  // namespace content
