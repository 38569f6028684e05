#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A node of a scene: name, tag, layer, an on/off switch, a transform and components in order.
// Objects are owned by their parent's transform or, at the top, by their scene; templates (objects
// kept in the resource registry to be copied) belong to no scene and never run hooks.
class GameObject final : public Object {
public:
    // Created in the scene now being built or else the active scene, or as the last child of a parent.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    static std::unique_ptr<GameObject> CreateTemplate(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // In a scene that runs (not a template, not a scene still being built).
    bool IsLive() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    size_t componentCount() const { return components_.size(); }
    Component& GetComponentAt(size_t index) const { return *components_[index]; }
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Searches the running scenes; like the per-frame game code expects, only active objects are found.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> CloneTree(CloneContext& context) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;

    friend class Engine;
    friend class Scene;
    friend class Transform;
};

// A deep copy of a hierarchy: references that pointed inside the original point inside the copy.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// Copies the object a component sits on and returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent = nullptr);

// Removed at the end of the frame, or once `delay` scaled seconds have passed.
void Destroy(GameObject& object, float delay = 0.0f);
void Destroy(Component& component, float delay = 0.0f);
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);
// Moves a top-level object (or the top of its hierarchy) into the scene that outlives scene loads.
void DontDestroyOnLoad(GameObject& object);

// ---- templates ----

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    if constexpr (std::is_copy_constructible_v<T>) {
        component->cloneFn_ = [](const Component& original) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(original));
        };
    }
    AttachComponent(std::move(component));
    return added;
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return const_cast<Transform*>(&transform_);
    } else {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        }
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    for (const auto& child : transform_.children_) child->CollectInChildren(found, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // A plain depth-first walk: called every frame by some components, so it must not allocate.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* match = GetComponent<T>()) return match;
    for (const auto& child : transform_.children_) {
        if (T* match = child->GetComponentInChildren<T>(includeInactive)) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* at = &transform_; at != nullptr; at = at->parent()) {
        if (T* match = at->gameObject().GetComponent<T>()) return match;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent) {
    const GameObject& source = original.gameObject();
    if constexpr (std::is_same_v<T, Transform>) {
        return Instantiate(source, parent).transform();
    }
    size_t index = 0;
    while (&source.GetComponentAt(index) != &original) ++index;
    GameObject& copy = Instantiate(source, parent);
    return static_cast<T&>(copy.GetComponentAt(index));
}

}  // namespace engine
