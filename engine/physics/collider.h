#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

class Rigidbody;
struct ColliderProxy;

// What a collider's shape is built from, in the collider's own units; the transform's lossy scale is
// applied on top when the shape is built.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 size{1.0f};  // box: full extents
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, along local y
};

// Base of the shapes that take part in physics. A collider joins the body of attachedRigidbody(); without
// one it is static, and it follows its transform if that moves (checked once per fixed step). A trigger
// never blocks: it reports each new overlap through OnTriggerEnter on the components of both objects.
// Enabled with the component's own switch.
class Collider : public Component {
public:
    ~Collider() override;

    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    // The nearest enabled Rigidbody on this object or one of its parents, or null.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;
    Collider(const Collider& other)
        : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}
    // Derived setters call this so that a collider already in the world gets its new shape.
    void ShapeChanged();
    // A usable extent: negatives count by their size, and a non-finite value keeps `current` (with a
    // warning).
    float CheckedExtent(float value, float current, const char* what) const;

private:
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    ColliderProxy* proxy_ = nullptr;

    friend class PhysicsBackend;
};

}  // namespace engine
