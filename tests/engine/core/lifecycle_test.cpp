/*
 * Follows objects and components through waking, starting, frame updates, switching off and
 * destruction, and checks the order of the hooks. HookRecorder components append their label and
 * the hook name to a shared log, which a test clears before the action it wants to judge so that
 * it can compare the whole sequence. Frames pass only through Step, and several tests raise the
 * fixed time step to one second so that no fixed update lands in the log. Later tests cover
 * pausing, quitting and the lookups by name, tag and type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_fixture.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;

using LifecycleTest = EngineTest;

// While the scene is being built the hooks are held back, so "built" comes first. Then Awake and
// OnEnable run as a pair per component, parent before child, and both Starts wait for the next
// frame.
TEST_F(LifecycleTest, SceneObjectsWakeAfterTheBuildAndStartBeforeTheirFirstUpdate) {
    engine.RegisterScene(0, "Main", [this](Scene&) {
        GameObject& a = GameObject::Create("A");
        a.AddComponent<HookRecorder>(&log, "a");
        GameObject& b = GameObject::Create("B", &a.transform());
        b.AddComponent<HookRecorder>(&log, "b");
        log.push_back("built");
    });
    engine.LoadScene(0);
    Step();
    EXPECT_EQ(log, (Log{"built", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    Step();
    // Fixed steps (one per 1/60 s frame at 0.02 s) are not due in every frame, so only Update/LateUpdate
    // are certain here.
    ASSERT_GE(log.size(), 6u);
    // Both Starts come ahead of the first Update. The minimum of six entries is two components
    // with Start, Update and LateUpdate each.
    EXPECT_EQ(log[0], "a.Start");
    EXPECT_EQ(log[1], "b.Start");
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsNextFrame) {
    GameObject& object = GameObject::Create("Runtime");
    object.AddComponent<HookRecorder>(&log, "r");
    // Outside a scene build nothing is held back, so both hooks have run by the time AddComponent
    // returns.
    EXPECT_EQ(log, (Log{"r.Awake", "r.OnEnable"}));
    log.clear();
    engine.clock().fixedDeltaTime = 1.0f;  // keep fixed steps out of this frame
    Step();
    EXPECT_EQ(log, (Log{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenSwitchedOn) {
    GameObject& object = GameObject::Create("Sleeper");
    object.SetActive(false);
    // The component is added while its object is off, so Awake is put off until the object is
    // switched on, and not skipped.
    auto& recorder = object.AddComponent<HookRecorder>(&log, "s");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(recorder.isActiveAndEnabled());
    object.SetActive(true);
    EXPECT_EQ(log, (Log{"s.Awake", "s.OnEnable"}));
}

TEST_F(LifecycleTest, SwitchingOffObjectsAndComponents) {
    engine.clock().fixedDeltaTime = 1.0f;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    auto& recorder = child.AddComponent<HookRecorder>(&log, "c");
    // Uses up Awake, OnEnable and Start, so the steps below show just the effect of the switches.
    Step();
    log.clear();

    parent.SetActive(false);
    EXPECT_EQ(log, (Log{"c.OnDisable"}));
    // An object has its own switch, and it is active in the hierarchy only if its parents are on
    // as well. Switching the parent off leaves the child's own switch alone.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    Step();
    EXPECT_EQ(log, (Log{"c.OnDisable"})) << "no frame hooks while the parent is off";

    log.clear();
    // Logs nothing, because OnDisable already ran when the parent went off.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(log.empty()) << "the child stays off on its own switch";
    child.SetActive(true);
    EXPECT_EQ(log, (Log{"c.OnEnable"})) << "Awake runs once only";

    log.clear();
    // The first step passes with the component off and adds nothing. After it is enabled again
    // Update resumes without a second Start.
    recorder.SetEnabled(false);
    Step();
    recorder.SetEnabled(true);
    Step();
    EXPECT_EQ(log, (Log{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeStartStartsWhenEnabledAgain) {
    engine.clock().fixedDeltaTime = 1.0f;
    GameObject& object = GameObject::Create("Late starter");
    auto& recorder = object.AddComponent<HookRecorder>(&log, "l");
    // Disabled before its first frame, the component still owes its Start, which then runs after
    // OnEnable and before Update once it is enabled again.
    recorder.SetEnabled(false);
    Step();
    EXPECT_EQ(log, (Log{"l.Awake", "l.OnEnable", "l.OnDisable"}));
    log.clear();
    recorder.SetEnabled(true);
    Step();
    EXPECT_EQ(log, (Log{"l.OnEnable", "l.Start", "l.Update", "l.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndRunsDisableThenDestroy) {
    engine.clock().fixedDeltaTime = 1.0f;
    GameObject& object = GameObject::Create("Doomed");
    object.AddComponent<HookRecorder>(&log, "d");
    Ref<GameObject> ref(object);
    Step();
    log.clear();
    // Called between frames, so the object still gets the whole next frame: Update and LateUpdate
    // run before OnDisable and OnDestroy.
    Destroy(object);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    Step();
    EXPECT_EQ(log, (Log{"d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
    // A Ref notices that its target is gone and reads as null, where the plain reference object
    // would now dangle.
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyFollowsTheScaledClock) {
    GameObject& object = GameObject::Create("Timed");
    Ref<GameObject> ref(object);
    Destroy(object, 0.5f);
    // At 60 frames a second 29 frames make 0.483 s, just short of the delay, and the 30th reaches
    // 0.5 s.
    Step(29);
    EXPECT_TRUE(ref);
    Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject& object = GameObject::Create("Holder");
    auto& recorder = object.AddComponent<HookRecorder>(&log, "h");
    Ref<HookRecorder> ref(recorder);
    // Takes effect at once, without a step. The reference recorder must not be used after this, so
    // the checks go through ref and the object.
    DestroyImmediate(recorder);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.GetComponent<HookRecorder>(), nullptr);
    EXPECT_EQ(log.back(), "h.OnDestroy");
}

TEST_F(LifecycleTest, ComponentThatDestroysItsObjectInUpdateIsSafe) {
    struct SelfDestruct : Component {
        // The destruction is only requested here, so the object outlives the Update that is still
        // running on it.
        void Update() override { Destroy(gameObject()); }
    };
    GameObject& object = GameObject::Create("Self");
    object.AddComponent<SelfDestruct>();
    Ref<GameObject> ref(object);
    // The first frame runs Update and removes the object at its end; the second shows that a frame
    // after the removal runs without trouble.
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, PauseResumeAndQuitReachEveryLiveComponent) {
    GameObject& a = GameObject::Create("A");
    a.AddComponent<HookRecorder>(&log, "a");
    GameObject& off = GameObject::Create("Off");
    off.SetActive(false);
    off.AddComponent<HookRecorder>(&log, "off");
    GameObject& kept = GameObject::Create("Kept");
    kept.AddComponent<HookRecorder>(&log, "kept");
    // From here on kept is reached before a in the logs, although it was created later.
    DontDestroyOnLoad(kept);
    log.clear();

    engine.SetPaused(true);
    // The repeated call changes nothing and must not send a second Pause. The component on the
    // inactive object gets neither Pause nor Resume.
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(log, (Log{"kept.Pause", "a.Pause", "kept.Resume", "a.Resume"}));
    log.clear();
    engine.Shutdown();
    // Quit reaches both live components before the first OnDestroy. More entries follow, so the
    // size is just a minimum and OnDestroy is searched for.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "kept.Quit");
    EXPECT_EQ(log[1], "a.Quit");
    EXPECT_NE(std::find(log.begin(), log.end(), "a.OnDestroy"), log.end());
}

TEST_F(LifecycleTest, FrameHooksOnlyForComponentsThatOverrideThem) {
    struct Counter : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    GameObject& object = GameObject::Create("Counted");
    auto& counter = object.AddComponent<Counter>();
    Step(3);
    // The count includes the first frame, since Update runs in the same frame as Start would.
    EXPECT_EQ(counter.updates, 3);
}

TEST_F(LifecycleTest, FindByNameAndTagSeesOnlyActiveObjects) {
    GameObject& player = GameObject::Create("Player");
    player.SetTag("Player");
    GameObject& hidden = GameObject::Create("Hidden", &player.transform());
    hidden.SetTag("Enemy");
    GameObject& enemy = GameObject::Create("Enemy");
    enemy.SetTag("Enemy");
    EXPECT_EQ(GameObject::Find("Hidden"), &hidden);
    hidden.SetActive(false);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), &player);
    // Both hidden and enemy carry the tag, but hidden is off by now and so is left out.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{&enemy}));
    EXPECT_EQ(player.transform().Find("Hidden"), &hidden.transform()) << "a child is found switched off";
}

TEST_F(LifecycleTest, ComponentLookupsOnSelfChildrenAndParent) {
    struct Marker : Component {};
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", &root.transform());
    GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
    // Two markers at different depths show which one a lookup meets first.
    auto& deep = grandchild.AddComponent<Marker>();
    auto& top = root.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponent<Marker>(), &top);
    EXPECT_EQ(child.GetComponentInChildren<Marker>(), &deep);
    // Lookups begin at the object itself, so the grandchild finds its own marker before the one on
    // the root, while child has none and goes on up to the root.
    EXPECT_EQ(grandchild.GetComponentInParent<Marker>(), &deep);
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &top);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 2u);
    grandchild.SetActive(false);
    // Inactive objects are passed over unless the argument true asks for them.
    EXPECT_EQ(child.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(child.GetComponentInChildren<Marker>(true), &deep);
}

}  // namespace
}  // namespace engine::testing
