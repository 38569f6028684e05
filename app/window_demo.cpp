/*
 * Builds a small animated scene and shows it either in a window or in a PNG file drawn off screen.
 * Both entry points follow the same order: a context, its render back-end, a RenderSystem that
 * takes the back-end over, then the scene. From then on the engine's frames drive the components,
 * which move their objects, scroll the track and count presses on the button. The button's two
 * halves share state: Paint lays out the rectangle that Update tests the mouse against.
 */
#include "app/window_demo.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/font.h"
#include "engine/window/offscreen_context.h"
#include "engine/window/window.h"

namespace app {

namespace {

using namespace engine;

constexpr int kScreenshotWidth = 540;
constexpr int kScreenshotHeight = 960;

// Turns its object about the y axis.
class Spinner : public Component {
public:
    explicit Spinner(float degreesPerSecond) : speed_(degreesPerSecond) {}
    // Scaling by the frame time keeps the speed the same at any frame rate: 40 degrees per second
    // is about 0.67 degrees in a frame of 1/60 s.
    void Update() override { transform().Rotate({0.0f, speed_ * Time::deltaTime(), 0.0f}); }

private:
    float speed_;
};

// Slides the track's stripes towards the camera, so the scene reads as running forward.
class TrackScroller : public Component {
public:
    void Update() override {
        if (auto* renderer = GetComponent<MeshRenderer>()) {
            // The offset keeps falling and is not wrapped here; the stripes stay visible because
            // their texture repeats.
            renderer->material().mainTextureOffset.y -= 1.5f * Time::deltaTime();
        }
    }
};

// Hops up and down, so its blob shadow can be seen to fade and come back.
class Hopper : public Component {
public:
    explicit Hopper(float phase) : phase_(phase) {}
    void Update() override {
        // The absolute sine repeats every pi, so with the factor 3 one hop takes about 1.05
        // seconds. The phase is in radians and keeps several hoppers out of step.
        const float t = static_cast<float>(Time::time()) * 3.0f + phase_;
        // Starts from the current position so that x and z are kept; only y is replaced, running
        // from 1.0 to 2.2.
        glm::vec3 position = transform().localPosition();
        position.y = 1.0f + 1.2f * std::abs(std::sin(t));
        transform().SetLocalPosition(position);
    }

private:
    float phase_;
};

// An interface button drawn over the 3D view: a coloured panel with a caption that switches colour and
// counts each press inside it, reporting the count on a 3D label.
class DemoButton : public Component, public Overlay2D {
public:
    explicit DemoButton(TextLabel3D* label) : label_(label) {}

    // The overlay can only be added to a RenderSystem that is already current, which is why the
    // scene is built after the renderer.
    void OnEnable() override {
        if (RenderSystem* renderer = RenderSystem::Current()) renderer->AddOverlay(*this);
    }
    void OnDisable() override {
        if (RenderSystem* renderer = RenderSystem::Current()) renderer->RemoveOverlay(*this);
    }

    void Update() override {
        if (!Input::GetMouseButtonDown(0)) return;
        const glm::vec2 at = Input::MousePosition();
        // Tests the rectangle left by the latest Paint, edges included. Until the first Paint both
        // corners are zero, so there is no area to hit.
        if (at.x < low_.x || at.y < low_.y || at.x > high_.x || at.y > high_.y) return;
        ++presses_;
        // The press is counted even if the label is no longer there to show it.
        if (TextLabel3D* label = label_.Get()) label->SetText(fmt::format("Presses: {}", presses_));
    }

    int sortingOrder() const override { return 10; }

    void Paint(DrawList2D& list, glm::vec2 screenSize) override {
        // The button scales with the screen. At 540 x 960 it is 324 x 76.8, with its corners at
        // (108, 57.6) and (432, 134.4).
        const glm::vec2 size(screenSize.x * 0.6f, screenSize.y * 0.08f);
        low_ = glm::vec2((screenSize.x - size.x) * 0.5f, screenSize.y * 0.06f);
        high_ = low_ + size;
        const bool held = Input::GetMouseButton(0);
        const glm::vec4 colors[] = {{0.95f, 0.55f, 0.1f, 1.0f}, {0.2f, 0.75f, 0.4f, 1.0f}};
        // Even counts give orange and odd ones green, so each press switches the colour.
        glm::vec4 color = colors[presses_ % 2];
        // Darkens the colour but leaves alpha alone. This looks at the mouse button only, so
        // holding it anywhere on the screen dims the panel.
        if (held) color *= glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
        // Reaches 4 units further on every side and is drawn first, so the panel on top leaves it
        // showing as a border.
        list.AddQuad(nullptr, low_ - 4.0f, high_ + 4.0f, {0, 0}, {1, 1}, {0.1f, 0.1f, 0.15f, 0.8f});
        list.AddQuad(nullptr, low_, high_, {0, 0}, {1, 1}, color);
        PaintCaption(list, presses_ == 0 ? "Press me" : "Press again");
    }

private:
    void PaintCaption(DrawList2D& list, std::string_view text) {
        // The font size is half the button's height, cut to a whole number: 38 for a height of
        // 76.8.
        Font& font = *Font::Default(static_cast<int>((high_.y - low_.y) * 0.5f));
        const glm::vec2 measured = font.Measure(text);
        // Centres the measured width between the left and right edges. Vertically the pen is the
        // baseline, set so that the midpoint of ascent and descent falls on the middle of the
        // button.
        glm::vec2 pen((low_.x + high_.x - measured.x) * 0.5f,
                      (low_.y + high_.y) * 0.5f - (font.ascent() + font.descent()) * 0.5f);
        for (char c : text) {
            // Takes each char as a whole character, so captions must be plain ASCII.
            const Glyph& glyph = font.GetGlyph(static_cast<char32_t>(c));
            const glm::vec2 min = pen + glyph.bearing;
            list.AddQuad(&font.atlas(), min, min + glyph.size, {glyph.uv.x, glyph.uv.y},
                         {glyph.uv.z, glyph.uv.w}, glm::vec4(1.0f));
            // The pen moves by the advance, not by the width of the drawn quad, which keeps the
            // spacing of the font.
            pen.x += glyph.advance;
        }
    }

    Ref<TextLabel3D> label_;
    int presses_ = 0;
    glm::vec2 low_{0.0f};
    glm::vec2 high_{0.0f};
};

std::shared_ptr<Texture> TrackStripes() {
    auto texture = std::make_shared<Texture>(8, 32, "TrackStripes");
    // Repeating is needed both for the material's scale of 12 and for the scrolling offset, which
    // leave the 0 to 1 range.
    texture->repeat = true;
    texture->smooth = false;
    for (int y = 0; y < texture->height; ++y) {
        for (int x = 0; x < texture->width; ++x) {
            // The outer columns are the lane edges and win over the stripe, which fills the first
            // 4 of the 32 rows.
            const bool lane = x == 0 || x == texture->width - 1;
            const bool stripe = y < 4;
            const uint8_t shade = lane ? 250 : stripe ? 200 : 120;
            // Four bytes per pixel, row by row: x 3, y 2 starts at (2 * 8 + 3) * 4 = 76. Green and
            // blue are scaled down for a warm tint, so shade 250 becomes 250, 225, 200.
            uint8_t* p = &texture->pixels[(static_cast<size_t>(y) * texture->width + x) * 4];
            p[0] = shade;
            p[1] = static_cast<uint8_t>(shade * 0.9f);
            p[2] = static_cast<uint8_t>(shade * 0.8f);
            p[3] = 255;
        }
    }
    return texture;
}

std::shared_ptr<Material> Paint(float r, float g, float b) {
    return std::make_shared<Material>(glm::vec4(r, g, b, 1.0f));
}

void BuildDemoScene() {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0.0f, 4.5f, -7.0f});
    cameraObject.transform().SetEulerAngles({22.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearColor = {0.45f, 0.72f, 0.95f, 1.0f};

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>().intensity = 0.9f;

    GameObject& grass = GameObject::Create("Grass");
    // Lies slightly below the track, so the two overlapping planes do not flicker at equal depth.
    grass.transform().SetPosition({0.0f, -0.01f, 30.0f});
    grass.AddComponent<MeshRenderer>(primitives::Plane({60.0f, 80.0f}), Paint(0.35f, 0.7f, 0.3f));

    auto trackMaterial = std::make_shared<Material>(glm::vec4(1.0f), "Track");
    trackMaterial->mainTexture = TrackStripes();
    trackMaterial->mainTextureScale = {1.0f, 12.0f};
    GameObject& track = GameObject::Create("Track");
    track.transform().SetPosition({0.0f, 0.0f, 30.0f});
    track.AddComponent<MeshRenderer>(primitives::Plane({4.5f, 80.0f}), trackMaterial);
    track.AddComponent<TrackScroller>();

    // One mesh serves all the crates, and each of the three materials serves every third one.
    const auto crate = primitives::RoundedBox({1.0f, 1.0f, 1.0f}, 0.12f);
    const std::shared_ptr<Material> crateColors[] = {Paint(0.9f, 0.3f, 0.25f), Paint(0.95f, 0.8f, 0.2f),
                                                     Paint(0.3f, 0.5f, 0.9f)};
    for (int i = 0; i < 9; ++i) {
        GameObject& box = GameObject::Create("Crate");
        // Even crates stand on the left and odd ones on the right, turning opposite ways. Crate 4
        // is at x -3.2, z 19, in the second colour.
        const float side = i % 2 == 0 ? -3.2f : 3.2f;
        box.transform().SetPosition({side, 0.5f, 3.0f + static_cast<float>(i) * 4.0f});
        auto& renderer = box.AddComponent<MeshRenderer>(crate, crateColors[i % 3]);
        renderer.castShadow = true;
        box.AddComponent<Spinner>(i % 2 == 0 ? 40.0f : -40.0f);
    }

    const auto body = primitives::Capsule(0.4f, 1.4f);
    for (int i = 0; i < 3; ++i) {
        // The last runner, i = 2, stands at x 1.3, z 7, with a hop phase of 2.2.
        GameObject& runner = GameObject::Create("Runner");
        runner.transform().SetPosition(
            {-1.3f + 1.3f * static_cast<float>(i), 1.0f, 2.0f + 2.5f * static_cast<float>(i)});
        auto& renderer =
            runner.AddComponent<MeshRenderer>(body, Paint(0.6f + 0.15f * i, 0.35f, 0.8f - 0.2f * i));
        renderer.castShadow = true;
        runner.AddComponent<Hopper>(static_cast<float>(i) * 1.1f);
    }

    GameObject& sign = GameObject::Create("Sign");
    sign.transform().SetPosition({0.0f, 5.0f, 14.0f});
    auto& label = sign.AddComponent<TextLabel3D>("Epoch Dash", 1.4f);
    label.SetColor({1.0f, 0.95f, 0.6f, 1.0f});

    GameObject& counter = GameObject::Create("Counter");
    counter.transform().SetPosition({0.0f, 3.4f, 14.0f});
    auto& counterLabel = counter.AddComponent<TextLabel3D>("Presses: 0", 0.8f);

    // The button reports to the counter's label, so that label has to be made first.
    GameObject::Create("Button").AddComponent<DemoButton>(&counterLabel);
}

}  // namespace

bool RunWindowDemo(engine::Engine& engine, int frames) {
    auto window = Window::Open();
    if (!window) return false;
    auto backend = window->CreateRenderBackend();
    if (!backend) return false;
    // Declared after the window, so it is destroyed first, while the window still exists.
    RenderSystem renderer(engine, std::move(backend));
    BuildDemoScene();
    int frame = 0;
    window->RunLoop([&](float delta) {
        engine.Frame(delta);
        // The frame has already run when this is tested, so `frames` = 3 stops after exactly
        // three. With 0 or less the counter is not consulted.
        return !engine.quitRequested() && (frames <= 0 || ++frame < frames);
    });
    return true;
}

bool SaveWindowDemoScreenshot(engine::Engine& engine, const std::filesystem::path& file, int frames) {
    auto context = OffscreenContext::Create(kScreenshotWidth, kScreenshotHeight);
    // A missing context also leaves the back-end null, so one check covers both failures.
    auto backend = context ? context->CreateRenderBackend() : nullptr;
    if (!backend) return false;
    RenderSystem renderer(engine, std::move(backend));
    BuildDemoScene();
    return CaptureFrameToPng(engine, renderer, frames, file);
}

}  // namespace app
