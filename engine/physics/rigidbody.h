#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

struct BodyProxy;

// How AddForce and AddTorque change motion. Force and Acceleration act over the next fixed step
// (Acceleration ignores mass); Impulse and VelocityChange change the motion at once (VelocityChange
// ignores mass), an impulse being a change of momentum.
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Gives its object, and the colliders on it and on children without a body of their own, a body.
// A kinematic body follows its transform (read before each fixed step) and pushes dynamic bodies aside;
// a dynamic one is moved by gravity, forces and contacts, and drives its transform (written after each
// fixed step; setting the transform meanwhile teleports it). Forces on a kinematic body, or on one that is
// not in a running world, are ignored.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    // Copies the settings; the copy starts at rest.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag slow the body by a factor exp(-drag * dt) per step.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    // Switching to dynamic starts the body at rest from where its transform is.
    void SetIsKinematic(bool isKinematic);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool Accepts(const glm::vec3& value, const char* what) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    // Motion kept while the body is out of the world, so that switching it off and on resumes it.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    BodyProxy* proxy_ = nullptr;

    friend class PhysicsBackend;
};

}  // namespace engine
