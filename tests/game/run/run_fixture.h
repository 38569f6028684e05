#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/service_twins.h"
#include "engine/core/game_object.h"
#include "engine/fx/particle_systems.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "game/progress/data_manager.h"
#include "game/progress/data_tables.h"
#include "game/progress/database.h"
#include "game/run/player_controller.h"

namespace engine {
class Text;
}

namespace game::testing {

// Plays a pointer script, one frame of it per engine frame, from the first frame on.
class ScriptPlayer : public engine::EngineSystem {
public:
    void PollInput() override;
    // The last frame played.
    uint64_t frame() const { return frame_; }
    engine::ScriptedInput script;

private:
    uint64_t frame_ = 0;
};

// A minimal game scene for the run: physics, tweens and scripted input, the saved record on an in-memory
// store, the balance tables (upgrade row 0 starts at 150 years; skins from 0, 200 and 400 years; three
// platforms) and a hero with a kinematic trigger capsule, a model as child 0 and a years label.
// Each test adds what it needs, then steps; the first step runs every Start.
class RunTest : public engine::testing::EngineTest {
protected:
    RunTest();
    ~RunTest() override;

    // The hero; made on first use, so a test can set its fields before the first step.
    PlayerController& Hero();
    engine::Text& ScoreLabel() { return *scoreLabel; }
    // The rows below as the scene's JSON texts; read at the first step. Call again after changing rows.
    void WriteTables();
    // Seconds of frames at the fixed 1/60 s step.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    // A template owned by the test, for fields that take a template or for the resource registry.
    engine::GameObject& Template(const std::string& name);
    // Registers a loader that builds a template with `build` every time it is asked for.
    void RegisterTemplate(const std::string& path, std::function<void(engine::GameObject&)> build);
    void RegisterMaterial(const std::string& path);

    engine::PhysicsWorld physics{engine};
    engine::TweenSystem tweens{engine};
    engine::ParticleSystems particles{engine};
    ScriptPlayer input;
    std::unique_ptr<engine::Prefs> prefs;
    ServiceTwins services{engine};
    Database* database = nullptr;
    DataManager* data = nullptr;
    engine::Text* scoreLabel = nullptr;
    std::vector<std::unique_ptr<engine::GameObject>> templates;

    std::vector<DataUpgrade> upgradeRows{{150, 1.0f, 0.0f}, {30, 1.1f, 100.0f}};
    std::vector<DataCharacter> characterRows{{0, 0.0f, 100, 10}, {1, 200.0f, 170, 17}, {2, 400.0f, 240, 24}};
    std::vector<DataMultiplier> multiplierRows{{0, 1.0f, 0.0f}, {1, 1.1f, 300.0f}, {2, 1.2f, 500.0f}};

private:
    PlayerController* hero_ = nullptr;
};

}  // namespace game::testing
