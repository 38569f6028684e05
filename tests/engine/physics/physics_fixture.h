#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::testing {

// An engine with a physics world, stepped one fixed step per frame unless a test changes the step.
class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() { engine.clock().fixedDeltaTime = kStep; }

    GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                    bool trigger = false) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        object.AddComponent<BoxCollider>(size).SetIsTrigger(trigger);
        return object;
    }

    PhysicsWorld physics{engine};
};

// Writes "label<-other" for each trigger enter it hears, then runs an optional action.
class TriggerLog : public Component {
public:
    TriggerLog(std::vector<std::string>* log, std::string label, std::function<void(Collider&)> action = {})
        : log_(log), label_(std::move(label)), action_(std::move(action)) {}

    void OnTriggerEnter(Collider& other) override {
        log_->push_back(label_ + "<-" + other.gameObject().name());
        if (action_) action_(other);
    }

private:
    std::vector<std::string>* log_;
    std::string label_;
    std::function<void(Collider&)> action_;
};

}  // namespace engine::testing
