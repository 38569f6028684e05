/*
 * Checks the order in which a post reaches its listeners, what happens when listeners change the
 * tables or throw while a post runs, and how the single dispatcher is created and lost. The tests
 * register probes, post an event and compare the names written to a shared log. The dispatcher
 * outlives a single test, so the fixture resets it before and after.
 */
#include "game/core/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_fixture.h"

namespace game {
namespace {

using engine::testing::EngineTest;

// Listeners that write their name into a shared log; their behaviour on a post is scripted per test.
struct Probe {
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onPost;
    void Handle(const EventParam&) {
        // The name is logged before the callback runs, so a probe that posts or throws still
        // appears ahead of whatever its callback causes.
        log->push_back(name);
        if (onPost) onPost();
    }
    // Binds to this probe's address, so a registered probe must stay where it is. Listeners built
    // by separate calls compare as the same one, which lets RemoveListener take a freshly made
    // value.
    EventListener listener() { return EventListener::Of<&Probe::Handle>(this); }
};

class EventDispatcherTest : public EngineTest {
protected:
    void SetUp() override { EventDispatcher::ResetForNewRun(); }
    void TearDown() override { EventDispatcher::ResetForNewRun(); }

    Probe MakeProbe(std::string name) { return Probe{&log, std::move(name), {}}; }
    EventDispatcher& bus() { return *EventDispatcher::Instance(); }
};

TEST_F(EventDispatcherTest, EarlyThenNormalThenLateAndDuplicatesCalledTwice) {
    Probe normal = MakeProbe("normal");
    Probe early = MakeProbe("early");
    Probe late = MakeProbe("late");
    bus().RegisterListener(OnLoadSkin, normal.listener(), DispatcherType::Normal);
    bus().RegisterListener(OnLoadSkin, late.listener(), DispatcherType::Late);
    bus().RegisterListener(OnLoadSkin, early.listener(), DispatcherType::Early);
    bus().RegisterListener(OnLoadSkin, normal.listener(), DispatcherType::Normal);
    // A type outside the known tables adds nothing: the log below holds two "normal" entries, not
    // three.
    bus().RegisterListener(OnLoadSkin, normal.listener(), static_cast<DispatcherType>(7));
    bus().PostEvent(OnLoadSkin);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "normal", "normal", "late"}));

    log.clear();
    // One removal takes away one of the two equal registrations, so "normal" is still called once.
    bus().RemoveListener(OnLoadSkin, normal.listener());
    bus().PostEvent(OnLoadSkin);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "normal", "late"}));
    bus().PostEvent(OnCharRun);  // nobody listens
    bus().RemoveListener(OnCharRun, normal.listener());
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventDispatcherTest, ChangesDuringAPostFollowTheSnapshotRules) {
    Probe self = MakeProbe("self-removing");
    Probe added = MakeProbe("added");
    Probe late = MakeProbe("late");
    Probe nested = MakeProbe("nested");
    // Runs while OnVictory is being delivered. The probes are captured by reference, and `after`,
    // declared later, is not needed here.
    self.onPost = [&] {
        bus().RemoveListener(OnVictory, self.listener());
        bus().RegisterListener(OnVictory, added.listener(), DispatcherType::Normal);
        bus().RegisterListener(OnVictory, late.listener(), DispatcherType::Late);
        bus().PostEvent(OnDefeat);
    };
    Probe after = MakeProbe("after");
    bus().RegisterListener(OnVictory, self.listener(), DispatcherType::Normal);
    bus().RegisterListener(OnVictory, after.listener(), DispatcherType::Normal);
    bus().RegisterListener(OnDefeat, nested.listener(), DispatcherType::Normal);

    bus().PostEvent(OnVictory);
    // The nested post runs to its end inside the outer one; the Normal listener added now waits for the
    // next post, while the Late table is read after the change.
    EXPECT_EQ(log, (std::vector<std::string>{"self-removing", "nested", "after", "late"}));
    log.clear();
    // The first probe is gone, so nothing is registered again and "late" still appears only once.
    bus().PostEvent(OnVictory);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "added", "late"}));
}

TEST_F(EventDispatcherTest, AFailingListenerEndsThePost) {
    Probe failing = MakeProbe("failing");
    failing.onPost = [] { throw std::runtime_error("listener failed"); };
    Probe after = MakeProbe("after");
    Probe late = MakeProbe("late");
    bus().RegisterListener(OnAttackBoss, failing.listener(), DispatcherType::Normal);
    bus().RegisterListener(OnAttackBoss, after.listener(), DispatcherType::Normal);
    bus().RegisterListener(OnAttackBoss, late.listener(), DispatcherType::Late);
    // The exception passes through PostEvent to the caller and skips both the rest of the Normal
    // table and the Late one.
    EXPECT_THROW(bus().PostEvent(OnAttackBoss), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"failing"}));
    failing.onPost = nullptr;
    log.clear();
    // The same registrations still work after the exception, so a broken-off post leaves the
    // dispatcher usable.
    bus().PostEvent(OnAttackBoss);
    EXPECT_EQ(log, (std::vector<std::string>{"failing", "after", "late"}));
}

TEST_F(EventDispatcherTest, AccessorMakesOneInstanceAndNoneAfterItWasDestroyed) {
    EventDispatcher* first = EventDispatcher::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), first);

    // A second dispatcher placed by hand removes itself.
    engine::GameObject& extra = engine::GameObject::Create("Extra");
    engine::Ref<EventDispatcher> duplicate(extra.AddComponent<EventDispatcher>());
    // Gives the engine a frame to carry out the removal. The Ref then reads as empty, while the
    // object that held the duplicate stays active.
    Step();
    EXPECT_FALSE(duplicate);
    EXPECT_TRUE(extra.activeSelf());

    engine::DestroyImmediate(first->gameObject());
    EXPECT_TRUE(EventDispatcher::singletonDestroyed);
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
    // Asked twice so that a first null answer cannot be followed by a new instance.
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
}

}  // namespace
}  // namespace game
