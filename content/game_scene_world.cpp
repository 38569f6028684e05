#include "content/game_scene_world.h"

#include <glm/vec3.hpp>
#include <utility>

#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_renderer.h"
#include "game/run/camera_follow.h"

namespace content {

namespace prim = engine::primitives;

namespace {

constexpr glm::vec3 kCameraOffset{0.0f, 4.2f, -5.6f};
constexpr float kCameraPitch = 26.0f;
// Long enough for the longest track, its ten platforms and the boss beyond them.
constexpr float kGroundLength = 260.0f;
constexpr float kGroundStart = -20.0f;
constexpr float kTrackWidth = 3.0f;

engine::Transform& BuildMainCamera(engine::Transform& hero) {
    engine::GameObject& camera = engine::GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition(kCameraOffset);
    camera.transform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& view = camera.AddComponent<engine::Camera>();
    view.clearColor = palette::kSky;
    view.depth = 0.0f;
    camera.AddComponent<game::CameraFollow>().target = &hero;
    return camera.transform();
}

// The near plane rides with the camera so that it always fills the view; the far one backs the far end of
// the track for the fight camera.
GameSky BuildSky(engine::Transform& camera, const std::shared_ptr<const engine::Texture>& picture) {
    engine::GameObject& sky1 = engine::GameObject::Create("skybox1", &camera);
    sky1.transform().SetLocalPosition({0.0f, 0.0f, 400.0f});
    auto& skybox1 = sky1.AddComponent<engine::SpriteRenderer>();
    skybox1.size = {900.0f, 520.0f};
    skybox1.transparent = false;
    engine::GameObject& sky2 = engine::GameObject::Create("skybox2");
    sky2.transform().SetPosition({0.0f, 60.0f, 450.0f});
    auto& skybox2 = sky2.AddComponent<engine::SpriteRenderer>();
    // Wide and tall enough that no closing shot of the fight camera reaches its edges.
    skybox2.size = {2400.0f, 1400.0f};
    skybox2.transparent = false;
    skybox1.sprite = skybox2.sprite = picture;
    return {skybox1, skybox2};
}

void BuildSun() {
    engine::GameObject& sun = engine::GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<engine::Light>().intensity = 1.1f;
}

void BuildGround() {
    auto track = std::make_shared<engine::Material>(glm::vec4(1.0f), "Track");
    track->mainTexture = MakeTrackTexture();
    // A unit plane stretched along z: the map tiles its texture from the z scale.
    // A solid floor under everything, so that knocked-down bodies tumble on the ground instead of falling.
    engine::GameObject& floor = engine::GameObject::Create("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, kGroundStart + kGroundLength / 2.0f});
    floor.AddComponent<engine::BoxCollider>(glm::vec3(80.0f, 1.0f, kGroundLength + 40.0f));

    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.transform().SetPosition({0.0f, 0.0f, kGroundStart + kGroundLength / 2.0f});
    ground.transform().SetLocalScale({kTrackWidth, 1.0f, kGroundLength});
    ground.AddComponent<engine::MeshRenderer>(prim::Plane({1.0f, 1.0f}, 1), std::move(track));

    engine::GameObject& land = engine::GameObject::Create("Land");
    land.transform().SetPosition({0.0f, -0.02f, kGroundStart + kGroundLength / 2.0f});
    land.AddComponent<engine::MeshRenderer>(prim::Plane({80.0f, kGroundLength + 40.0f}, 8),
                                            FlatMaterial(palette::kGrass));
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject& sand = engine::GameObject::Create(side < 0.0f ? "Sand L" : "Sand R");
        sand.transform().SetPosition(
            {side * (kTrackWidth / 2.0f + 0.4f), -0.01f, kGroundStart + kGroundLength / 2.0f});
        sand.AddComponent<engine::MeshRenderer>(prim::Plane({0.8f, kGroundLength}, 4),
                                                FlatMaterial(palette::kSand));
    }
}

}  // namespace

GameSky BuildGameWorld(engine::Transform& hero, const std::shared_ptr<const engine::Texture>& picture) {
    const GameSky sky = BuildSky(BuildMainCamera(hero), picture);
    BuildSun();
    BuildGround();
    return sky;
}

}  // namespace content
