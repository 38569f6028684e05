#include "content/enemy_look.h"

#include <string>

#include "content/character_poses.h"
#include "content/characters.h"
#include "content/look.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/combat/enemy_controller.h"

namespace content {
namespace {

namespace prim = engine::primitives;

constexpr glm::vec4 kFur{0.55f, 0.40f, 0.25f, 1.0f};
constexpr glm::vec4 kBronze{0.80f, 0.55f, 0.25f, 1.0f};
constexpr glm::vec4 kTricorn{0.15f, 0.15f, 0.20f, 1.0f};
constexpr glm::vec4 kKhaki{0.45f, 0.50f, 0.30f, 1.0f};
constexpr glm::vec4 kVisor{0.20f, 0.25f, 0.30f, 1.0f};
constexpr glm::vec4 kBoot{0.30f, 0.20f, 0.14f, 1.0f};

// A dome worn high on the head, so its rim stops above the eyes.
void Helmet(engine::Transform& at, const glm::vec4& color) {
    AddShape(at, "Helmet", prim::Sphere(0.225f), color, {0.0f, 1.47f, 0.0f})
        .transform()
        .SetLocalScale({1.0f, 0.65f, 1.0f});
}

engine::GameObject& Outfit(engine::Transform& enemy, int tier) {
    engine::GameObject& outfit = engine::GameObject::Create("Outfit " + std::to_string(tier), &enemy);
    engine::Transform& at = outfit.transform();
    switch (tier) {
        case 0:  // stone age: a fur wrap and a bone in the hair
            AddShape(at, "Wrap", prim::Box({0.56f, 0.3f, 0.4f}), kFur, {0.0f, 0.55f, 0.0f});
            AddShape(at, "Bone", prim::Capsule(0.03f, 0.3f), palette::kRuin, {0.0f, 1.5f, 0.0f});
            break;
        case 1:  // antiquity: a crested bronze helmet
            Helmet(at, kBronze);
            AddShape(at, "Crest", prim::Box({0.06f, 0.16f, 0.42f}), palette::kPortalBad, {0.0f, 1.66f, 0.0f});
            break;
        case 2:  // the age of muskets: a tricorn hat and a sash
            AddShape(at, "Hat", prim::Cylinder(0.28f, 0.08f), kTricorn, {0.0f, 1.46f, 0.0f});
            AddShape(at, "Crown", prim::Cylinder(0.16f, 0.14f), kTricorn, {0.0f, 1.55f, 0.0f});
            AddShape(at, "Sash", prim::Box({0.55f, 0.1f, 0.4f}), palette::kPortalFrame, {0.0f, 0.8f, 0.0f});
            break;
        default:  // modern times: a helmet with a visor and a vest
            Helmet(at, kKhaki);
            // A peak over the eyes rather than across them.
            AddShape(at, "Visor", prim::Box({0.3f, 0.04f, 0.14f}), kVisor, {0.0f, 1.38f, 0.2f});
            AddShape(at, "Vest", prim::Box({0.56f, 0.45f, 0.42f}), kKhaki, {0.0f, 0.75f, 0.0f});
            break;
    }
    return outfit;
}

// Every limb takes the same knock-down impulse, so limbs of one mass fly off together instead of the head
// leaving the body behind.
constexpr float kLimbMass = 1.0f;

// Small enough to stay inside the enemy's own trigger, so rays meet the trigger first.
void AddLimb(engine::GameObject& part, const glm::vec3& size, float mass) {
    part.SetLayer(kRagdollLayer);
    part.AddComponent<engine::BoxCollider>(size);
    auto& body = part.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    body.SetIsKinematic(true);
}

// Mitts for hands, each with a bare arm up to its shoulder, and rounded boots for feet. They are drawn
// by children of the hand and foot objects, which the poser moves, so that they can be handed over to the
// ragdoll when the enemy falls. The arm turns with its hand about the shoulder.
void ShapeLimbs(engine::Transform& body) {
    // Hands and boots are a handful of pixels on screen: few facets, as every enemy draws them.
    static const engine::MeshPtr hand = prim::Sphere(0.09f, 8, 6);
    static const engine::MeshPtr arm = prim::Capsule(0.065f, 0.34f, 8, 2);
    static const engine::MeshPtr foot = prim::RoundedBox({0.16f, 0.16f, 0.27f}, 0.06f, 1);
    auto hide = [](engine::Transform& part) {
        if (auto* look = part.gameObject().GetComponent<engine::MeshRenderer>()) look->SetEnabled(false);
    };
    for (const float side : {1.0f, -1.0f}) {
        const bool right = side > 0.0f;
        if (engine::Transform* found = body.Find(right ? "Hand R" : "Hand L")) {
            hide(*found);
            AddShape(*found, "Mitt", hand, palette::kHeroSkin, glm::vec3(0.0f));
            AddShape(*found, "Arm", arm, palette::kHeroSkin, {-side * 0.03f, 0.15f, -0.025f})
                .transform()
                .SetLocalEulerAngles({-9.5f, 0.0f, side * 11.3f});
        }
        if (engine::Transform* found = body.Find(right ? "Foot R" : "Foot L")) {
            hide(*found);
            // Taller than the old blocks, so they meet the torso instead of floating under it.
            AddShape(*found, "Boot", foot, kBoot, {0.0f, 0.03f, 0.0f});
        }
    }
}

// Only the torso and the head are bodies of the ragdoll. Once the enemy falls, the hands, the feet and the
// pieces of the outfit worn are handed to them where they are, so that they fly off together instead of
// hanging where the enemy stood.
class FallTogether final : public engine::Component {
public:
    void Start() override { animator_ = GetComponent<engine::Animator>(); }

    // Before the physics step, so that the parts leave with the ragdoll's first move.
    void FixedUpdate() override {
        if (fallen_ || animator_ == nullptr || animator_->enabled()) return;
        fallen_ = true;
        engine::Transform* body = transform().GetChild(0);
        engine::Transform* torso = body != nullptr ? body->Find("Torso") : nullptr;
        engine::Transform* head = body != nullptr ? body->Find("Head") : nullptr;
        if (torso == nullptr || head == nullptr) return;
        auto handOver = [](engine::Transform& from, engine::Transform& to) {
            while (from.childCount() > 0) from.GetChild(from.childCount() - 1)->SetParent(&to, true);
        };
        for (const char* limb : {"Hand R", "Hand L", "Foot R", "Foot L"}) {
            if (engine::Transform* found = body->Find(limb)) handOver(*found, *torso);
        }
        for (size_t i = 0; i < transform().childCount(); ++i) {
            engine::Transform& outfit = *transform().GetChild(i);
            if (!outfit.gameObject().activeSelf() || outfit.gameObject().name().rfind("Outfit ", 0) != 0)
                continue;
            // Headgear sits above the neck; the rest is worn on the body.
            for (size_t piece = outfit.childCount(); piece-- > 0;) {
                engine::Transform& part = *outfit.GetChild(piece);
                part.SetParent(part.localPosition().y > kNeck ? head : torso, true);
            }
        }
    }

private:
    static constexpr float kNeck = 1.2f;
    engine::Animator* animator_ = nullptr;
    bool fallen_ = false;
};

}  // namespace

std::shared_ptr<const engine::AnimatorController> EnemyAnimations() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("Enemy");
        made->AddState({"idle1", 1.6f, true});
        made->AddState({"idle2", 2.2f, true});
        made->AddState(engine::AnimatorState("punch", 0.6f, false).WithExit("idle1"));
        made->AddTrigger("bot_punch");
        made->AddTransition("bot_punch", "idle1", "punch");
        made->AddTransition("bot_punch", "idle2", "punch");
        made->SetDefaultState("idle1");
        return made;
    }();
    return controller;
}

void DressEnemyForCombat(engine::GameObject& enemy) {
    auto* controller = enemy.GetComponent<game::EnemyController>();
    if (controller == nullptr || enemy.transform().childCount() == 0) {
        engine::Debug::LogError(
            "DressEnemyForCombat on '{}': needs an EnemyController and its body as child 0", enemy.name());
        return;
    }
    enemy.SetLayer(kEnemyLayer);
    enemy.AddComponent<engine::Animator>(EnemyAnimations());
    controller->arEnemySkin.clear();
    for (int tier = 0; tier < 4; ++tier)
        controller->arEnemySkin.emplace_back(Outfit(enemy.transform(), tier));

    engine::Transform& body = enemy.transform().GetChild(0)->transform();
    ShapeLimbs(body);
    if (engine::Transform* head = body.Find("Head")) {
        const auto* look = head->gameObject().GetComponent<engine::MeshRenderer>();
        AddEyes(*head, look != nullptr && look->mesh ? look->mesh->bounds().extents.x : 0.2f);
    }
    if (engine::Transform* torso = body.Find("Torso"))
        AddLimb(torso->gameObject(), {0.4f, 0.9f, 0.3f}, kLimbMass);
    if (engine::Transform* head = body.Find("Head")) AddLimb(head->gameObject(), glm::vec3(0.3f), kLimbMass);
    AddEnemyPoser(enemy);
    enemy.AddComponent<FallTogether>();
}

}  // namespace content
