#include "app/demo_scene.h"

#include <memory>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace app {

namespace {

using namespace engine;

// Spins its object; stands for any per-frame behaviour.
class Spinner : public Component {
public:
    float degreesPerSecond = 90.0f;
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime(), 0.0f}); }
};

// Drops copies of a template at random places, one a second, and reports the count by delayed call.
class Spawner : public Component {
public:
    Ref<GameObject> prefab;
    int spawned = 0;

    void Start() override {
        StartCoroutine(CoSpawn());
        Invoke("Report", 2.0f);
    }

    void Report() { Debug::Log("demo: {} copies after {:.1f} s", spawned, Time::time()); }

    std::span<const NamedOperation> NamedOperations() const override {
        static constexpr NamedOperation operations[] = {Named<&Spawner::Report>("Report")};
        return operations;
    }

private:
    Routine CoSpawn() {
        for (;;) {
            co_await WaitForSeconds(1.0f);
            GameObject& copy = Instantiate(*prefab, &transform());
            copy.transform().SetLocalPosition({Random::Range(-3.0f, 3.0f), 0.0f, Random::Range(0.0f, 10.0f)});
            ++spawned;
        }
    }
};

}  // namespace

void RegisterDemoScene(Engine& engine) {
    // The template outlives every load of the scene, like a resource would.
    auto prefab = std::shared_ptr<GameObject>(GameObject::CreateTemplate("Crate"));
    prefab->AddComponent<Spinner>();
    GameObject::Create("Lid", &prefab->transform()).transform().SetLocalPosition({0, 0.5f, 0});

    engine.RegisterScene(0, "Demo", [prefab](Scene&) {
        GameObject& spawner = GameObject::Create("Spawner");
        spawner.AddComponent<Spawner>().prefab = *prefab;
        GameObject::Create("Turntable").AddComponent<Spinner>().degreesPerSecond = 45.0f;
    });
}

}  // namespace app
