#pragma once

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Animator;
struct AnimatorState;
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// Moves the parts of a character built in code from its animator's state and time: the clips have no
// keyframes, so each state is a few sines, eases and key tables over its normalised time. Poses are set
// relative to the rest pose the model had when the poser was added, never accumulated, so a frame's pose
// depends only on the animator. A switched-off animator (a ragdoll) leaves every part to the physics.
//
// Two kinds of model share the pose vocabulary (a body offset about the feet, legs about the hip, arms
// about the shoulders with a held weapon's pitch):
// - Hero: "Skin n" bodies with "Legs", "ArmR", "ArmL"; "WeaponsRight"/"WeaponsLeft" follow the arms.
// - Figure (enemy): the body as child 0 with "Hand R"/"Hand L"; the "Outfit n" children move with it.
// Only the active skin or outfit is posed; one that is switched off goes back to rest.
class CharacterPoser final : public engine::Component {
public:
    enum class Rig : uint8_t { Hero, Figure };

    explicit CharacterPoser(Rig rig) : rig_(rig) {}
    // A copy keeps the rest poses of its original (a copy of a posed live model is not at rest) and
    // finds its own parts at its first frame.
    CharacterPoser(const CharacterPoser& other);

    // Records the rest pose of every part it will move; the model must be complete and at rest.
    void CaptureRest();

    void Start() override;
    void LateUpdate() override;

    // What the state names map to; public for the pose tables in the source file.
    enum class Motion : uint8_t {
        Rest,
        Run,
        RunBow,
        RunGun,
        RunPistols,
        RunSpear,
        HitRun,
        SpearThrust,
        Defeat,
        Victory,
        FightMelee,
        FightSpear,
        FightBow,
        FightGun,
        FightPistols,
        Idle,
        LookAround,
        Punch,
    };
    // Angles in degrees. An arm's pitch swings it forward when negative (up overhead at -180), its roll
    // lifts it sideways away from the body; `weapon` is the held weapon's pitch in the body's frame (0 is
    // level, pointing forward) and `reach` pushes the hand along the arm.
    struct Arm {
        float pitch = 0.0f;
        float roll = 0.0f;
        float weapon = 0.0f;
        float reach = 0.0f;
    };
    // The zero pose is the rest pose. `lift` and the body angles move the whole body about its feet
    // (pitch forward when positive); `lean` bends the upper body forward at the hip over legs that stay
    // put, and the legs turn about the hip.
    struct Pose {
        glm::vec3 lift{0.0f};
        float lean = 0.0f;
        float pitch = 0.0f;
        float yaw = 0.0f;
        float roll = 0.0f;
        float legsPitch = 0.0f;
        float legsYaw = 0.0f;
        std::array<Arm, 2> arms{};  // right, left
    };

private:
    // Parts are children of this object, destroyed only with it, so plain pointers found once suffice.
    struct Slot {
        engine::Transform* transform = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // A hero's skin with its limbs, or an enemy's outfit (root only).
    struct Look {
        Slot root;
        Slot legs;
        std::array<Slot, 2> arms;
    };

    // Walks the model in a fixed order; CaptureRest records rest poses, Start the transforms.
    void Walk(bool capture);
    void Bind(Slot& slot, engine::Transform* found, bool capture, const char* what);
    void FollowActiveLook();
    void TrackState();
    void Apply(const Pose& pose);

    Rig rig_;
    bool captured_ = false;
    Slot body_;                  // Figure: the body (child 0)
    std::array<Slot, 2> hands_;  // Hero: the weapon holders, in the root's frame; Figure: the hands
    std::vector<Look> looks_;
    int active_ = -1;

    engine::Animator* animator_ = nullptr;
    const engine::AnimatorState* state_ = nullptr;
    Motion motion_ = Motion::Rest;
    float kick_ = 0.0f;  // shot interval of the ranged runs, in seconds
    float lastNormalized_ = 0.0f;
    Pose from_;  // the pose shown when the state changed, faded out over a moment
    Pose shown_;
};

// Adds a poser for the hero rig to a "Character" root from BuildCharacterModel.
void AddCharacterPoser(engine::GameObject& characterRoot);
// Adds a poser for the figure rig to an enemy with its body (child 0) and outfits in place.
void AddEnemyPoser(engine::GameObject& enemy);

}  // namespace content
