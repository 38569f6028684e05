/*
 * Builds, copies, switches and looks up the nodes of a scene tree. A new object is handed to its
 * parent's transform or to a scene's root list, while a copied tree is assembled detached and
 * returned to the caller. Changes to the active flag or the component list are made first and then
 * reported to the current engine, if there is one. The free functions at the end pass their work
 * on to that engine.
 */
#include "engine/core/game_object.h"

#include <spdlog/spdlog.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    transform_.owner_ = this;
}

// Members are destroyed in reverse order of declaration, which would take the components before
// the transform's children, and a vector promises no order for its own elements. Emptying both by
// hand fixes the order.
GameObject::~GameObject() {
    // Children first, then components last to first, mirroring the order they were made in.
    transform_.children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    // Taken now because the owning pointer is given away in either branch.
    GameObject& created = *object;
    if (parent != nullptr) {
        parent->AdoptChild(std::move(object));
    } else {
        Scene& scene = Engine::Current().creationScene();
        created.scene_ = &scene;
        scene.roots_.push_back(std::move(object));
    }
    return created;
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

bool GameObject::activeInHierarchy() const {
    // The walk starts at the object itself, so one switched-off ancestor is enough: with a root
    // on, its child off and a grandchild on, the grandchild reports false.
    for (const Transform* at = &transform_; at != nullptr; at = at->parent_) {
        if (!at->gameObject().activeSelf_) return false;
    }
    return true;
}

bool GameObject::IsLive() const {
    return scene_ != nullptr && scene_->isLive() && !destroying_;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes, since the walk includes this object's own flag. Under
    // an inactive parent it is false both before and after.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    if (Engine::HasCurrent()) Engine::Current().OnActiveChanged(*this, wasActive);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& added = *component;
    components_.push_back(std::move(component));
    if (Engine::HasCurrent()) Engine::Current().OnComponentAdded(added);
}

std::unique_ptr<GameObject> GameObject::CloneTree(CloneContext& context) const {
    std::unique_ptr<GameObject> copy(new GameObject(name_));
    copy->tag_ = tag_;
    copy->layer_ = layer_;
    copy->activeSelf_ = activeSelf_;
    copy->transform_.localPosition_ = transform_.localPosition_;
    copy->transform_.localRotation_ = transform_.localRotation_;
    copy->transform_.localScale_ = transform_.localScale_;
    // Pairs are kept by address. The copy lives on the heap, so moving its owning pointer later
    // leaves them valid.
    context.Map(*this, *copy);
    context.Map(transform_, copy->transform_);
    for (const auto& component : components_) {
        if (component->cloneFn_ == nullptr) {
            spdlog::error("Instantiate: a component of '{}' cannot be copied and was left out", name_);
            continue;
        }
        // Runs the component's copy constructor, where any Ref being copied reports itself to the
        // active CloneContext for Remap to redirect.
        std::unique_ptr<Component> cloned = component->cloneFn_(*component);
        cloned->owner_ = copy.get();
        context.Map(*component, *cloned);
        // Added directly rather than through AttachComponent, so the engine is not told of
        // components in a half-built tree.
        copy->components_.push_back(std::move(cloned));
    }
    for (const auto& child : transform_.children_) {
        std::unique_ptr<GameObject> clonedChild = child->CloneTree(context);
        clonedChild->transform_.parent_ = &copy->transform_;
        copy->transform_.children_.push_back(std::move(clonedChild));
    }
    return copy;
}

GameObject* GameObject::Find(std::string_view name) {
    std::vector<GameObject*> found;
    Engine::Current().FindObjects([&](GameObject& object) { return object.name_ == name; }, found, true);
    // With duplicate names, the engine's search order decides which object is returned.
    return found.empty() ? nullptr : found.front();
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    Engine::Current().FindObjects([&](GameObject& object) { return object.tag_ == tag; }, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    Engine::Current().FindObjects([&](GameObject& object) { return object.tag_ == tag; }, found, false);
    return found;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return Engine::Current().Instantiate(original, parent, &position, &rotation);
}

void Destroy(GameObject& object, float delay) {
    Engine::Current().DestroyLater(object, delay);
}

void Destroy(Component& component, float delay) {
    Engine::Current().DestroyLater(component, delay);
}

void DestroyImmediate(GameObject& object) {
    Engine::Current().DestroyNow(object);
}

void DestroyImmediate(Component& component) {
    Engine::Current().DestroyNow(component);
}

void DontDestroyOnLoad(GameObject& object) {
    Engine::Current().MoveToPersistentScene(object);
}

}  // namespace engine
