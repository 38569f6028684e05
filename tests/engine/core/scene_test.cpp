/*
 * Drives scene loading, persistent objects, calls by name and resource lookup through a running
 * engine. SetUp registers two scenes whose builders each create one recording root; a test asks
 * for a load and then calls Step, which runs the frames in which the request takes effect. The
 * recorders append "tag.Hook" strings to one log, so the tests can check the order and number of
 * lifecycle calls as well as which objects GameObject::Find returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/core/resources.h"
#include "engine/core/text_asset.h"
#include "engine/core/time.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        for (int index : {0, 1}) {
            // The builder runs later, when the scene is loaded, so it holds its own copy of index;
            // a reference would dangle once the loop has moved on.
            engine.RegisterScene(index, "Scene " + std::to_string(index), [this, index](Scene&) {
                GameObject::Create("Root " + std::to_string(index))
                    .AddComponent<HookRecorder>(&log, std::to_string(index));
            });
        }
    }
};

TEST_F(SceneTest, LoadSwitchesAtTheEndOfTheFrame) {
    engine.LoadScene(0);
    // A load request builds nothing by itself: the root appears only after the Step below.
    EXPECT_EQ(GameObject::Find("Root 0"), nullptr);
    Step();
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
    ASSERT_NE(GameObject::Find("Root 0"), nullptr);
    // Scene 0 has logged Awake and OnEnable by now. Clearing them makes front() the first event of
    // the next frame, which is the old scene's Start: it still runs in the frame that ends with
    // the switch.
    log.clear();
    engine.LoadScene(1);
    Step();
    EXPECT_EQ(GameObject::Find("Root 0"), nullptr);
    EXPECT_NE(GameObject::Find("Root 1"), nullptr);
    EXPECT_EQ(log.front(), "0.Start");
    EXPECT_NE(std::find(log.begin(), log.end(), "0.OnDestroy"), log.end());
    // The new root has been woken and enabled but not started; Start waits for a later frame.
    EXPECT_EQ(log.back(), "1.OnEnable");
}

TEST_F(SceneTest, UnknownBuildIndexIsRefused) {
    engine.LoadScene(7);
    Step();
    // -1 is the build index while no scene has been loaded, so the refused request left the active
    // scene alone.
    EXPECT_EQ(engine.activeScene().buildIndex(), -1);
    auto load = engine.LoadSceneAsync(-3);
    // A refused background load still returns an operation, already done, so code that polls
    // isDone does not wait forever.
    EXPECT_TRUE(load->isDone);
}

TEST_F(SceneTest, BackgroundLoadIsHeldUntilActivationIsAllowed) {
    engine.LoadScene(0);
    Step();
    auto load = engine.LoadSceneAsync(1);
    // Set before any frame runs, so that the load cannot activate during the steps below.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress, 0.0f);
    Step(5);
    // A held load stops at 0.9 however many frames pass; the rest of the progress comes with
    // activation.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
    EXPECT_EQ(GameObject::Find("Root 1"), nullptr) << "the built scene is not live yet";
    EXPECT_EQ(std::count(log.begin(), log.end(), "1.Awake"), 0);
    load->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "1.Awake"), 1);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneSwitch) {
    engine.LoadScene(0);
    Step();
    GameObject& keeper = GameObject::Create("Keeper");
    GameObject& child = GameObject::Create("Child", &keeper.transform());
    keeper.AddComponent<HookRecorder>(&log, "keeper");
    DontDestroyOnLoad(child);  // moves the whole top-level object
    // A Ref reads false once its target is destroyed, which the plain references cannot tell.
    Ref<GameObject> ref(keeper);
    engine.LoadScene(1);
    Step();
    engine.LoadScene(0);
    Step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(keeper.scene(), &engine.persistentScene());
    EXPECT_EQ(child.scene(), &engine.persistentScene());
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeper.OnDestroy"), 0);
    EXPECT_EQ(GameObject::Find("Keeper"), &keeper);
}

// The builder marks the keeper before it has woken. It must still get Awake and OnEnable with the
// scene that built it, and its Start must come exactly once even though that scene is replaced.
TEST_F(SceneTest, ObjectsMarkedPersistentWhileBuildingWakeWithTheirScene) {
    engine.RegisterScene(2, "Startup", [this](Scene&) {
        GameObject& keeper = GameObject::Create("Keeper");
        keeper.AddComponent<HookRecorder>(&log, "keeper");
        DontDestroyOnLoad(keeper);
    });
    engine.LoadScene(2);
    Step();
    EXPECT_EQ(log, (Log{"keeper.Awake", "keeper.OnEnable"}));
    engine.LoadScene(0);
    Step(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeper.Start"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeper.Awake"), 1);
}

// Leaves the scene's roots while those roots are being woken. With a plain walk by index, removing
// Keeper from place 0 would move Next into it, and the walk would go on to place 1 without waking
// Next.
struct KeepsItselfOnAwake : Component {
    void Awake() override { DontDestroyOnLoad(gameObject()); }
};

TEST_F(SceneTest, ARootKeepingItselfOnAwakeDoesNotSkipTheNextRoot) {
    engine.RegisterScene(2, "Startup", [this](Scene&) {
        GameObject::Create("Keeper").AddComponent<KeepsItselfOnAwake>();
        GameObject::Create("Next").AddComponent<HookRecorder>(&log, "next");
    });
    engine.LoadScene(2);
    Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "next.Awake"), 1);
}

// Notes the frame in which each operation ran, so a test can check when a delayed call fired and
// not just that it did.
struct Caller : Component {
    std::vector<std::string> calls;
    void AttackByTime() { calls.push_back("AttackByTime@" + std::to_string(Time::frameCount())); }
    void CloseEvent() { calls.push_back("CloseEvent@" + std::to_string(Time::frameCount())); }
    std::span<const NamedOperation> NamedOperations() const override {
        // The returned span only points at this table, so the table must be static to outlive the
        // call.
        static constexpr NamedOperation operations[] = {Named<&Caller::AttackByTime>("AttackByTime"),
                                                        Named<&Caller::CloseEvent>("CloseEvent")};
        return operations;
    }
};

TEST_F(SceneTest, DelayedCallsByNameRunOnTheScaledClock) {
    Caller& caller = GameObject::Create("Caller").AddComponent<Caller>();
    caller.Invoke("AttackByTime", 0.5f);
    caller.Invoke("CloseEvent", 0.25f);
    // An unknown name is dropped without leaving anything pending.
    caller.Invoke("NoSuchOperation", 0.1f);
    EXPECT_TRUE(caller.IsInvoking("AttackByTime"));
    EXPECT_FALSE(caller.IsInvoking("NoSuchOperation"));
    // The scale changes after the calls were queued and still applies to them. At 60 frames a
    // second and half speed, 0.25 s of scaled time takes 30 frames and 0.5 s takes 60.
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"CloseEvent@30", "AttackByTime@60"}));
    EXPECT_FALSE(caller.IsInvoking("AttackByTime"));

    caller.calls.clear();
    caller.Invoke("AttackByTime", 0.1f);
    caller.Invoke("CloseEvent", 0.1f);
    caller.CancelInvoke("AttackByTime");
    // Twenty frames at half speed are about 0.167 s of scaled time, enough for the 0.1 s call that
    // was not cancelled.
    Step(20);
    EXPECT_EQ(caller.calls.size(), 1u);
    // Runs the operation at once and returns whether the name is known, so the count goes from 1
    // to 2 without a Step.
    EXPECT_TRUE(caller.CallByName("CloseEvent"));
    EXPECT_FALSE(caller.CallByName("Nope"));
    EXPECT_EQ(caller.calls.size(), 2u);

    caller.Invoke("AttackByTime", 0.1f);
    caller.Invoke("CloseEvent", 0.2f);
    // Without a name, every pending call of this component is dropped.
    caller.CancelInvoke();
    Ref<Caller> other(GameObject::Create("Other").AddComponent<Caller>());
    other->Invoke("AttackByTime", 0.1f);
    // The object goes while its call is still pending, and the frames that follow must cope with
    // that.
    Destroy(other->gameObject());
    Step(20);
    EXPECT_EQ(caller.calls.size(), 2u);
    EXPECT_FALSE(other);
}

TEST_F(SceneTest, ResourcesLoadOnceAndReportMissingPaths) {
    int loads = 0;
    engine.resources().Register<TextAsset>("Data/Upgrades", [&] {
        // Counts how often the loader runs: the second Load must return the first pointer without
        // calling it again.
        ++loads;
        return std::make_unique<TextAsset>(TextAsset{"upgrades.json", "[]"});
    });
    TextAsset* first = Resources::Current().Load<TextAsset>("Data/Upgrades");
    TextAsset* second = Resources::Current().Load<TextAsset>("Data/Upgrades");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Resources::Current().Load<TextAsset>("Data/Missing"), nullptr);
    // The path exists but holds another type, so the result is null and not a pointer of the wrong
    // kind.
    EXPECT_EQ(Resources::Current().Load<GameObject>("Data/Upgrades"), nullptr) << "wrong kind";
    engine.resources().RegisterTextFile("Data/Absent", "/nonexistent/file.json");
    EXPECT_EQ(Resources::Current().Load<TextAsset>("Data/Absent"), nullptr);
}

}  // namespace
}  // namespace engine::testing
