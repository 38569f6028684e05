#include "content/loading_scene.h"

#include <algorithm>
#include <glm/common.hpp>

#include "content/scenes.h"
#include "content/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/canvas_scaler_match.h"
#include "game/ui/loading_manager.h"

namespace content {

namespace {

constexpr glm::vec4 kSkyTop{0.20f, 0.45f, 0.95f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.55f, 0.30f, 0.85f, 1.0f};
constexpr glm::vec4 kTrack{0.05f, 0.05f, 0.15f, 0.55f};
constexpr glm::vec4 kBar{1.0f, 0.78f, 0.20f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.86f, 0.35f, 1.0f};
// Enough bands that the sky reads as one smooth sweep at phone sizes.
constexpr int kBands = 32;
// Over the game scene's canvases while it covers that scene's first frame.
constexpr int kCoverSortingOrder = 500;

// The longest frame once the loading screen has gone, logged at quit (debug level) to show whether the
// start screen or the run ever stalls. A frame's step is the time since the previous one began, so the
// first step seen here still measures the covered frame and is left out.
class FrameWatch final : public engine::Component {
public:
    void Update() override {
        if (frames_++ > 0) longest_ = std::max(longest_, engine::Time::unscaledDeltaTime());
    }
    void OnApplicationQuit() override {
        engine::Debug::LogDebug("loading: longest frame after the loading screen {:.2f} ms ({} frames)",
                                longest_ * 1000.0f, frames_ > 0 ? frames_ - 1 : 0);
    }

private:
    int frames_ = 0;
    float longest_ = 0.0f;
};

// The loading screen outlives the switch to the game scene by that scene's first frame, which builds the
// level and draws it for the first time (every mesh and texture going to the graphics card): by far the
// slowest frame of all, it then belongs to the loading rather than stalling the start screen.
class LoadingCover final : public engine::Component {
public:
    // Before the frame is drawn, so that it still shows; the object goes at the end of the frame.
    void LateUpdate() override {
        if (engine::Engine::Current().activeScene().buildIndex() != kGameSceneIndex) return;
        engine::GameObject& watch = engine::GameObject::Create("FrameWatch");
        watch.AddComponent<FrameWatch>();
        engine::DontDestroyOnLoad(watch);
        engine::Destroy(gameObject());
    }
};

void Backdrop(engine::Transform& canvas) {
    engine::GameObject& sky = ui::Widget(canvas, "Sky", ui::Stretch());
    for (int i = 0; i < kBands; ++i) {
        const float from = static_cast<float>(i) / kBands;
        const float to = static_cast<float>(i + 1) / kBands;
        engine::GameObject& band =
            ui::Widget(sky.transform(), "Band", {{0.0f, 1.0f - to}, {1.0f, 1.0f - from}});
        ui::Fill(band, glm::mix(kSkyTop, kSkyBottom, (from + to) / 2.0f));
    }
}

}  // namespace

void BuildLoadingScreen() {
    engine::GameObject& canvas = engine::GameObject::Create("Canvas Loading");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>().SetSortingOrder(kCoverSortingOrder);
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.AddComponent<game::CanvasScalerMatch>().arAanvasScaler = {&scaler};
    Backdrop(canvas.transform());

    engine::GameObject& title =
        ui::Widget(canvas.transform(), "Title", ui::At({0.5f, 0.62f}, {0, 0}, {1000, 220}));
    ui::Label(title, 124, kWhite).SetText("EPOCH DASH");
    engine::GameObject& tagline =
        ui::Widget(canvas.transform(), "Tagline", ui::At({0.5f, 0.62f}, {0, -150}, {1000, 90}));
    ui::Label(tagline, 56, kGold).SetText("Run through the ages");

    engine::GameObject& track =
        ui::Widget(canvas.transform(), "Bar", ui::At({0.5f, 0.22f}, {0, 0}, {760, 64}));
    ui::Fill(track, kTrack, engine::Image::Shape::kRoundedRect, 32.0f);
    engine::GameObject& fill = ui::Widget(track.transform(), "Fill", ui::Stretch(8.0f));
    engine::Image& bar = ui::Fill(fill, kBar, engine::Image::Shape::kRoundedRect, 24.0f);
    bar.SetType(engine::Image::Type::kFilled);
    bar.SetFillMethod(engine::Image::FillMethod::kHorizontal);
    bar.SetFillAmount(0.0f);

    engine::GameObject& label =
        ui::Widget(canvas.transform(), "Loading", ui::At({0.5f, 0.22f}, {0, 90}, {600, 90}));
    engine::Text& text = ui::Label(label, 60, kWhite);
    text.SetText("LOADING");

    auto& loading = canvas.AddComponent<game::LoadingManager>();
    loading.imageLoading = &bar;
    loading.txtLoading = &text;
    canvas.AddComponent<LoadingCover>();
    engine::DontDestroyOnLoad(canvas);
}

}  // namespace content
