#include "game/ui/loading_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace game::testing {
namespace {

// A loading scene (0) with the screen's bar and label, and an empty game scene (1).
class LoadingTest : public engine::testing::EngineTest {
protected:
    LoadingTest() {
        engine.RegisterScene(0, "Loading", [this](engine::Scene&) {
            engine::GameObject& screen = engine::GameObject::Create("Loading");
            bar = &engine::GameObject::Create("Bar", &screen.transform()).AddComponent<engine::Image>();
            bar->SetFillAmount(0.0f);
            label = &engine::GameObject::Create("Label", &screen.transform()).AddComponent<engine::Text>();
            label->SetText(labelText);
            auto& loading = screen.AddComponent<LoadingManager>();
            loading.imageLoading = bar;
            loading.txtLoading = label;
        });
        engine.RegisterScene(1, "Game", [](engine::Scene&) { engine::GameObject::Create("Game"); });
    }

    std::string labelText = "LOADING";
    engine::Image* bar = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(LoadingTest, TheGameSwitchesInOnlyOnceTheBarIsFullAboutThreeSecondsIn) {
    engine.LoadScene(0);
    Step();
    int frames = 0;
    while (engine.activeScene().buildIndex() == 0 && frames < 600) {
        Step();
        ++frames;
        if (engine.activeScene().buildIndex() == 0) {
            EXPECT_TRUE(bar->fillAmount() < 1.0f || frames > 170) << "frame " << frames;
        }
    }
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
    // 70 steps of 0.02 s and 31 of 0.05 s; at 60 frames a second each wait ends on the frame after it is
    // due (2 and 3 frames), so the screen shows for about 3.9 s.
    EXPECT_GE(frames, 170);
    EXPECT_LE(frames, 240);
}

TEST_F(LoadingTest, TheLabelCyclesItsDotsEveryHalfSecond) {
    engine.LoadScene(0);
    Step();
    std::vector<std::string> seen;
    // Looked at between the changes, which come every 30 frames.
    Step(15);
    for (int i = 0; i < 5; ++i) {
        Step(30);
        seen.push_back(label->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"LOADING.", "LOADING..", "LOADING...", "LOADING", "LOADING."}));
}

TEST_F(LoadingTest, ALabelOfAnotherFormStaysAsItIs) {
    labelText = "Please wait";
    engine.LoadScene(0);
    Step(90);
    EXPECT_EQ(label->text(), "Please wait");
}

}  // namespace
}  // namespace game::testing
