/*
 * Runs a tree of game objects through frames: it wakes them, calls their hooks in a fixed order,
 * and frees them. A scene is first built while not live, and its objects wake only when SwitchTo
 * makes it the active one. Enabled components then pass through a start queue into three hook
 * lists, which Frame walks between input, fixed steps and rendering. Destroys with a delay and
 * scene changes are only noted when asked for and carried out at the end of a frame, when the hook
 * passes are over. Since hooks may call back into the engine at almost every step, state flags are
 * set before a hook runs and tested again after it.
 */
#include "engine/core/engine.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace engine {

namespace {
// Slack for rounding in summed times. Something due at 0.5 already counts when the clock reads
// 0.4999995, instead of slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kAsyncBuiltProgress = 0.9f;
}  // namespace

// The scheduler is built from clock_, which works because the header declares clock_ before
// routines_, and members are initialized in that order.
Engine::Engine() : routines_(clock_) {
    if (current_ != nullptr) spdlog::error("Engine: a second engine was created; the newest one is current");
    current_ = this;
    // Each engine starts with an idle pointer; nothing pressed in an earlier run carries over.
    Input::Reset();
    // Both scenes are live from the start, so objects created before the first load have a running
    // scene to wake in.
    activeScene_ = std::make_unique<Scene>("Untitled", -1);
    activeScene_->live_ = true;
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistentScene_->live_ = true;
}

Engine::~Engine() {
    // Hooks and destructors that run during these steps may still use Current(), so current_ is
    // cleared last, and only if a newer engine has not taken it over.
    Shutdown();
    asyncScene_.reset();
    resources_.Clear();
    if (current_ == this) current_ = nullptr;
}

// Only the address is kept. The caller owns the system and must remove it before it goes away.
void Engine::AddSystem(EngineSystem& system) {
    systems_.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

// ---- scenes ----

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    if (buildIndex < 0) {
        spdlog::error("Engine: scene '{}' has a negative build index {}", name, buildIndex);
        return;
    }
    // Indices may arrive in any order. Registering 3 in an empty list makes four entries, and 0 to
    // 2 have no builder, which both load methods treat as unregistered. A second registration of
    // an index replaces the first.
    if (static_cast<size_t>(buildIndex) >= buildList_.size()) buildList_.resize(buildIndex + 1);
    buildList_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size() ||
        !buildList_[buildIndex].builder) {
        spdlog::error("Engine: no scene with build index {} is registered", buildIndex);
        return;
    }
    // Only noted here, so a hook can ask for a load without its own scene vanishing under it.
    // FinishPendingLoads does the work, and the last request before then wins.
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<AsyncLoad>();
    load->buildIndex = buildIndex;
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size() ||
        !buildList_[buildIndex].builder) {
        spdlog::error("Engine: no scene with build index {} is registered", buildIndex);
        // A refused load reports done at once, so a caller that waits on isDone does not wait
        // forever.
        load->isDone = true;
        return load;
    }
    asyncLoad_ = load;
    // A scene already built for an earlier request is dropped. The empty asyncScene_ is also what
    // tells FinishPendingLoads to build the new one.
    asyncScene_.reset();
    return load;
}

std::unique_ptr<Scene> Engine::BuildScene(int buildIndex) {
    const SceneEntry& entry = buildList_[buildIndex];
    auto scene = std::make_unique<Scene>(entry.name, buildIndex);
    // While the builder runs, creationScene() returns this scene, so new top-level objects land in
    // it and not in the active one. The previous value is restored to allow a build within a
    // build. The scene is not live yet, so nothing in it wakes here.
    Scene* previous = buildingScene_;
    buildingScene_ = scene.get();
    entry.builder(*scene);
    buildingScene_ = previous;
    return scene;
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
    // The old scene is torn down while it is still the active one, so its last hooks run before
    // the new scene can be seen.
    TearDown(*activeScene_);
    activeScene_ = std::move(next);
    activeScene_->live_ = true;
    // A root's Awake may move it to the persistent scene (DontDestroyOnLoad), which shifts the roots after
    // it: wake from a copy of the list so that none is skipped.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(activeScene_->roots_.size());
    for (const auto& root : activeScene_->roots_) roots.emplace_back(*root);
    for (const Ref<GameObject>& root : roots) {
        if (GameObject* object = root.Get(); object != nullptr && object->activeSelf_) ActivateTree(*object);
    }
    // These objects left the new scene's roots while it was being built, so the loop above cannot
    // reach them. The list is moved out first, which leaves the member empty for entries added by
    // the hooks below.
    std::vector<Ref<GameObject>> persistent = std::move(wakeWithNextScene_);
    for (const Ref<GameObject>& object : persistent) {
        if (GameObject* kept = object.Get(); kept != nullptr && kept->activeInHierarchy())
            ActivateTree(*kept);
    }
    spdlog::debug("Engine: scene '{}' (build index {}) is active", activeScene_->name(),
                  activeScene_->buildIndex());
}

void Engine::TearDown(Scene& scene) {
    // Last object first, so that objects made later (which may refer to earlier ones) go first.
    while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
}

void Engine::FinishPendingLoads() {
    // A background load takes at least two frame ends: the first builds the scene, and a later one
    // switches to it if activation is allowed.
    if (asyncLoad_ && !asyncScene_) {
        asyncScene_ = BuildScene(asyncLoad_->buildIndex);
        asyncLoad_->progress = kAsyncBuiltProgress;
    } else if (asyncLoad_ && asyncLoad_->allowSceneActivation) {
        // The member is emptied before the switch, so an Awake hook in the new scene can start
        // another background load without having it overwritten.
        auto load = std::move(asyncLoad_);
        SwitchTo(std::move(asyncScene_));
        load->progress = 1.0f;
        load->isDone = true;
    }
    if (pendingLoad_ >= 0) {
        // Reset before building, so a LoadScene call made by the builder or by a waking object is
        // kept for the next frame's end. Because this follows the background load, a plain load
        // due in the same frame replaces the scene that was just switched in.
        const int buildIndex = std::exchange(pendingLoad_, -1);
        SwitchTo(BuildScene(buildIndex));
    }
}

// ---- the frame loop ----

void Engine::Frame(float realDeltaSeconds) {
    if (shutDown_) return;
    FrameClock& c = clock_;
    ++c.frameCount;
    // Negative times become 0 and long stalls are cut. With a maximum of 0.25, a 2 second stall
    // advances the clock by 0.25, and a timeScale of 0.5 makes that 0.125 of scaled time.
    c.unscaledDeltaTime = std::min(std::max(realDeltaSeconds, 0.0f), c.maximumDeltaTime);
    c.deltaTime = c.unscaledDeltaTime * c.timeScale;
    c.unscaledTime += c.unscaledDeltaTime;
    c.time += c.deltaTime;

    // The platform feeds its events first, so this frame's input state already holds them.
    for (EngineSystem* system : systems_) system->PollInput();
    Input::BeginFrame();
    // Components enabled since the last start pass, such as those of a scene switched in at the
    // end of the previous frame, get Start before their first per-frame hook.
    RunStarts();

    // Scaled time is saved up and spent in whole steps. With a step of 0.02, a frame of 0.05 runs
    // two steps and leaves 0.01 for the next frame. The epsilon can let a step run slightly early,
    // leaving a tiny negative remainder.
    fixedAccumulator_ += c.deltaTime;
    int steps = 0;
    const float frameDelta = c.deltaTime;
    while (c.fixedDeltaTime > 0.0f && fixedAccumulator_ + kTimeEpsilon >= c.fixedDeltaTime &&
           steps < c.maximumFixedStepsPerFrame) {
        const float step = c.fixedDeltaTime;
        // During a step the clock's deltaTime reads as the step length, so code shared by both
        // kinds of hook works unchanged. The frame's own value is put back afterwards for the
        // per-frame hooks.
        c.inFixedStep = true;
        c.deltaTime = step;
        c.fixedTime += step;
        RunHooks(kFixedList);
        for (EngineSystem* system : systems_) system->FixedStep(step);
        c.inFixedStep = false;
        c.deltaTime = frameDelta;
        fixedAccumulator_ -= step;
        ++steps;
        // Components enabled during this step get Start now, so they take part in the next step of
        // the same frame.
        RunStarts();
    }
    // Time that did not fit in the allowed steps is dropped rather than replayed later in a burst.
    if (steps == c.maximumFixedStepsPerFrame)
        fixedAccumulator_ = std::min(fixedAccumulator_, double(c.fixedDeltaTime));

    RunHooks(kUpdateList);
    routines_.ResumeDue();
    RunDelayedCalls();
    for (EngineSystem* system : systems_) system->Animate(c.deltaTime, c.unscaledDeltaTime);
    RunHooks(kLateList);
    for (EngineSystem* system : systems_) system->Render();

    // Destroys run before the scene switch, so objects already due go through their own destroy
    // before a teardown takes the rest of their scene.
    RunPendingDestroys();
    FinishPendingLoads();
}

void Engine::RunFrames(int count, float realDeltaSeconds) {
    for (int i = 0; i < count && !shutDown_; ++i) Frame(realDeltaSeconds);
}

void Engine::SetPaused(bool paused) {
    // Repeating the current state sends no message. The call only notifies systems and components;
    // Frame itself does not look at paused_.
    if (paused == paused_) return;
    paused_ = paused;
    for (EngineSystem* system : systems_) system->OnPause(paused);
    ForEachLiveComponent([paused](Component& component) { component.OnApplicationPause(paused); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Quit goes out before the flag is set and while both scenes are whole, so a hook can still
    // reach other objects. The active scene is then torn down before the persistent one.
    ForEachLiveComponent([](Component& component) { component.OnApplicationQuit(); });
    shutDown_ = true;
    TearDown(*activeScene_);
    TearDown(*persistentScene_);
    delayedCalls_.clear();
    pendingDestroys_.clear();
}

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& visit) {
    // Collected first, so that hooks may create or destroy objects while the message goes round.
    std::vector<Ref<Component>> targets;
    std::vector<GameObject*> objects;
    FindObjects([](GameObject&) { return true; }, objects, false);
    for (GameObject* object : objects) {
        for (const auto& component : object->components_) {
            // Components that never woke are left out, so no message reaches a component before
            // its Awake.
            if (component->awoken_) targets.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& target : targets) {
        if (Component* component = target.Get()) visit(*component);
    }
}

void Engine::FindObjects(const std::function<bool(GameObject&)>& matches, std::vector<GameObject*>& found,
                         bool firstOnly) {
    // An explicit stack gives depth-first order. Roots and children are pushed in reverse, so the
    // first one is popped first. The stack holds plain pointers, so `matches` must not destroy
    // objects. Results are appended to `found`, which is not cleared.
    std::vector<GameObject*> stack;
    for (Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
        for (size_t i = scene->roots_.size(); i-- > 0;) stack.push_back(scene->roots_[i].get());
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            // Skipping an inactive object also skips its whole subtree, since its children are
            // never pushed. That is why testing activeSelf_ alone is enough here.
            if (!object->activeSelf_ || object->destroying_) continue;
            if (matches(*object)) {
                found.push_back(object);
                if (firstOnly) return;
            }
            auto& children = object->transform_.children_;
            for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i].get());
        }
    }
}

// ---- hook lists ----

void Engine::AddToList(Component& component, List list) {
    // listIndex_ is the component's slot in the list, or negative when it is not in it. This makes
    // a repeated add harmless and lets removal find the slot without a search.
    if (component.listIndex_[list] >= 0) return;
    component.listIndex_[list] = static_cast<int32_t>(lists_[list].size());
    lists_[list].push_back(&component);
}

void Engine::RemoveFromList(Component& component, List list) {
    const int32_t index = component.listIndex_[list];
    if (index < 0) return;
    // Left as a hole and compacted after the pass, so a list can change while it is walked.
    lists_[list][index] = nullptr;
    component.listIndex_[list] = -1;
    listDirty_[list] = true;
}

void Engine::CompactList(List list) {
    // Slides the entries down over the holes and corrects their slots: [A, hole, B] becomes [A,
    // B], with B's index going from 2 to 1. Writing in place works because `kept` never passes the
    // read position. It must not run during a walk of the same list, as entries would shift under
    // the loop.
    if (!listDirty_[list]) return;
    auto& entries = lists_[list];
    size_t kept = 0;
    for (Component* component : entries) {
        if (component == nullptr) continue;
        component->listIndex_[list] = static_cast<int32_t>(kept);
        entries[kept++] = component;
    }
    entries.resize(kept);
    listDirty_[list] = false;
}

void Engine::RunStarts() {
    auto& queue = lists_[kStartQueue];
    if (queue.empty()) return;
    // Starts may enable further components; those join the queue and start in this same pass.
    for (size_t i = 0; i < queue.size(); ++i) {
        Component* component = queue[i];
        if (component == nullptr) continue;
        // The slot is given up before Start runs, so a Start that disables its own component finds
        // nothing left to remove. With started_ already set, enabling it again goes straight to
        // the hook lists and does not queue a second Start.
        queue[i] = nullptr;
        component->listIndex_[kStartQueue] = -1;
        component->started_ = true;
        component->Start();
        // Start may have disabled the component, in which case it joins no list until it is
        // enabled again.
        if (component->running_) {
            if (!(component->unusedHooks_ & Component::kFixedUpdate)) AddToList(*component, kFixedList);
            if (!(component->unusedHooks_ & Component::kUpdate)) AddToList(*component, kUpdateList);
            if (!(component->unusedHooks_ & Component::kLateUpdate)) AddToList(*component, kLateList);
        }
    }
    queue.clear();
    listDirty_[kStartQueue] = false;
}

void Engine::RunHooks(List list) {
    auto& entries = lists_[list];
    const auto bit = list == kFixedList    ? Component::kFixedUpdate
                     : list == kUpdateList ? Component::kUpdate
                                           : Component::kLateUpdate;
    // The size is read again on each turn, so a component added to this list during the pass still
    // gets its hook in the same pass.
    for (size_t i = 0; i < entries.size(); ++i) {
        Component* component = entries[i];
        if (component == nullptr) continue;
        if (list == kFixedList) {
            component->FixedUpdate();
        } else if (list == kUpdateList) {
            component->Update();
        } else {
            component->LateUpdate();
        }
        // If the bit is set once the hook returns, the component leaves the list. Enable and
        // RunStarts test the same bits, so it is not put back later.
        if (component->unusedHooks_ & bit) RemoveFromList(*component, list);
    }
    CompactList(list);
}

// ---- lifecycle ----

void Engine::Awake(Component& component) {
    component.awoken_ = true;
    component.Awake();
}

void Engine::Enable(Component& component) {
    if (component.running_ || component.destroying_) return;
    // Set before OnEnable, so a nested Enable returns at once. It is tested again after the hook
    // because OnEnable may have disabled the component, which must then stay out of the lists.
    component.running_ = true;
    component.OnEnable();
    if (!component.running_) return;
    // The first time, the component goes only to the start queue, and RunStarts adds it to the
    // hook lists after Start. Later enables skip the queue, so Start runs once.
    if (!component.started_) {
        AddToList(component, kStartQueue);
        return;
    }
    if (!(component.unusedHooks_ & Component::kFixedUpdate)) AddToList(component, kFixedList);
    if (!(component.unusedHooks_ & Component::kUpdate)) AddToList(component, kUpdateList);
    if (!(component.unusedHooks_ & Component::kLateUpdate)) AddToList(component, kLateList);
}

void Engine::Disable(Component& component) {
    if (!component.running_) return;
    // Cleared and taken off the lists before OnDisable, so the hook sees a component that is
    // already stopped and a nested Disable does nothing. Routines are left alone here;
    // deactivating the object is what stops them.
    component.running_ = false;
    for (List list : {kStartQueue, kFixedList, kUpdateList, kLateList}) RemoveFromList(component, list);
    component.OnDisable();
}

void Engine::OnComponentAdded(Component& component) {
    GameObject& object = component.gameObject();
    // On an inactive object or in a scene not yet running, nothing happens now. ActivateTree wakes
    // the component when its object becomes active.
    if (!object.IsLive() || !object.activeInHierarchy()) return;
    Awake(component);
    // Tested after Awake, because that hook may have switched off the component or its object.
    if (component.enabled_ && object.activeInHierarchy()) Enable(component);
}

void Engine::OnComponentEnabledChanged(Component& component) {
    GameObject& object = component.gameObject();
    if (!object.IsLive() || !object.activeInHierarchy()) return;
    if (component.enabled_) {
        if (!component.awoken_) Awake(component);
        Enable(component);
    } else {
        Disable(component);
    }
}

void Engine::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    if (!object.IsLive()) return;
    const bool active = object.activeInHierarchy();
    // What counts is the state including the parents. Switching on a child of an inactive parent
    // goes from inactive to inactive, so no hook runs.
    if (active == wasActiveInHierarchy) return;
    if (active) {
        ActivateTree(object);
    } else {
        DeactivateTree(object);
    }
}

void Engine::ActivateTree(GameObject& object) {
    // Walked by index because Awake and OnEnable may add components and grow the vector. One added
    // that way has already been woken by OnComponentAdded; when the loop reaches it, the awoken_
    // and running_ tests keep it from being woken twice.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy()) return;
        Component& component = *object.components_[i];
        if (!component.awoken_) Awake(component);
        if (component.enabled_ && object.activeInHierarchy()) Enable(component);
    }
    auto& children = object.transform_.children_;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->activeSelf_ && object.activeInHierarchy()) ActivateTree(*children[i]);
    }
}

void Engine::DeactivateTree(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        Disable(component);
        routines_.StopAll(component);
    }
    auto& children = object.transform_.children_;
    for (size_t i = 0; i < children.size(); ++i) {
        // A child that is switched off itself was already stopped, along with everything below it,
        // so its branch is skipped.
        if (children[i]->activeSelf_) DeactivateTree(*children[i]);
    }
}

void Engine::OnComponentDestroyed(Component& component) {
    // A component freed without going through DestroyNow (a template, engine teardown) leaves no trace.
    for (List list : {kStartQueue, kFixedList, kUpdateList, kLateList}) RemoveFromList(component, list);
    routines_.StopAll(component);
}

void Engine::DestroyTree(GameObject& object) {
    // Marks the tree and calls OnDestroy, parents before children, but frees nothing; DestroyNow
    // does that by letting go of the top object. Components that never woke get no OnDestroy.
    object.destroying_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        component.destroying_ = true;
        routines_.StopAll(component);
        if (component.awoken_) component.OnDestroy();
    }
    auto& children = object.transform_.children_;
    for (size_t i = 0; i < children.size(); ++i) DestroyTree(*children[i]);
}

void Engine::DestroyNow(GameObject& object) {
    if (object.destroying_) return;
    // Deactivation comes first, so running components get OnDisable before OnDestroy.
    if (object.IsLive() && object.activeInHierarchy()) DeactivateTree(object);
    DestroyTree(object);
    // Takes the object out of its parent or scene, and frees it with its whole subtree when the
    // function returns, after the root list has been updated.
    std::unique_ptr<GameObject> owned;
    if (Transform* parent = object.transform_.parent_) {
        owned = parent->DetachChild(object);
    } else if (object.scene_ != nullptr) {
        // Searched from the back: teardown destroys the last object first, which keeps it linear.
        auto& roots = object.scene_->roots_;
        auto it = std::find_if(roots.rbegin(), roots.rend(),
                               [&](const auto& root) { return root.get() == &object; });
        if (it != roots.rend()) {
            owned = std::move(*it);
            // A reverse iterator's base() points one element further on. With roots [A, B, C] and
            // `it` at B, it.base() is C and std::next(it).base() is B, the slot just emptied.
            roots.erase(std::next(it).base());
        }
    }
    if (!owned) {
        spdlog::error("Engine: '{}' is a template or owned elsewhere and cannot be destroyed here",
                      object.name());
        object.destroying_ = false;
    }
}

void Engine::DestroyNow(Component& component) {
    GameObject& object = component.gameObject();
    if (&component == &object.transform_) {
        spdlog::error("Engine: the transform of '{}' cannot be destroyed; destroy the object instead",
                      object.name());
        return;
    }
    if (component.destroying_) return;
    // Set before Disable, so an OnDisable hook cannot enable the component again.
    component.destroying_ = true;
    Disable(component);
    routines_.StopAll(component);
    if (component.awoken_) component.OnDestroy();
    auto& components = object.components_;
    // Looked up only after the hooks have run, since they may have added or removed components and
    // so moved this one. Erasing the entry frees the component.
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& owned) { return owned.get() == &component; });
    if (it != components.end()) components.erase(it);
}

void Engine::DestroyLater(Object& object, float delay) {
    // Measured in scaled time, so a positive delay stands still while timeScale is 0. With no
    // delay, the object goes at the end of the current frame.
    pendingDestroys_.push_back({RefBase(&object), clock_.time + std::max(delay, 0.0f)});
}

void Engine::RunPendingDestroys() {
    if (pendingDestroys_.empty()) return;
    // Taken out first: OnDestroy hooks may ask for more destroys, which wait for the next frame.
    std::vector<PendingDestroy> due;
    // Waiting entries move to the front and due ones to the back, each group in its old order. At
    // time 2, due times [1.5, 3, 2] become [3, 1.5, 2], and the last two are taken out.
    auto split = std::stable_partition(
        pendingDestroys_.begin(), pendingDestroys_.end(),
        [&](const PendingDestroy& pending) { return pending.due > clock_.time + kTimeEpsilon; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pendingDestroys_.end()));
    pendingDestroys_.erase(split, pendingDestroys_.end());
    for (const PendingDestroy& pending : due) {
        Object* target = pending.target.GetObject();
        // The target may already be gone, for instance as a child of an object destroyed earlier
        // in this loop.
        if (target == nullptr) continue;
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            DestroyNow(*object);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            DestroyNow(*component);
        }
    }
}

void Engine::MoveToPersistentScene(GameObject& object) {
    GameObject* top = &object;
    while (top->transform_.parent_ != nullptr) top = &top->transform_.parent_->gameObject();
    if (top != &object) {
        spdlog::warn("Engine: '{}' is not a top-level object; its top '{}' survives scene loads instead",
                     object.name(), top->name());
    }
    Scene* from = top->scene_;
    // An object without a scene is not a top-level object of one, and one already in the
    // persistent scene has nowhere to go.
    if (from == nullptr || from == persistentScene_.get()) return;
    auto& roots = from->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& root) { return root.get() == top; });
    if (it == roots.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    persistentScene_->roots_.push_back(std::move(owned));
    top->transform_.SetSceneRecursive(persistentScene_.get());
    // If the scene was still being built, the object has not woken yet. SwitchTo wakes only the
    // new scene's own roots, so this one is noted to wake along with them.
    if (!from->isLive()) wakeWithNextScene_.emplace_back(*top);
}

// ---- copies of templates ----

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation) {
    CloneContext context;
    std::unique_ptr<GameObject> copy = original.CloneTree(context);
    context.Remap();
    // Moving the unique_ptr below does not move the object, so this reference stays good after
    // ownership passes to the parent or scene.
    GameObject& result = *copy;
    if (parent != nullptr) {
        parent->AdoptChild(std::move(copy));
    } else {
        Scene& scene = creationScene();
        result.transform_.SetSceneRecursive(&scene);
        scene.roots_.push_back(std::move(copy));
    }
    if (position != nullptr) result.transform_.SetPosition(*position);
    if (rotation != nullptr) result.transform_.SetRotation(*rotation);
    // Last, so Awake sees the final parent, scene and pose. A copy placed in a scene that is still
    // being built waits for SwitchTo instead.
    if (result.IsLive() && result.activeInHierarchy()) ActivateTree(result);
    return result;
}

// ---- delayed calls ----

void Engine::Invoke(Component& component, const NamedOperation& operation, float delay) {
    // The operation is kept by address and must outlive the call. A negative delay counts as 0,
    // and the rising sequence number keeps calls due at the same time in the order they were made.
    delayedCalls_.push_back(
        {Ref<Component>(component), &operation, clock_.time + std::max(delay, 0.0f), callSequence_++});
}

void Engine::CancelInvoke(const Component& component, std::string_view name) {
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        return call.target.Get() == &component && (name.empty() || call.operation->name == name);
    });
}

bool Engine::IsInvoking(const Component& component, std::string_view name) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& call) {
        return call.target.Get() == &component && (name.empty() || call.operation->name == name);
    });
}

void Engine::RunDelayedCalls() {
    if (delayedCalls_.empty()) return;
    dueCalls_.clear();
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        if (call.due > clock_.time + kTimeEpsilon) return false;
        dueCalls_.push_back(call);
        return true;
    });
    // Earliest first, then oldest request. Calls with due times 1.2, 1.0 and 1.2 and sequences 5,
    // 7 and 3 run in the order 7, 3, 5.
    std::sort(dueCalls_.begin(), dueCalls_.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    // Calls made now that schedule more go to delayedCalls_, so this list stays as it is while it runs.
    for (const DelayedCall& call : dueCalls_) {
        // A call whose target has been destroyed since is dropped, even if an earlier call in this
        // loop destroyed it.
        if (Component* target = call.target.Get()) call.operation->call(*target);
    }
}

}  // namespace engine
