#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/service_twins.h"
#include "content/scenes.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/prefs.h"
#include "game/core/event_dispatcher.h"
#include "game/progress/database.h"
#include "game/services/player_prefs.h"

namespace content::testing {

// The whole game headless on the runtime the executable uses (animation, particles and drawing
// included), with in-memory services and store, stepped at a fixed 1/60 s.
class PlayedGameTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    PlayedGameTest() {
        game::EventDispatcher::ResetForNewRun();
        game::PlayerPrefs::SetStore(prefs.get());
        RegisterScenes(runtime.engine);
    }
    ~PlayedGameTest() override {
        runtime.engine.Shutdown();
        game::PlayerPrefs::SetStore(nullptr);
        game::EventDispatcher::ResetForNewRun();
    }

    void Step(int frames = 1) { runtime.engine.RunFrames(frames, kStep); }

    // Start-up, then the game scene of displayed level `level`, built and past its first frames.
    void PlayLevel(int level) {
        runtime.engine.LoadScene(kStartupSceneIndex);
        Step(3);
        ASSERT_TRUE(game::Database::instance);
        game::Database::instance->database.currentLevel = level - 1;
        runtime.engine.LoadScene(kGameSceneIndex);
        Step(3);
    }

    // Declared first so that the store outlives the engine's shutdown, which may still save the record.
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(":memory:");
    engine::Runtime runtime{true};
    game::testing::ServiceTwins services{runtime.engine};
};

}  // namespace content::testing
