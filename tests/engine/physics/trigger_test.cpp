#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;

// A runner with a kinematic trigger capsule (radius 0.5, z extent ±0.5), moved by hand along +z.
class PhysicsTriggerTest : public PhysicsTest {
public:  // reached from the set-up functions of table cases
    using PhysicsTest::log;

    PhysicsTriggerTest() {
        hero.transform().SetPosition({0, 1, 0});
        hero.AddComponent<Rigidbody>().SetIsKinematic(true);
        hero.AddComponent<CapsuleCollider>(0.5f, 2.0f).SetIsTrigger(true);
        hero.AddComponent<TriggerLog>(&log, "hero");
    }

    GameObject& Gate(const std::string& name, float z) {
        GameObject& gate = Box(name, {0, 1, z}, {2, 2, 0.2f}, true);
        gate.AddComponent<TriggerLog>(&log, name);
        return gate;
    }

    void RunTo(float z) {
        hero.transform().SetPosition({0, 1, z});
        Step();
    }

    GameObject& hero = GameObject::Create("Hero");
};

TEST_F(PhysicsTriggerTest, EnterIsReportedOncePerContactOnBothObjects) {
    Gate("Gate", 3.0f).AddComponent<TriggerLog>(&log, "gate-second-component");
    for (float z = 0.0f; z <= 6.0f; z += 0.25f) RunTo(z);
    EXPECT_EQ(log, (Log{"hero<-Gate", "Gate<-Hero", "gate-second-component<-Hero"}));

    log.clear();
    RunTo(3.0f);
    RunTo(2.9f);
    EXPECT_EQ(log, (Log{"hero<-Gate", "Gate<-Hero", "gate-second-component<-Hero"}))
        << "re-entry after leaving";
    log.clear();
    RunTo(3.1f);
    EXPECT_TRUE(log.empty()) << "staying inside is no new contact";
}

// The world reuses the records of colliders that left it: one switched back on, and one that comes new
// after it, each meet the hero as themselves.
TEST_F(PhysicsTriggerTest, ColliderSwitchedOffAndOnAgainMeetsItsPartnersAnew) {
    Collider& gate = *Gate("Gate", 3.0f).GetComponent<Collider>();
    RunTo(3.0f);
    gate.SetEnabled(false);
    Step();
    Gate("Coin", 6.0f);
    log.clear();
    gate.SetEnabled(true);
    Step();
    EXPECT_EQ(log, (Log{"hero<-Gate", "Gate<-Hero"}));
    log.clear();
    RunTo(6.0f);
    EXPECT_EQ(log, (Log{"hero<-Coin", "Coin<-Hero"}));
}

TEST_F(PhysicsTriggerTest, TwoTriggersEnteredInOneStepBothFireInCreationOrder) {
    Gate("Coin", 3.3f);
    Gate("Gate", 3.0f);
    RunTo(1.0f);
    RunTo(3.0f);  // the capsule now spans z 2.5..3.5
    EXPECT_EQ(log, (Log{"hero<-Coin", "Coin<-Hero", "hero<-Gate", "Gate<-Hero"}));
}

TEST_F(PhysicsTriggerTest, MovedStaticTriggerAndNewCopiesTakePart) {
    // A gate that slides into the runner's path, and an item copied from a template on the run.
    GameObject& gate = Gate("SlidingGate", 3.0f);
    gate.transform().SetPosition({10, 1, 3});
    auto item = GameObject::CreateTemplate("Item");
    item->AddComponent<SphereCollider>(0.3f).SetIsTrigger(true);
    item->AddComponent<TriggerLog>(&log, "item");
    Instantiate(*item, glm::vec3(0, 1, 5), glm::quat(1, 0, 0, 0));
    RunTo(3.0f);
    EXPECT_TRUE(log.empty());
    gate.transform().SetPosition({0, 1, 3});
    Step();
    RunTo(5.0f);
    EXPECT_EQ(log, (Log{"hero<-SlidingGate", "SlidingGate<-Hero", "hero<-Item", "item<-Hero"}));
}

TEST_F(PhysicsTriggerTest, CollidersDisabledOrDestroyedByAnEarlierCallbackAreNotCalled) {
    // The hero's handler for the first gate destroys the second gate and switches the first one off.
    GameObject& first = Gate("First", 3.0f);
    GameObject& second = Gate("Second", 3.2f);
    hero.AddComponent<TriggerLog>(&log, "hero-logic", [&](Collider& other) {
        if (&other.gameObject() != &first) return;
        DestroyImmediate(second);
        other.SetEnabled(false);
    });
    hero.AddComponent<TriggerLog>(&log, "hero-late");
    RunTo(3.0f);
    EXPECT_EQ(log, (Log{"hero<-First", "hero-logic<-First"}));

    // Destroyed at the end of the frame is still alive in the step, and a collider disabled before the
    // step is out of it.
    log.clear();
    first.GetComponent<BoxCollider>()->SetEnabled(true);
    GameObject& coin = Gate("Coin", 6.0f);
    Destroy(coin);
    GameObject& ghost = Gate("Ghost", 6.0f);
    ghost.GetComponent<BoxCollider>()->SetEnabled(false);
    RunTo(6.0f);
    EXPECT_EQ(log, (Log{"hero<-Coin", "hero-logic<-Coin", "hero-late<-Coin", "Coin<-Hero"}));
}

TEST_F(PhysicsTriggerTest, PairsThatNeverMeet) {
    struct Case {
        const char* name;
        void (*setUp)(PhysicsTriggerTest&);
    };
    const Case cases[] = {
        {"two static triggers",
         [](PhysicsTriggerTest& t) {
             t.hero.GetComponent<Rigidbody>()->SetEnabled(false);
             t.Gate("Gate", 3.0f);
         }},
        {"layers that ignore each other",
         [](PhysicsTriggerTest& t) {
             Physics::IgnoreLayerCollision(3, 4);
             t.hero.SetLayer(3);
             t.Gate("Gate", 3.0f).SetLayer(4);
         }},
        {"a trigger and a collider of the same body",
         [](PhysicsTriggerTest& t) {
             GameObject& shield = GameObject::Create("Shield", &t.hero.transform());
             shield.AddComponent<BoxCollider>(glm::vec3(1.5f));
             shield.AddComponent<TriggerLog>(&t.log, "Shield");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTo(0.0f);
        log.clear();
        c.setUp(*this);
        for (float z = 0.0f; z <= 6.0f; z += 0.5f) RunTo(z);
        EXPECT_TRUE(log.empty()) << log.front();
        for (const char* name : {"Gate", "Shield"}) {
            if (GameObject* object = GameObject::Find(name)) DestroyImmediate(*object);
        }
        Physics::IgnoreLayerCollision(3, 4, false);
        hero.SetLayer(0);
        hero.GetComponent<Rigidbody>()->SetEnabled(true);
    }
}

TEST_F(PhysicsTriggerTest, ABodyHearsAboutItsChildColliders) {
    // An enemy whose hit box sits on a child; its logic sits with the body on the root.
    GameObject& enemy = GameObject::Create("Enemy");
    enemy.transform().SetPosition({0, 1, 4});
    enemy.AddComponent<Rigidbody>().SetIsKinematic(true);
    enemy.AddComponent<TriggerLog>(&log, "enemy");
    GameObject& hitBox = GameObject::Create("HitBox", &enemy.transform());
    hitBox.AddComponent<BoxCollider>(glm::vec3(1.0f));
    hitBox.AddComponent<TriggerLog>(&log, "hitbox");
    RunTo(3.5f);
    EXPECT_EQ(log, (Log{"hero<-HitBox", "hitbox<-Hero", "enemy<-Hero"}));
}

}  // namespace
}  // namespace engine::testing
