#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Scene;

// Place of an object in the hierarchy. The transform owns its children's objects, in sibling order;
// world values are derived from the parent chain on demand (hierarchies here are a few levels deep).
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return parent_; }
    Transform& root();
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Keeping the world pose moves the local values so that the object does not visibly move.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        MarkDirty();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation) {
        localRotation_ = glm::normalize(rotation);
        MarkDirty();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        MarkDirty();
    }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;

    void Translate(const glm::vec3& offset) { SetPosition(position() + offset); }
    void Rotate(const glm::vec3& eulerDegrees);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

private:
    std::unique_ptr<GameObject> DetachChild(GameObject& child);
    void AdoptChild(std::unique_ptr<GameObject> child);
    void SetSceneRecursive(Scene* scene);
    // The world matrix, rotation and scale are cached: a change marks this transform and everything below
    // it, and the next read recomputes from the nearest clean ancestor. A dirty transform's descendants are
    // all dirty.
    void MarkDirty();
    void RefreshWorld() const;

    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable bool worldDirty_ = true;

    friend class GameObject;
    friend class Scene;
    friend class Engine;
};

}  // namespace engine
