#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine::testing {

// A fresh engine per test, stepped at a fixed 1/60 s; frames never wait on the wall clock.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void Step(int frames = 1) { engine.RunFrames(frames, kStep); }

    // Declared before the engine so that hooks run while the engine shuts down can still write to it.
    std::vector<std::string> log;
    Engine engine;
};

// Writes every hook it receives, tagged with its label, into a shared log.
class HookRecorder : public Component {
public:
    HookRecorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Record("Quit"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* hook) { log_->push_back(label_ + "." + hook); }

    std::vector<std::string>* log_;
    std::string label_;
};

}  // namespace engine::testing
