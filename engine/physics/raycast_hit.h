#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The nearest collider a ray met. Read it right after the query: the collider may be destroyed later.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, facing the ray's origin
    float distance = 0.0f;   // from the ray's origin to the point

    // The collider's object (its tag is the hit's tag).
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
    // The transform of the attached rigidbody if there is one, else the collider's: for a body built of
    // colliders on child objects this is the body's root.
    Transform* transform() const;
};

}  // namespace engine
