/*
 * Builds a small run scene before each test and takes it apart afterwards. The constructor clears
 * the game's static instances, opens the in-memory store and creates the record, table and label
 * objects; the hero is added when a test first asks for it. All of this has to precede the first
 * step, when the tables are read. The destructor undoes it in an order that keeps the store usable
 * during shutdown.
 */
#include "game/run/run_fixture.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/storage/json_record.h"
#include "engine/ui/text.h"
#include "game/core/event_dispatcher.h"
#include "game/run/map_manager.h"
#include "game/services/player_prefs.h"

namespace game::testing {

void ScriptPlayer::PollInput() {
    // Counted up before use, so the first frame played is 1 and frame() names the frame just
    // applied.
    script.Apply(++frame_, engine::Input::Feed());
}

RunTest::RunTest() {
    engine.clock().fixedDeltaTime = kStep;
    engine.AddSystem(input);
    EventDispatcher::ResetForNewRun();
    MapManager::Instance.Reset();
    PlayerController::Instance.Reset();
    DataManager::Instance.Reset();
    Database::instance.Reset();
    engine::Screen::SetSize(540, 960);

    prefs = engine::Prefs::Open(":memory:");
    PlayerPrefs::SetStore(prefs.get());
    database = &engine::GameObject::Create("Database").AddComponent<Database>();
    data = &engine::GameObject::Create("DataManager").AddComponent<DataManager>();
    scoreLabel = &engine::GameObject::Create("Score").AddComponent<engine::Text>();
    WriteTables();
}

void RunTest::WriteTables() {
    data->data_ListUpgrade_Default = engine::ToJson(ListDataUpgrade{upgradeRows});
    data->data_ListCharacter_Default = engine::ToJson(ListDataCharacter{characterRows});
    data->data_ListMultilier_Default = engine::ToJson(ListDataMultiplier{multiplierRows});
}

RunTest::~RunTest() {
    // Quit hooks still save, so they run while the store is set.
    engine.Shutdown();
    // Cleared here because the store itself is freed after this body, which would leave a dangling
    // pointer.
    PlayerPrefs::SetStore(nullptr);
    engine.RemoveSystem(input);
    engine::Screen::SetSize(540, 960);
}

PlayerController& RunTest::Hero() {
    if (hero_ != nullptr) return *hero_;
    engine::GameObject& object = engine::GameObject::Create("Hero");
    object.transform().SetPosition({0.0f, 0.0f, 0.0f});
    // Made first so that it is child 0; its 1.2 scale lets tests tell the model's own scale from a
    // plain 1.
    engine::GameObject::Create("Model", &object.transform()).transform().SetLocalScale(glm::vec3(1.2f));
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    object.AddComponent<engine::CapsuleCollider>(0.3f, 1.8f).SetIsTrigger(true);
    hero_ = &object.AddComponent<PlayerController>();
    hero_->textScore = scoreLabel;
    hero_->MaxDistance = 1.0f;
    return *hero_;
}

// Each template lives on the heap, so the reference stays good when the vector grows, until the
// fixture ends.
engine::GameObject& RunTest::Template(const std::string& name) {
    templates.push_back(engine::GameObject::CreateTemplate(name));
    return *templates.back();
}

void RunTest::RegisterTemplate(const std::string& path, std::function<void(engine::GameObject&)> build) {
    engine.resources().Register<engine::GameObject>(path, [path, build] {
        auto made = engine::GameObject::CreateTemplate(path);
        build(*made);
        return made;
    });
}

void RunTest::RegisterMaterial(const std::string& path) {
    engine.resources().Register<engine::Material>(
        path, [path] { return std::make_unique<engine::Material>(glm::vec4(1.0f), path); });
}

}  // namespace game::testing
