/*
 * Keeps the tree of objects and derives world placement from local placement. A child's object is
 * owned by its parent's list and a top-level one by its scene's, so reparenting hands the owning
 * pointer from one list to the other. World setters convert their value through the parent into a
 * local one; a changed local value marks the subtree's caches stale, and the next matrix, rotation
 * or scale read rebuilds them.
 */
#include "engine/core/transform.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/euler.h"

namespace engine {

Transform::~Transform() = default;

Transform& Transform::root() {
    Transform* at = this;
    while (at->parent_ != nullptr) at = at->parent_;
    return *at;
}

Transform* Transform::GetChild(size_t index) const {
    if (index >= children_.size()) {
        spdlog::error("Transform: '{}' has no child {} (it has {})", gameObject().name(), index,
                      children_.size());
        return nullptr;
    }
    return &children_[index]->transform();
}

// Descends one name per turn: "a/b" looks for a child a, then for b below it. The first sibling
// with a matching name is taken with no way back, so a later namesake that does hold b is never
// tried. An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name() == name) {
                next = &child->transform();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

// A transform counts as its own child here, which lets SetParent refuse the object itself along
// with its descendants.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at != nullptr; at = at->parent_) {
        if (at == &ancestor) return true;
    }
    return false;
}

std::unique_ptr<GameObject> Transform::DetachChild(GameObject& child) {
    auto it = std::find_if(children_.rbegin(), children_.rend(),
                           [&](const auto& owned) { return owned.get() == &child; });
    if (it == children_.rend()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    // next(it).base() is the forward iterator to the same element as it: for the last of three,
    // index 2.
    children_.erase(std::next(it).base());
    owned->transform_.parent_ = nullptr;
    owned->transform_.MarkDirty();
    return owned;
}

void Transform::AdoptChild(std::unique_ptr<GameObject> child) {
    child->transform_.parent_ = this;
    child->transform_.MarkDirty();
    child->transform_.SetSceneRecursive(gameObject().scene_);
    children_.push_back(std::move(child));
}

void Transform::SetSceneRecursive(Scene* scene) {
    gameObject().scene_ = scene;
    for (auto& child : children_) child->transform_.SetSceneRecursive(scene);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent != nullptr && newParent->IsChildOf(*this)) {
        spdlog::error("Transform: '{}' cannot become a child of its own descendant '{}'", gameObject().name(),
                      newParent->gameObject().name());
        return;
    }
    GameObject& object = gameObject();
    const bool wasActive = object.activeInHierarchy();
    // The world pose must be read before the detach, since it is computed through the old parent.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (parent_ != nullptr) {
        owned = parent_->DetachChild(object);
    } else if (Scene* scene = object.scene_) {
        // From the back, as for children: the objects moved most (pooled copies) are the newest roots.
        auto& roots = scene->roots_;
        auto it = std::find_if(roots.rbegin(), roots.rend(),
                               [&](const auto& root) { return root.get() == &object; });
        if (it != roots.rend()) {
            owned = std::move(*it);
            roots.erase(std::next(it).base());
        }
    }
    if (!owned) {
        spdlog::error("Transform: the top of template '{}' cannot be moved into a hierarchy", object.name());
        return;
    }
    if (newParent != nullptr) {
        newParent->AdoptChild(std::move(owned));
    } else {
        // An object leaving its parent becomes a root of its own scene; one without a scene enters
        // the creation scene.
        Scene* scene = object.scene_ != nullptr ? object.scene_ : &Engine::Current().creationScene();
        SetSceneRecursive(scene);
        scene->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Dividing by the magnitude and then applying the sign handles mirrored parents: world 3
        // under parent -2 gives 3 / 2 * -1 = -1.5, and -1.5 * -2 is 3 again. The floor avoids
        // division by zero; on a zero parent axis the sign is 0, so the local scale becomes 0.
        SetLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) *
                      glm::sign(parentScale));
    }
    if (Engine::HasCurrent()) Engine::Current().OnActiveChanged(object, wasActive);
}

size_t Transform::GetSiblingIndex() const {
    const GameObject& object = gameObject();
    // With neither parent nor scene, its own children serve as a list that cannot contain it, so
    // the result is 0.
    const auto& siblings = parent_ ? parent_->children_ : object.scene_ ? object.scene_->roots_ : children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &object) return i;
    }
    return 0;
}

void Transform::SetSiblingIndex(size_t index) {
    GameObject& object = gameObject();
    auto* siblings = parent_ ? &parent_->children_ : object.scene_ ? &object.scene_->roots_ : nullptr;
    if (siblings == nullptr) return;
    const size_t from = GetSiblingIndex();
    const size_t to = std::min(index, siblings->size() - 1);
    // Rotating shifts the siblings in between by one and keeps their order: in A B C D, moving A
    // to 2 gives B C A D, and moving D to 1 gives A D B C.
    if (from < to) {
        std::rotate(siblings->begin() + from, siblings->begin() + from + 1, siblings->begin() + to + 1);
    } else if (from > to) {
        std::rotate(siblings->begin() + to, siblings->begin() + from, siblings->begin() + from + 1);
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(SIZE_MAX);
}

glm::vec3 Transform::localEulerAngles() const {
    return EulerFromQuaternion(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(QuaternionFromEuler(degrees));
}

void Transform::MarkDirty() {
    // A subtree already marked needs no second walk, so several setters in a row cost one.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& child : children_) child->transform_.MarkDirty();
}

void Transform::RefreshWorld() const {
    // Translate * rotate * scale, written out: the same numbers without two products of mostly-identity
    // matrices, as every animated limb comes through here each frame.
    glm::mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (parent_ != nullptr) {
        // This call comes first because it also refreshes the parent's rotation and scale, which
        // the next two lines read straight from its cache.
        localToWorld_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Multiplied per axis without regard to the rotation between the two, so it is only
        // approximate when a rotated child sits under unequal scales.
        lossyScale_ = parent_->lossyScale_ * localScale_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldDirty_ = false;
}

// The reference is to the cache, so its values change when a later read refreshes it.
const glm::mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) RefreshWorld();
    return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    // Needs only the parent's matrix, so this transform's own cache may stay stale: local x 3
    // under an unrotated parent at x 10 with scale 2 gives 16.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

glm::quat Transform::rotation() const {
    if (worldDirty_) RefreshWorld();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

glm::vec3 Transform::eulerAngles() const {
    return EulerFromQuaternion(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuaternionFromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    if (worldDirty_) RefreshWorld();
    return lossyScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(rotation()) * direction;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplied on the right, the turn is about the object's own axes, not the parent's.
    SetLocalRotation(localRotation_ * QuaternionFromEuler(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // A target at the object's own position gives no direction, and normalizing a zero vector
    // would put NaN in the rotation.
    if (glm::length(direction) < 1e-6f) return;
    // quatLookAtLH points +z at the target, which is this engine's forward.
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

}  // namespace engine
