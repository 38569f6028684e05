#include "content/character_poses.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace content {
namespace {

using Motion = CharacterPoser::Motion;
using Pose = CharacterPoser::Pose;
using Arm = CharacterPoser::Arm;

constexpr int kRight = 0;
constexpr int kLeft = 1;

// The models' proportions: where the limbs turn, from each part's rest position.
constexpr glm::vec3 kHeroShoulderAbove{0.0f, 0.22f, 0.0f};          // top of the arm capsule
constexpr glm::vec3 kHeroHipAbove{0.0f, 0.3f, 0.0f};                // top of the legs block
constexpr glm::vec3 kFigureShoulderFromHand{-0.06f, 0.3f, -0.05f};  // right hand; mirrored for the left

// A change of state fades from the pose shown over this long, so a blow does not start with a jump.
constexpr float kBlendSeconds = 0.12f;
// One stride (two steps) of the run, the length of the running clips; strikes made on the run keep it.
constexpr float kStrideSeconds = 0.6f;
// The contact strikes land at 0.2 s of their 0.5 s clips, where the clip knocks the enemy down.
constexpr float kHitBlow = 0.4f;
// Fight blows loop: wind-up, the blow between the slash (35 %) and the hit effect (40 %), recovery.
constexpr float kFightBlow = 0.37f;
// Beyond this distance from the camera a sway is a pixel or two: such characters hold their pose, which
// also spares the physics the moves of their kinematic limbs.
constexpr float kStillBeyond = 28.0f;

struct StateMotion {
    std::string_view name;
    Motion motion;
    float kick;  // seconds between the shots of a ranged run, for the recoil
};

constexpr StateMotion kStateMotions[] = {
    {"run", Motion::Run, 0.0f},
    {"run_spear_no_attack", Motion::RunSpear, 0.0f},
    {"run_bow", Motion::RunBow, 0.35f},
    {"run_crossbow", Motion::RunGun, 0.35f},
    {"run_musket", Motion::RunGun, 0.3f},
    {"run_dual_piston", Motion::RunPistols, 0.3f},
    {"run_rifle", Motion::RunGun, 0.2f},
    {"hit_run", Motion::HitRun, 0.0f},
    {"run_spear", Motion::SpearThrust, 0.0f},
    {"defeat", Motion::Defeat, 0.0f},
    {"victory", Motion::Victory, 0.0f},
    {"boss_melee", Motion::FightMelee, 0.0f},
    {"boss_spear", Motion::FightSpear, 0.0f},
    {"boss_bow", Motion::FightBow, 0.0f},
    {"boss_piston", Motion::FightPistols, 0.0f},
    {"boss_riffle", Motion::FightGun, 0.0f},
    {"idle1", Motion::Idle, 0.0f},
    {"idle2", Motion::LookAround, 0.0f},
    {"punch", Motion::Punch, 0.0f},
};

// ---- pose arithmetic ----

struct Rigid {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

Rigid operator*(const Rigid& a, const Rigid& b) {
    return {a.position + a.rotation * b.position, a.rotation * b.rotation};
}

Rigid Inverse(const Rigid& a) {
    const glm::quat back = glm::conjugate(a.rotation);
    return {-(back * a.position), back};
}

// A turn by `rotation` about `pivot`.
Rigid About(const glm::vec3& pivot, const glm::quat& rotation) {
    return {pivot - rotation * pivot, rotation};
}

glm::quat Turn(float degrees, const glm::vec3& axis) {
    if (degrees == 0.0f) return {1.0f, 0.0f, 0.0f, 0.0f};
    return glm::angleAxis(glm::radians(degrees), axis);
}

constexpr glm::vec3 kX{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kY{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kZ{0.0f, 0.0f, 1.0f};

// An arm's turn about its shoulder, with the hand pushed along the arm by `reach`. `side` mirrors the
// roll, so a positive roll lifts either arm away from the body.
Rigid ArmMotion(const glm::vec3& shoulder, const Arm& arm, float side) {
    const glm::quat turn = Turn(side * arm.roll, kZ) * Turn(arm.pitch, kX);
    Rigid motion = About(shoulder, turn);
    motion.position += turn * glm::vec3(0.0f, -arm.reach, 0.0f);
    return motion;
}

// ---- curves ----

struct Key {
    float at;
    float value;
};

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Eases from key to key; before the first and after the last the value holds.
float Keys(std::span<const Key> keys, float u) {
    if (u <= keys.front().at) return keys.front().value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        if (u <= b.at) return a.value + (b.value - a.value) * Smooth((u - a.at) / (b.at - a.at));
    }
    return keys.back().value;
}

float Wave(float cycles) {
    return std::sin(2.0f * std::numbers::pi_v<float> * cycles);
}

float Lerp(float a, float b, float w) {
    return a + (b - a) * w;
}

Pose Mix(const Pose& a, const Pose& b, float w) {
    Pose mixed;
    mixed.lift = a.lift + (b.lift - a.lift) * w;
    mixed.lean = Lerp(a.lean, b.lean, w);
    mixed.pitch = Lerp(a.pitch, b.pitch, w);
    mixed.yaw = Lerp(a.yaw, b.yaw, w);
    mixed.roll = Lerp(a.roll, b.roll, w);
    mixed.legsPitch = Lerp(a.legsPitch, b.legsPitch, w);
    mixed.legsYaw = Lerp(a.legsYaw, b.legsYaw, w);
    for (size_t side = 0; side < 2; ++side) {
        const Arm& from = a.arms[side];
        const Arm& to = b.arms[side];
        mixed.arms[side] = {Lerp(from.pitch, to.pitch, w), Lerp(from.roll, to.roll, w),
                            Lerp(from.weapon, to.weapon, w), Lerp(from.reach, to.reach, w)};
    }
    return mixed;
}

// ---- the motions: u is the fraction of the clip, s the seconds since the state was entered ----

// Legs twist against the shoulders with one arm swinging forward as the other goes back; the body bobs
// twice a stride and leans into the run.
Pose Running(float s) {
    const float stride = s / kStrideSeconds;
    const float swing = Wave(stride);
    Pose pose;
    pose.lift.y = 0.06f * swing * swing;
    pose.lean = 8.0f + 2.0f * Wave(2.0f * stride + 0.25f);
    pose.yaw = -6.0f * swing;
    pose.legsYaw = 14.0f * swing;
    pose.legsPitch = -4.0f * swing * swing;
    pose.arms[kRight] = {-40.0f * swing, 8.0f, -40.0f * swing - 15.0f, 0.0f};
    pose.arms[kLeft] = {40.0f * swing, 8.0f, 40.0f * swing - 15.0f, 0.0f};
    return pose;
}

// 1 at each shot, fading out over a third of the interval; the first shot comes at the state's entry.
float Recoil(float s, float interval) {
    const float fade = 1.0f - std::fmod(s, interval) / (interval * 0.35f);
    return fade > 0.0f ? fade * fade : 0.0f;
}

// Guns are held at the hip, level, so the shots leave about where the muzzle is.
Pose RunWithGun(float s, float interval, bool pistols) {
    Pose pose = Running(s);
    pose.yaw *= 0.3f;
    const float kick = Recoil(s, interval);
    pose.arms[kRight] = {-38.0f, -4.0f, -10.0f * kick, -0.06f * kick};
    pose.arms[kLeft] =
        pistols ? Arm{-38.0f, -4.0f, -10.0f * kick, -0.06f * kick} : Arm{-45.0f, -22.0f, 0.0f, 0.0f};
    return pose;
}

// The bow forward in the left hand, the right drawing at the chest and flicking out at each release.
Pose RunWithBow(float s, float interval) {
    Pose pose = Running(s);
    pose.yaw = 8.0f;
    const float release = Recoil(s, interval);
    pose.arms[kLeft] = {-60.0f, -6.0f, 0.0f, 0.0f};
    pose.arms[kRight] = {-62.0f, -38.0f + 30.0f * release, 0.0f, -0.12f + 0.08f * release};
    return pose;
}

Pose RunWithSpear(float s) {
    Pose pose = Running(s);
    pose.arms[kRight] = {-28.0f + 6.0f * Wave(s / kStrideSeconds), 4.0f, -4.0f, 0.0f};
    return pose;
}

// Strikes are keyed with the blow at 0.4 of the clip; this moves a clip's own blow time there.
float OnBlow(float u, float blowAt) {
    constexpr float kKeyedBlow = 0.4f;
    return u < blowAt ? kKeyedBlow * u / blowAt
                      : kKeyedBlow + (1.0f - kKeyedBlow) * (u - blowAt) / (1.0f - blowAt);
}

// The right arm goes up overhead and comes down forward with its weapon, the body twisting into it and
// the left arm swinging back; on top of the running or standing pose.
Pose Chop(Pose pose, float u) {
    static constexpr Key pitch[] = {
        {0.0f, -25.0f}, {0.28f, -165.0f}, {0.4f, -55.0f}, {0.55f, -50.0f}, {1.0f, -25.0f}};
    static constexpr Key weapon[] = {
        {0.0f, -25.0f}, {0.28f, -150.0f}, {0.4f, 20.0f}, {0.55f, 25.0f}, {1.0f, -25.0f}};
    static constexpr Key lean[] = {{0.0f, 0.0f}, {0.28f, -8.0f}, {0.4f, 11.0f}, {0.6f, 5.0f}, {1.0f, 0.0f}};
    static constexpr Key twist[] = {
        {0.0f, 0.0f}, {0.28f, 18.0f}, {0.4f, -22.0f}, {0.7f, -8.0f}, {1.0f, 0.0f}};
    static constexpr Key counter[] = {{0.0f, 0.0f}, {0.28f, -25.0f}, {0.4f, 40.0f}, {1.0f, 0.0f}};
    pose.lean += Keys(lean, u);
    pose.yaw = Keys(twist, u);
    pose.arms[kRight] = {Keys(pitch, u), 10.0f, Keys(weapon, u), 0.0f};
    pose.arms[kLeft].pitch += Keys(counter, u);
    return pose;
}

// Pulls the spear back, then thrusts it forward with a lunge of the body; the tip is furthest at the blow.
Pose Thrust(Pose pose, float u) {
    static constexpr Key pitch[] = {
        {0.0f, -28.0f}, {0.25f, -8.0f}, {0.4f, -78.0f}, {0.55f, -76.0f}, {1.0f, -28.0f}};
    static constexpr Key reach[] = {
        {0.0f, 0.0f}, {0.25f, -0.15f}, {0.4f, 0.3f}, {0.55f, 0.28f}, {1.0f, 0.0f}};
    static constexpr Key lean[] = {{0.0f, 0.0f}, {0.25f, -6.0f}, {0.4f, 10.0f}, {1.0f, 0.0f}};
    static constexpr Key twist[] = {{0.0f, 0.0f}, {0.25f, 12.0f}, {0.4f, -10.0f}, {1.0f, 0.0f}};
    static constexpr Key lunge[] = {
        {0.0f, 0.0f}, {0.25f, -0.05f}, {0.4f, 0.14f}, {0.55f, 0.12f}, {1.0f, 0.0f}};
    pose.lean += Keys(lean, u);
    pose.yaw = Keys(twist, u);
    pose.lift.z = Keys(lunge, u);
    // The spear stays level however far the body leans.
    pose.arms[kRight] = {Keys(pitch, u), 4.0f, -pose.lean, Keys(reach, u)};
    pose.arms[kLeft] = {-40.0f, -12.0f, 0.0f, 0.0f};
    return pose;
}

// Staggers, drops to the knees, then falls on the back with the arms thrown out, and stays lying.
Pose Defeat(float u) {
    static constexpr Key drop[] = {{0.0f, 0.0f}, {0.25f, -0.3f}, {0.45f, -0.3f}, {0.75f, 0.18f}};
    static constexpr Key fall[] = {{0.0f, 0.0f},    {0.12f, -12.0f}, {0.25f, 6.0f}, {0.45f, 0.0f},
                                   {0.75f, -90.0f}, {0.85f, -84.0f}, {1.0f, -90.0f}};
    static constexpr Key knees[] = {
        {0.0f, 0.0f}, {0.25f, -60.0f}, {0.45f, -60.0f}, {0.75f, -30.0f}, {1.0f, -25.0f}};
    static constexpr Key arms[] = {
        {0.0f, 0.0f}, {0.15f, -60.0f}, {0.3f, -20.0f}, {0.6f, -120.0f}, {0.8f, -160.0f}};
    static constexpr Key spread[] = {{0.0f, 0.0f}, {0.15f, 30.0f}, {0.6f, 60.0f}, {0.8f, 80.0f}};
    Pose pose;
    pose.lift.y = Keys(drop, u);
    pose.pitch = Keys(fall, u);
    pose.legsPitch = Keys(knees, u);
    for (Arm& arm : pose.arms) arm = {Keys(arms, u), Keys(spread, u), Keys(arms, u), 0.0f};
    return pose;
}

// A hop a second with both arms up, waving.
Pose Victory(float u) {
    static constexpr Key hop[] = {
        {0.0f, -0.06f}, {0.12f, -0.1f}, {0.5f, 0.5f}, {0.88f, -0.1f}, {1.0f, -0.06f}};
    static constexpr Key tuck[] = {{0.0f, -10.0f}, {0.5f, -25.0f}, {1.0f, -10.0f}};
    const float wave = Wave(2.0f * u);
    Pose pose;
    pose.lift.y = Keys(hop, u);
    pose.lean = 4.0f - 3.0f * Wave(u + 0.25f);
    pose.legsPitch = Keys(tuck, u);
    pose.arms[kRight] = {-160.0f + 15.0f * wave, 25.0f + 10.0f * wave, -150.0f, 0.0f};
    pose.arms[kLeft] = {-160.0f - 15.0f * wave, 25.0f - 10.0f * wave, -150.0f, 0.0f};
    return pose;
}

// The duel's stance: feet apart, a slow breath.
Pose Stance(float s) {
    Pose pose;
    pose.lean = 2.0f + 1.5f * Wave(s / 1.4f);
    pose.legsYaw = 12.0f;
    pose.arms[kLeft] = {-35.0f, 10.0f, -35.0f, 0.0f};
    return pose;
}

Pose FightBow(float u, float s) {
    static constexpr Key pitch[] = {
        {0.0f, -75.0f}, {0.33f, -80.0f}, {0.38f, -60.0f}, {0.7f, -70.0f}, {1.0f, -75.0f}};
    static constexpr Key roll[] = {
        {0.0f, -30.0f}, {0.33f, -40.0f}, {0.38f, 10.0f}, {0.7f, -20.0f}, {1.0f, -30.0f}};
    static constexpr Key draw[] = {{0.0f, 0.0f}, {0.33f, -0.18f}, {0.38f, -0.05f}, {1.0f, 0.0f}};
    static constexpr Key lean[] = {{0.0f, 2.0f}, {0.38f, -4.0f}, {0.6f, 2.0f}};
    Pose pose = Stance(s);
    pose.lean = Keys(lean, u);
    pose.yaw = 10.0f;
    pose.arms[kLeft] = {-80.0f, -6.0f, 0.0f, 0.0f};
    pose.arms[kRight] = {Keys(pitch, u), Keys(roll, u), 0.0f, Keys(draw, u)};
    return pose;
}

// Aimed at shoulder height; the shot kicks the muzzle up and the body back.
Pose FightGun(float u, float s, bool pistols) {
    static constexpr Key recoil[] = {{0.0f, 0.0f}, {0.35f, 0.0f}, {0.39f, 1.0f}, {0.7f, 0.0f}};
    const float kick = Keys(recoil, u);
    const Arm aim{-80.0f, -4.0f, -8.0f * kick, -0.08f * kick};
    Pose pose = Stance(s);
    pose.lean = 2.0f - 5.0f * kick;
    pose.arms[kRight] = aim;
    pose.arms[kLeft] = pistols ? aim : Arm{-75.0f, -24.0f, 0.0f, 0.0f};
    return pose;
}

// Enemies: breathing with a slight sway, hands rising with the breath.
Pose Idle(float u) {
    const float breath = Wave(u);
    Pose pose;
    pose.pitch = -1.5f * breath;
    pose.roll = 2.5f * Wave(u + 0.25f);
    for (Arm& arm : pose.arms) arm = {-8.0f - 4.0f * breath, 6.0f + 3.0f * breath, 0.0f, 0.0f};
    return pose;
}

// Looks to one side, then the other, shifting its weight.
Pose LookAround(float u) {
    static constexpr Key look[] = {{0.0f, 0.0f},   {0.18f, 35.0f},  {0.4f, 35.0f},
                                   {0.6f, -35.0f}, {0.82f, -35.0f}, {1.0f, 0.0f}};
    Pose pose;
    pose.yaw = Keys(look, u);
    pose.roll = 3.0f * Wave(u);
    for (Arm& arm : pose.arms) arm = {-8.0f, 8.0f, 0.0f, 0.0f};
    return pose;
}

// A jab with the right hand, the left up on guard.
Pose Punch(float u) {
    static constexpr Key pitch[] = {
        {0.0f, -10.0f}, {0.25f, -50.0f}, {0.45f, -90.0f}, {0.6f, -90.0f}, {1.0f, -10.0f}};
    static constexpr Key reach[] = {{0.0f, 0.0f}, {0.25f, -0.08f}, {0.45f, 0.1f}, {0.6f, 0.1f}, {1.0f, 0.0f}};
    static constexpr Key twist[] = {
        {0.0f, 0.0f}, {0.25f, 15.0f}, {0.45f, -22.0f}, {0.6f, -22.0f}, {1.0f, 0.0f}};
    static constexpr Key lean[] = {{0.0f, 0.0f}, {0.25f, -3.0f}, {0.45f, 10.0f}, {1.0f, 0.0f}};
    static constexpr Key guard[] = {{0.0f, -8.0f}, {0.25f, -50.0f}, {0.8f, -50.0f}, {1.0f, -8.0f}};
    Pose pose;
    pose.yaw = Keys(twist, u);
    pose.pitch = Keys(lean, u);
    pose.arms[kRight] = {Keys(pitch, u), -6.0f, 0.0f, Keys(reach, u)};
    pose.arms[kLeft] = {Keys(guard, u), -15.0f, 0.0f, 0.0f};
    return pose;
}

Pose PoseOf(Motion motion, float u, float s, float kick) {
    switch (motion) {
        case Motion::Rest:
            return {};
        case Motion::Run:
            return Running(s);
        case Motion::RunBow:
            return RunWithBow(s, kick);
        case Motion::RunGun:
            return RunWithGun(s, kick, false);
        case Motion::RunPistols:
            return RunWithGun(s, kick, true);
        case Motion::RunSpear:
            return RunWithSpear(s);
        case Motion::HitRun:
            return Chop(Running(s), OnBlow(u, kHitBlow));
        case Motion::SpearThrust:
            return Thrust(Running(s), OnBlow(u, kHitBlow));
        case Motion::Defeat:
            return Defeat(u);
        case Motion::Victory:
            return Victory(u);
        case Motion::FightMelee:
            return Chop(Stance(s), OnBlow(u, kFightBlow));
        case Motion::FightSpear:
            return Thrust(Stance(s), OnBlow(u, kFightBlow));
        case Motion::FightBow:
            return FightBow(u, s);
        case Motion::FightGun:
            return FightGun(u, s, false);
        case Motion::FightPistols:
            return FightGun(u, s, true);
        case Motion::Idle:
            return Idle(u);
        case Motion::LookAround:
            return LookAround(u);
        case Motion::Punch:
            return Punch(u);
    }
    return {};
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// ---- set-up ----

CharacterPoser::CharacterPoser(const CharacterPoser& other)
    : Component(other),
      rig_(other.rig_),
      captured_(other.captured_),
      body_(other.body_),
      hands_(other.hands_),
      looks_(other.looks_) {
    body_.transform = nullptr;
    for (Slot& hand : hands_) hand.transform = nullptr;
    for (Look& look : looks_) {
        look.root.transform = look.legs.transform = nullptr;
        for (Slot& arm : look.arms) arm.transform = nullptr;
    }
}

void CharacterPoser::CaptureRest() {
    looks_.clear();
    Walk(true);
    captured_ = true;
}

void CharacterPoser::Start() {
    animator_ = GetComponent<engine::Animator>();
    if (animator_ == nullptr)
        engine::Debug::LogError("CharacterPoser on '{}': no Animator on the object; nothing is posed",
                                gameObject().name());
    if (!captured_) CaptureRest();
    Walk(false);
}

void CharacterPoser::Bind(Slot& slot, engine::Transform* found, bool capture, const char* what) {
    if (!capture) {
        slot.transform = found;
        return;
    }
    if (found == nullptr) {
        engine::Debug::LogError("CharacterPoser on '{}': no part '{}'; it stays unposed", gameObject().name(),
                                what);
        return;
    }
    slot.position = found->localPosition();
    slot.rotation = found->localRotation();
}

void CharacterPoser::Walk(bool capture) {
    engine::Transform& root = transform();
    const bool hero = rig_ == Rig::Hero;
    engine::Transform* body = nullptr;
    if (hero) {
        Bind(hands_[kRight], root.Find("WeaponsRight"), capture, "WeaponsRight");
        Bind(hands_[kLeft], root.Find("WeaponsLeft"), capture, "WeaponsLeft");
    } else {
        body = root.GetChild(0);
        Bind(body_, body, capture, "child 0");
        Bind(hands_[kRight], body ? body->Find("Hand R") : nullptr, capture, "Hand R");
        Bind(hands_[kLeft], body ? body->Find("Hand L") : nullptr, capture, "Hand L");
    }
    const std::string_view prefix = hero ? "Skin " : "Outfit ";
    size_t index = 0;
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::Transform& child = *root.GetChild(i);
        if (!StartsWith(child.gameObject().name(), prefix)) continue;
        if (capture) {
            looks_.emplace_back();
        } else if (index >= looks_.size()) {
            engine::Debug::LogError(
                "CharacterPoser on '{}': '{}' came after the rest poses were taken; "
                "it stays unposed",
                gameObject().name(), child.gameObject().name());
            break;
        }
        Look& look = looks_[index++];
        Bind(look.root, &child, capture, "look");
        if (!hero) continue;
        Bind(look.legs, child.Find("Legs"), capture, "Legs");
        Bind(look.arms[kRight], child.Find("ArmR"), capture, "ArmR");
        Bind(look.arms[kLeft], child.Find("ArmL"), capture, "ArmL");
    }
}

// ---- per frame ----

void CharacterPoser::LateUpdate() {
    // A switched-off animator means a ragdoll: the physics owns the parts.
    if (animator_ == nullptr || !animator_->enabled()) return;
    if (const engine::Camera* camera = engine::Camera::main()) {
        const glm::vec3 away = transform().position() - camera->transform().position();
        if (glm::dot(away, away) > kStillBeyond * kStillBeyond) return;
    }
    TrackState();
    if (state_ == nullptr) return;
    FollowActiveLook();

    const float normalized = animator_->NormalizedTime();
    const float u = state_->loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0f);
    const float s = normalized * animator_->CurrentStateLength();
    const float fade = std::clamp(s / kBlendSeconds, 0.0f, 1.0f);
    const Pose target = PoseOf(motion_, u, s, kick_);
    shown_ = fade < 1.0f ? Mix(from_, target, Smooth(fade)) : target;
    Apply(shown_);
}

void CharacterPoser::TrackState() {
    const engine::AnimatorState* state = animator_->currentState();
    const float normalized = animator_->NormalizedTime();
    // A new state, or the same one entered again (time went back), fades in from what is shown.
    if (state != state_ || normalized < lastNormalized_) from_ = shown_;
    lastNormalized_ = normalized;
    if (state == state_) return;
    state_ = state;
    motion_ = Motion::Rest;
    kick_ = 0.0f;
    if (state == nullptr) return;
    for (const StateMotion& entry : kStateMotions) {
        if (entry.name != state->name) continue;
        motion_ = entry.motion;
        kick_ = entry.kick;
        return;
    }
    engine::Debug::LogError("CharacterPoser on '{}': no pose for state '{}'; the parts stay at rest",
                            gameObject().name(), state->name);
}

void CharacterPoser::FollowActiveLook() {
    if (active_ >= 0) {
        Look& look = looks_[static_cast<size_t>(active_)];
        if (look.root.transform != nullptr && look.root.transform->gameObject().activeSelf()) return;
        // Switched off: back to rest, so that it shows unposed when it is switched on again.
        for (Slot* slot : {&look.root, &look.legs, &look.arms[kRight], &look.arms[kLeft]}) {
            if (slot->transform == nullptr) continue;
            slot->transform->SetLocalPosition(slot->position);
            slot->transform->SetLocalRotation(slot->rotation);
        }
        active_ = -1;
    }
    for (size_t i = 0; i < looks_.size(); ++i) {
        const engine::Transform* root = looks_[i].root.transform;
        if (root != nullptr && root->gameObject().activeSelf()) {
            active_ = static_cast<int>(i);
            return;
        }
    }
}

void CharacterPoser::Apply(const Pose& pose) {
    auto set = [](const Slot& slot, const Rigid& to) {
        if (slot.transform == nullptr) return;
        slot.transform->SetLocalPosition(to.position);
        slot.transform->SetLocalRotation(to.rotation);
    };
    auto rest = [](const Slot& slot) { return Rigid{slot.position, slot.rotation}; };

    Look* look = active_ >= 0 ? &looks_[static_cast<size_t>(active_)] : nullptr;
    const glm::vec3 hip =
        rig_ == Rig::Hero && look != nullptr ? look->legs.position + kHeroHipAbove : glm::vec3(0.0f);
    const Rigid offset = Rigid{pose.lift, Turn(pose.yaw, kY) * Turn(pose.pitch, kX) * Turn(pose.roll, kZ)} *
                         About(hip, Turn(pose.lean, kX));
    if (look != nullptr) set(look->root, offset * rest(look->root));

    if (rig_ == Rig::Figure) {
        set(body_, offset * rest(body_));
        for (int side = kRight; side <= kLeft; ++side) {
            const Slot& hand = hands_[static_cast<size_t>(side)];
            const float mirror = side == kRight ? 1.0f : -1.0f;
            const glm::vec3 shoulder =
                hand.position + glm::vec3(mirror * kFigureShoulderFromHand.x, kFigureShoulderFromHand.y,
                                          kFigureShoulderFromHand.z);
            set(hand, ArmMotion(shoulder, pose.arms[static_cast<size_t>(side)], mirror) * rest(hand));
        }
        return;
    }
    if (look == nullptr) return;

    const Slot& legs = look->legs;
    set(legs, About(hip, Turn(pose.legsYaw, kY) * Turn(pose.legsPitch - pose.lean, kX)) * rest(legs));
    // The weapon holders hang from the root, so they take the skin's pose before the arm's turn.
    const Rigid skin = offset * rest(look->root);
    const Rigid fromRoot = Inverse(rest(look->root));
    for (int side = kRight; side <= kLeft; ++side) {
        const size_t at = static_cast<size_t>(side);
        const Arm& arm = pose.arms[at];
        const float mirror = side == kRight ? 1.0f : -1.0f;
        const Slot& limb = look->arms[at];
        const Rigid motion = ArmMotion(limb.position + kHeroShoulderAbove, arm, mirror);
        set(limb, motion * rest(limb));

        const Slot& holder = hands_[at];
        const Rigid held = fromRoot * rest(holder);
        const glm::quat aim = Turn(mirror * arm.roll, kZ) * Turn(arm.weapon, kX);
        set(holder, skin * Rigid{motion.position + motion.rotation * held.position, aim * held.rotation});
    }
}

void AddCharacterPoser(engine::GameObject& characterRoot) {
    characterRoot.AddComponent<CharacterPoser>(CharacterPoser::Rig::Hero).CaptureRest();
}

void AddEnemyPoser(engine::GameObject& enemy) {
    enemy.AddComponent<CharacterPoser>(CharacterPoser::Rig::Figure).CaptureRest();
}

}  // namespace content
