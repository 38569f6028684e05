/*
 * Builds a template object with two children and a web of references, then copies it with
 * Instantiate and checks where the references of the copy lead. Those that pointed inside the
 * source must point to the matching part of the copy, and those that pointed outside must stay as
 * they were. The tests find the children by index, so they depend on the order in which the
 * fixture creates them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"

namespace engine::testing {
namespace {

// A component with references inside and outside its template, like a gate pointing at its portal
// child and at a shared effect in the scene.
struct Linker : Component {
    Ref<Transform> inner;
    Ref<GameObject> innerObject;
    Ref<Component> sibling;
    Ref<GameObject> outer;
    std::vector<Ref<GameObject>> list;
    int value = 0;
    // Stays 0 in the template, so a 1 in a copy can only come from the copy's own Awake.
    int awakes = 0;
    void Awake() override { ++awakes; }
};

struct Plain : Component {
    std::string label;
};

class InstantiateTest : public EngineTest {
protected:
    // Portal is created first and Hidden second, which makes them children 0 and 1 for the tests.
    // Hidden is switched off before it gets its Linker, so the copy of that component has a reason
    // not to wake.
    void SetUp() override {
        prefab = GameObject::CreateTemplate("Gate");
        prefab->SetTag("Gate");
        prefab->transform().SetLocalPosition({1, 2, 3});
        GameObject& portal = GameObject::Create("Portal", &prefab->transform());
        auto& plain = portal.AddComponent<Plain>();
        plain.label = "portal";
        GameObject& hidden = GameObject::Create("Hidden", &prefab->transform());
        hidden.SetActive(false);
        hidden.AddComponent<Linker>();

        linker = &prefab->AddComponent<Linker>();
        linker->inner = portal.transform();
        linker->innerObject = hidden;
        // Held through the base type, so copying has to find the matching component without
        // knowing that it is a Plain.
        linker->sibling = Ref<Component>(&plain);
        linker->outer = sceneEffect;
        // One list mixes an inner and an outer target, so the choice to redirect has to be made
        // per element.
        linker->list = {Ref<GameObject>(portal), Ref<GameObject>(sceneEffect)};
        linker->value = 7;
    }

    // Initialised before SetUp runs, so the object already exists when the template's links are
    // set.
    GameObject& sceneEffect = GameObject::Create("Effect");
    std::unique_ptr<GameObject> prefab;
    // Points into prefab and is valid only as long as the fixture holds it.
    Linker* linker = nullptr;
};

TEST_F(InstantiateTest, TemplatesNeverRunHooks) {
    EXPECT_EQ(linker->awakes, 0);
    // The template belongs to no scene, which fits with the search by name not finding its child.
    EXPECT_EQ(prefab->scene(), nullptr);
    EXPECT_EQ(GameObject::Find("Portal"), nullptr);
}

TEST_F(InstantiateTest, CopyRedirectsInnerReferencesAndKeepsOuterOnes) {
    GameObject& copy = Instantiate(*prefab);
    auto* copied = copy.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copy.transform().childCount(), 2u);
    GameObject& portalCopy = copy.transform().GetChild(0)->gameObject();
    GameObject& hiddenCopy = copy.transform().GetChild(1)->gameObject();

    EXPECT_EQ(copied->inner.Get(), &portalCopy.transform());
    EXPECT_EQ(copied->innerObject.Get(), &hiddenCopy);
    EXPECT_EQ(copied->sibling.Get(), portalCopy.GetComponent<Plain>());
    EXPECT_EQ(copied->outer.Get(), &sceneEffect);
    EXPECT_EQ(copied->list[0].Get(), &portalCopy);
    EXPECT_EQ(copied->list[1].Get(), &sceneEffect);
    EXPECT_EQ(copied->value, 7);
    EXPECT_EQ(portalCopy.GetComponent<Plain>()->label, "portal");
    EXPECT_EQ(copy.tag(), "Gate");
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(hiddenCopy.activeSelf());

    // The template is untouched.
    EXPECT_EQ(linker->inner.Get(), &prefab->transform().GetChild(0)->gameObject().transform());
}

TEST_F(InstantiateTest, CopyWakesWhenActiveAndUnderAParent) {
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition({10, 0, 0});
    GameObject& copy = Instantiate(*prefab, &holder.transform());
    // No frame is stepped here, so Awake has run before Instantiate returns.
    EXPECT_EQ(copy.GetComponent<Linker>()->awakes, 1);
    EXPECT_EQ(copy.transform().GetChild(1)->gameObject().GetComponent<Linker>()->awakes, 0)
        << "an inactive child waits until it is switched on";
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    // The template's local position (1, 2, 3) is applied under a parent at (10, 0, 0), which gives
    // (11, 2, 3).
    EXPECT_EQ(copy.transform().position(), glm::vec3(11, 2, 3)) << "local pose kept under the parent";
}

TEST_F(InstantiateTest, ComponentOverloadReturnsTheMatchingComponentOfTheCopy) {
    // The original sits on a child of the template, so the result must lie on an object named
    // Portal and not on the root Gate.
    Plain& original = *prefab->transform().GetChild(0)->gameObject().GetComponent<Plain>();
    Plain& copy = Instantiate(original);
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.label, "portal");
    EXPECT_EQ(copy.gameObject().name(), "Portal");
}

TEST_F(InstantiateTest, CopiesOfCopiesStayIndependent) {
    GameObject& first = Instantiate(*prefab);
    GameObject& second = Instantiate(first);
    // The source is now itself a copy, so its inner reference has to be redirected from first to
    // second. Destroying first then shows that nothing in second still leads there.
    EXPECT_EQ(second.GetComponent<Linker>()->inner.Get(), second.transform().GetChild(0));
    DestroyImmediate(first);
    EXPECT_TRUE(second.GetComponent<Linker>()->inner);
}

TEST_F(InstantiateTest, ReferencesIntoADestroyedCopyReadEmpty) {
    GameObject& copy = Instantiate(*prefab);
    Ref<Transform> portal(copy.transform().GetChild(0));
    Ref<Linker> component(copy.GetComponent<Linker>());
    Destroy(copy);
    // Destroy takes effect at the end of a frame, so one frame must pass before the references
    // read empty.
    Step();
    EXPECT_FALSE(portal);
    EXPECT_FALSE(component);
}

}  // namespace
}  // namespace engine::testing
