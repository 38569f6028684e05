#include "game/combat/enemy_controller.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_manager.h"
#include "game/run/player_controller.h"

namespace game {

namespace {

// How far ahead an enemy looks for the hero to punch.
constexpr float kPunchReach = 3.0f;

}  // namespace

int EnemyController::EnemySkinFor(int charID) {
    if (charID <= 1) return 0;
    if (charID <= 5) return 1;
    if (charID <= 7) return 2;
    return 3;
}

void EnemyController::OnEnable() {
    RegisterAll(true);
}

void EnemyController::Start() {
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetIsKinematic(true);
        allRig.emplace_back(body);
    }
    dirFly = glm::vec3(-10.0f, 5.0f, 5.0f);

    const glm::vec3& color = kColors[engine::Random::Range(0, 4)];
    engine::MeshRenderer* body = nullptr;
    // Child 0 is the body; its first renderer is the skin that takes the colour.
    if (transform().childCount() > 0)
        body = transform().GetChild(0)->gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    if (body != nullptr) {
        body->material().color = glm::vec4(color / 255.0f, 1.0f);
    } else {
        engine::Debug::LogError("EnemyController on '{}': child 0 has no mesh renderer to colour",
                                gameObject().name());
    }

    OnLoadSkin();

    if (!isMulti) {
        const int n = engine::Random::Range(1, 3);
        if (auto* anim = GetComponentInChildren<engine::Animator>()) anim->Play("idle" + std::to_string(n));
    }
}

void EnemyController::Update() {
    // A platform enemy never punches, nor does a fallen one; and a ray that passes well clear of the
    // hero cannot find it: all of them skip the cast, which is most of a crowded frame's physics.
    if (isMulti || isKnockout) return;
    const glm::vec3 origin = transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 forward = transform().forward();
    if (const PlayerController* hero = PlayerController::Instance.Get()) {
        // The hero stands upright, so only the ground plane matters: its capsule (radius 0.3) with room
        // to spare, against the ray's track on the ground.
        constexpr float kHeroReach = 1.0f;
        const glm::vec3 offset = hero->transform().position() - origin;
        const glm::vec3 miss = offset - forward * glm::clamp(glm::dot(offset, forward), 0.0f, kPunchReach);
        if (miss.x * miss.x + miss.z * miss.z > kHeroReach * kHeroReach) return;
    }
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, forward, hit, kPunchReach) && hit.gameObject() != nullptr &&
        hit.gameObject()->CompareTag("Main")) {
        if (auto* anim = GetComponentInChildren<engine::Animator>()) anim->SetTrigger("bot_punch");
    }
}

void EnemyController::OnDisable() {
    RegisterAll(false);
}

void EnemyController::OnLoadSkin(const EventParam& /*param*/) {
    if (arEnemySkin.empty()) return;
    const int charID = PlayerController::Instance ? PlayerController::Instance->currentCharID : 0;
    const int s = EnemySkinFor(charID);
    for (const auto& skin : arEnemySkin) {
        if (skin) skin->SetActive(false);
    }
    if (static_cast<size_t>(s) >= arEnemySkin.size() || !arEnemySkin[s]) {
        engine::Debug::LogError("EnemyController on '{}': arEnemySkin has no outfit {}", gameObject().name(),
                                s);
        return;
    }
    engine::GameObject& outfit = *arEnemySkin[s];
    outfit.SetActive(true);
    if (s != currentEnemySkinID) {
        outfit.transform().SetLocalScale(glm::vec3(0.0f));
        engine::Tweens::Scale(outfit.transform(), 1.0f, 0.2f);
    }
    currentEnemySkinID = s;
}

void EnemyController::Knockout(bool isShot) {
    isKnockout = true;
    if (GameManager::Instance) {
        GameManager::Instance->ShowCoinFX(transform().position() + glm::vec3(0.0f, 0.1f, 1.0f));
    } else {
        engine::Debug::LogError("EnemyController.Knockout on '{}': no GameManager, the coin is lost",
                                gameObject().name());
    }
    if (auto* anim = GetComponentInChildren<engine::Animator>()) anim->SetEnabled(false);
    // The body's own collider on the root (a box or a capsule), not the ragdoll's limbs.
    if (auto* box = GetComponent<engine::Collider>()) box->SetEnabled(false);
    const glm::vec3 impulse = isShot ? glm::vec3(0.0f, 5.0f, 5.0f) : dirFly;
    for (const auto& body : allRig) {
        if (!body) continue;
        body->SetIsKinematic(false);
        body->AddForce(impulse, engine::ForceMode::Impulse);
    }
    dirFly = glm::vec3(0.0f);
    if (PlayerController::Instance && PlayerController::Instance->isEnding)
        PlayerController::Instance->ShowTextMultiplier();
}

void EnemyController::RegisterAll(bool add) {
    const EventDispatcherExtension::Subscription subscriptions[] = {
        {EventID::OnEnemyLoadSkin, EventListener::Of<&EnemyController::OnLoadSkin>(this)},
    };
    EventDispatcherExtension::Subscribe(*this, subscriptions, add);
}

}  // namespace game
