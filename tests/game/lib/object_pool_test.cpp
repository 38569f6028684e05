/*
 * Checks the object pool through its static calls, which work on the one ObjectPool component in
 * the scene. A template is the key of its pool: CreatePool fills a queue with inactive copies
 * under the pool's object, Spawn takes from that queue or makes a new copy, and Recycle puts a
 * copy back. The tests compare addresses to tell a reused copy from a new one, and use the counts
 * to follow copies between ready and spawned. A template must have a pool for its copies to be
 * tracked.
 */
#include "game/lib/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/engine_fixture.h"
#include "common/log_capture.h"

namespace game::testing {
namespace {

class ObjectPoolTest : public engine::testing::EngineTest {
protected:
    // The static calls need a live instance, so the host is created and stepped before a test body
    // runs.
    ObjectPoolTest() {
        engine::GameObject::Create("PoolHost").AddComponent<ObjectPool>();
        Step();
    }

    // Looked up on each call, so it follows the current instance if a test replaces the host.
    engine::GameObject& pool() { return ObjectPool::instance().gameObject(); }

    // Owned by the fixture, not by the pool. It is initialised after the engine in the base class
    // and before the constructor body.
    std::unique_ptr<engine::GameObject> coin = engine::GameObject::CreateTemplate("Coin");
};

TEST_F(ObjectPoolTest, CreatePoolMakesSwitchedOffCopiesAndLeavesTheTemplateAsItWas) {
    ObjectPool::CreatePool(*coin, 3);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 3);
    ASSERT_EQ(pool().transform().childCount(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(pool().transform().GetChild(i)->gameObject().activeSelf());
    // A pooled template is never filled a second time.
    ObjectPool::CreatePool(*coin, 5);
    EXPECT_EQ(ObjectPool::CountAllPooled(), 3);
}

TEST_F(ObjectPoolTest, SpawnDrawsReadyCopiesFrontFirstThenMakesNewOnesAndRecycleQueuesAtTheEnd) {
    ObjectPool::CreatePool(*coin, 2);
    // The addresses are noted before the first spawn, because spawning can move a copy to another
    // parent and shift the child indexes.
    engine::GameObject* first = &pool().transform().GetChild(0)->gameObject();
    engine::GameObject* second = &pool().transform().GetChild(1)->gameObject();
    engine::GameObject& parent = engine::GameObject::Create("Track");

    engine::GameObject& a = ObjectPool::Spawn(*coin, &parent.transform(), glm::vec3(1, 2, 3));
    engine::GameObject& b = ObjectPool::Spawn(*coin);
    // The queue held two copies, so this third one is new. It is tracked like the others, hence
    // three spawned and none ready.
    engine::GameObject& c = ObjectPool::Spawn(*coin);
    EXPECT_EQ(&a, first);
    EXPECT_EQ(&b, second);
    EXPECT_NE(&c, first);
    EXPECT_NE(&c, second);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(a.transform().parent(), &parent.transform());
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(ObjectPool::CountSpawned(*coin), 3);
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 0);

    // Recycling b before a makes b the older ready copy, so the next spawn must return b and not
    // the most recently recycled a.
    ObjectPool::Recycle(b);
    ObjectPool::Recycle(a);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.transform().parent(), &pool().transform());
    EXPECT_FALSE(ObjectPool::IsSpawned(a));
    // The oldest ready copy goes out first.
    EXPECT_EQ(&ObjectPool::Spawn(*coin), &b);

    // At this point b and c are out and a is ready. The copy made on demand joins the queue too,
    // so the pool has grown from 2 to 3.
    ObjectPool::RecycleAll(*coin);
    EXPECT_EQ(ObjectPool::CountSpawned(*coin), 0);
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 3);
}

TEST_F(ObjectPoolTest, CopiesOfUnpooledTemplatesAndDestroyedCopiesAreNotKept) {
    engine::GameObject& loose = ObjectPool::Spawn(*coin);
    EXPECT_FALSE(ObjectPool::IsSpawned(loose));
    // Without a pool to return to, the copy is destroyed. The step gives a deferred destruction
    // time to happen before the children are counted.
    ObjectPool::Recycle(loose);
    Step();
    EXPECT_EQ(pool().transform().childCount(), 0u);

    ObjectPool::CreatePool(*coin, 2);
    // Removes the copy at the front of the queue behind the pool's back; Spawn has to pass over it
    // and hand out the next one.
    engine::DestroyImmediate(pool().transform().GetChild(0)->gameObject());
    engine::GameObject& survivor = pool().transform().GetChild(0)->gameObject();
    EXPECT_EQ(&ObjectPool::Spawn(*coin), &survivor);
}

TEST_F(ObjectPoolTest, ListQueriesEmptyOrAppendToTheCallersList) {
    ObjectPool::CreatePool(*coin, 2);
    engine::GameObject& spawned = ObjectPool::Spawn(*coin);
    engine::GameObject& other = engine::GameObject::Create("Other");
    ObjectPool::List list{&other};

    // The list is the caller's and is changed in place. Appending keeps "other", the next call
    // empties the list first and leaves only the spawned copy, and the one after that appends the
    // single ready copy, making 2.
    EXPECT_EQ(ObjectPool::GetSpawned(*coin, list, true), (ObjectPool::List{&other, &spawned}));
    EXPECT_EQ(ObjectPool::GetSpawned(*coin, list, false), (ObjectPool::List{&spawned}));
    EXPECT_EQ(ObjectPool::GetPooled(*coin, list, true).size(), 2u);
    EXPECT_EQ(ObjectPoolExtensions::GetPooled(*coin).size(), 1u);
}

TEST_F(ObjectPoolTest, RemovePooledByNameWaitsThenDropsMatchingCopiesAndTemplates) {
    auto gem = engine::GameObject::CreateTemplate("Gem");
    ObjectPool::CreatePool(*coin, 2);
    ObjectPool::CreatePool(*gem, 1);
    // Gives the copies known names, since removal looks at object names. The part "oin" occurs in
    // "Coin(Clone)" and in the template's "Coin", but in neither gem name.
    for (size_t i = 0; i < 3; ++i) {
        engine::GameObject& copy = pool().transform().GetChild(i)->gameObject();
        copy.SetName(copy.name().find("Coin") == 0 ? "Coin(Clone)" : "Gem(Clone)");
    }
    // Must exist before the removal runs, or the log line checked below would be missed.
    engine::testing::LogCapture logs;
    ObjectPool::RemovePooledByName("oin");
    Step(2);  // 0.033 s: not yet
    EXPECT_EQ(ObjectPool::GetPooledByName("oin").size(), 2u);
    // Four steps are about 0.067 s, so the removal has to fall between 0.033 and 0.067 s after the
    // request.
    Step(2);
    EXPECT_TRUE(ObjectPool::GetPooledByName("oin").empty());
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 0);
    EXPECT_EQ(ObjectPool::CountPooled(*gem), 1);
    EXPECT_NE(logs.Text().find("--RemovePooledByName 'oin' realObj: 2   poolObj: 1"), std::string::npos);
    // The template is no longer pooled, so its copies are not tracked.
    EXPECT_FALSE(ObjectPool::IsSpawned(ObjectPool::Spawn(*coin)));
}

TEST_F(ObjectPoolTest, StartupPoolsAreMadeOnceAtTheChosenMoment) {
    engine::GameObject& host = engine::GameObject::Create("Manual");
    // Switched off before the component is added, so that the mode and the startup list are set
    // before it wakes.
    host.SetActive(false);
    auto& manual = host.AddComponent<ObjectPool>();
    manual.startupPoolMode = ObjectPool::StartupPoolMode::CallManually;
    manual.startupPools = {{2, coin.get()}};
    // The old pool has to go before the new host is switched on, so that the new component can
    // become the instance.
    engine::DestroyImmediate(pool());
    host.SetActive(true);
    Step();
    EXPECT_EQ(&ObjectPool::instance(), &manual);
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 0);

    ObjectPool::CreateStartupPools();
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 2);
    // Takes one of the two copies, so that a second run of the startup pools would show: the count
    // must stay 1 and not be refilled.
    ObjectPool::Spawn(*coin);
    ObjectPool::CreateStartupPools();
    EXPECT_EQ(ObjectPool::CountPooled(*coin), 1);
}

TEST_F(ObjectPoolTest, ComponentFormsReturnTheCopysComponent) {
    // The component forms take a component on the template, use its object as the key and return
    // the matching component on the copy.
    struct Marker : engine::Component {};
    Marker& marker = coin->AddComponent<Marker>();
    ObjectPoolExtensions::CreatePool(marker, 1);
    Marker& copy = ObjectPoolExtensions::Spawn(marker, glm::vec3(0, 1, 0));
    EXPECT_NE(&copy, &marker);
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(0, 1, 0));
    std::vector<Marker*> spawned;
    EXPECT_EQ(ObjectPool::GetSpawned(marker, spawned, false), (std::vector<Marker*>{&copy}));
    // Recycling by component sends back the copy's whole object, so the template's pool holds its
    // one copy again.
    ObjectPoolExtensions::Recycle(copy);
    EXPECT_EQ(ObjectPoolExtensions::CountPooled(marker), 1);
}

}  // namespace
}  // namespace game::testing
