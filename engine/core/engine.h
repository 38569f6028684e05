#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

class Component;
class EngineSystem;
class GameObject;
class Scene;
class Transform;
struct NamedOperation;

using SceneBuilder = std::function<void(Scene&)>;

// A background scene load: progress rises to 0.9 once the scene is built and waits there until
// activation is allowed; then the scene switches in at the end of a frame and progress reads 1.
struct AsyncLoad {
    int buildIndex = -1;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

// The component runtime: scenes, the frame loop and the lifecycle of every object. One engine runs
// at a time; the static fronts (Time, Resources, GameObject::Find, ...) reach it through Current().
//
// Frame order: input poll, start hooks, fixed steps (physics-step hooks, then systems' FixedStep),
// per-frame hooks, timed routines, delayed calls, systems' Animate (tweens, animators, particles),
// after-frame hooks, systems' Render, end of frame (due destroys, scene switch).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() { return *current_; }
    static bool HasCurrent() { return current_ != nullptr; }

    FrameClock& clock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    Resources& resources() { return resources_; }
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    // ---- scenes ----
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    // Where GameObject::Create puts new top-level objects: the scene being built, else the active one.
    Scene& creationScene() { return buildingScene_ ? *buildingScene_ : *activeScene_; }

    // ---- the frame loop ----
    // One whole frame; realDeltaSeconds is the time since the previous frame (a fixed step headless).
    void Frame(float realDeltaSeconds);
    void RunFrames(int count, float realDeltaSeconds = 1.0f / 60.0f);
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Delivers quit to every live component, then tears every scene down. Idempotent.
    void Shutdown();

    // ---- lifecycle, used by GameObject and Component ----
    void OnComponentAdded(Component& component);
    void OnComponentEnabledChanged(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnComponentDestroyed(Component& component);
    // With a pose, the copy is placed before it wakes, so its hooks and colliders see it where it belongs.
    GameObject& Instantiate(const GameObject& original, Transform* parent,
                            const glm::vec3* position = nullptr, const glm::quat* rotation = nullptr);
    void DestroyLater(Object& object, float delay);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void MoveToPersistentScene(GameObject& object);

    // ---- delayed calls ----
    void Invoke(Component& component, const NamedOperation& operation, float delay);
    void CancelInvoke(const Component& component, std::string_view name);  // empty name: all
    bool IsInvoking(const Component& component, std::string_view name) const;

    // Every awake component on an active object of a running scene, persistent scene first.
    void ForEachLiveComponent(const std::function<void(Component&)>& visit);
    // Active objects of the running scenes, depth first, persistent scene first.
    void FindObjects(const std::function<bool(GameObject&)>& matches, std::vector<GameObject*>& found,
                     bool firstOnly);

private:
    enum List { kStartQueue = 0, kFixedList = 1, kUpdateList = 2, kLateList = 3 };
    struct DelayedCall {
        Ref<Component> target;
        const NamedOperation* operation;
        double due;
        uint64_t sequence;
    };
    struct PendingDestroy {
        RefBase target;
        double due;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    void Awake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void DestroyTree(GameObject& object);
    void AddToList(Component& component, List list);
    void RemoveFromList(Component& component, List list);
    void CompactList(List list);
    void RunStarts();
    void RunHooks(List list);
    void RunDelayedCalls();
    void RunPendingDestroys();
    void FinishPendingLoads();
    std::unique_ptr<Scene> BuildScene(int buildIndex);
    void SwitchTo(std::unique_ptr<Scene> next);
    void TearDown(Scene& scene);

    static inline Engine* current_ = nullptr;

    FrameClock clock_;
    RoutineScheduler routines_;
    Resources resources_;
    std::vector<EngineSystem*> systems_;
    std::vector<SceneEntry> buildList_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* buildingScene_ = nullptr;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    std::unique_ptr<Scene> asyncScene_;
    // Objects a scene builder marked to survive loads: they wake with the scene that made them.
    std::vector<Ref<GameObject>> wakeWithNextScene_;

    std::vector<Component*> lists_[4];
    bool listDirty_[4] = {};
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedCall> dueCalls_;
    uint64_t callSequence_ = 0;
    std::vector<PendingDestroy> pendingDestroys_;
    double fixedAccumulator_ = 0.0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
