/*
 * Sets up a small scene for trying out the timing meter: five coloured boards on an arc, a needle
 * on a pivot, and a caption. game::ZandorController is given the pivot, the needle tip and the
 * layer of the boards, and works out which section a tap hits. MeterTap sits on the same object
 * and turns taps into calls on the controller, alternating between reading a section and
 * restarting the needle, and writes the result to the caption. RegisterMeterScene ties the whole
 * build to the scene index.
 */
#include "content/meter_scene.h"

#include <array>
#include <string>

#include "content/look.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/primitives.h"
#include "engine/render/text_label_3d.h"
#include "game/combat/zandor_controller.h"

namespace content {

namespace prim = engine::primitives;

namespace {

// Used both as the layer number of the boards and, shifted into a bit mask (1 << 9 = 512), as the
// layer setting of the meter. The two must stay in step.
constexpr int kBoardLayer = 9;
constexpr float kBoardRadius = 3.5f;
constexpr float kNeedleLength = 2.0f;

struct Section {
    const char* tag;
    glm::vec4 color;
};

// Left to right, each covering a fifth of the needle's 178° swing.
constexpr std::array<Section, 5> kSections{{{"Red", {0.85f, 0.15f, 0.1f, 1.0f}},
                                            {"Orange", {0.95f, 0.55f, 0.1f, 1.0f}},
                                            {"Yellow", {0.95f, 0.9f, 0.2f, 1.0f}},
                                            {"LightGreen", {0.55f, 0.9f, 0.4f, 1.0f}},
                                            {"Green", {0.1f, 0.65f, 0.2f, 1.0f}}}};

// A tap reads the meter and shows the section; the next tap restarts the needle.
class MeterTap : public engine::Component {
public:
    MeterTap(game::ZandorController& meter, engine::TextLabel3D& label) : meter_(meter), label_(label) {}

    void Update() override {
        if (!engine::Input::GetMouseButtonDown(0)) return;
        if (reading_) {
            meter_.reRotate();
            label_.SetText("Tap to read");
        } else {
            // The section's value is used directly as an index, so the enumerators of ColorSection
            // must run from 0 in the same order as kSections.
            const game::ColorSection section = meter_.getPlayerTapColorSection();
            const std::string name = kSections[static_cast<std::size_t>(section)].tag;
            engine::Debug::Log("[Meter] read {}", name);
            label_.SetText(name);
        }
        // Flips on each tap, so the first tap after the scene opens reads and the second restarts.
        reading_ = !reading_;
    }

private:
    game::ZandorController& meter_;
    engine::TextLabel3D& label_;
    bool reading_ = false;
};

void BuildMeterScene() {
    engine::GameObject& camera = engine::GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 1.5f, -14.0f});
    camera.AddComponent<engine::Camera>().clearColor = {0.12f, 0.14f, 0.2f, 1.0f};
    // From behind the camera, so the board's faces show their full colours.
    engine::GameObject& light = engine::GameObject::Create("Directional Light");
    light.transform().SetEulerAngles({10.0f, 0.0f, 0.0f});
    light.AddComponent<engine::Light>();

    engine::GameObject& meterObject = engine::GameObject::Create("Meter");
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        // The middle of section i within the swing from 89° to -89°: 71.2° for Red, 35.6°, 0° for
        // Yellow, -35.6° and -71.2° for Green. A change to the swing of the needle has to be
        // matched here.
        const float angle =
            89.0f - 178.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kSections.size());
        engine::GameObject& holder =
            engine::GameObject::Create(std::string("Board ") + kSections[i].tag, &meterObject.transform());
        // The holder stays at the centre of the meter and only turns; the board hangs kBoardRadius
        // up its local y axis. Turning the holder therefore both carries the board along the arc
        // and tilts it to face the centre.
        holder.transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
        const glm::vec3 size{2.1f, 0.6f, 0.2f};
        engine::GameObject& section = AddShape(holder.transform(), kSections[i].tag, prim::Box(size),
                                               kSections[i].color, {0.0f, kBoardRadius, 0.0f});
        section.SetTag(kSections[i].tag);
        section.SetLayer(kBoardLayer);
        // The collider has the size of the drawn box, so what can be hit matches what is seen.
        section.AddComponent<engine::BoxCollider>(size);
    }

    engine::GameObject& pivot = engine::GameObject::Create("Pivot", &meterObject.transform());
    // Raised by half its length so that its lower end sits on the pivot and it turns about that
    // end. The -0.2 in z brings it towards the camera, in front of the boards, whose faces are at
    // -0.1.
    AddShape(pivot.transform(), "Needle Shaft", prim::Box({0.12f, kNeedleLength, 0.1f}),
             {0.95f, 0.95f, 0.95f, 1.0f}, {0.0f, kNeedleLength / 2.0f, -0.2f});
    // An empty object marking the tip of the shaft. It stays at z = 0, in the plane of the boards,
    // and moves with the pivot.
    engine::GameObject& needle = engine::GameObject::Create("Needle", &pivot.transform());
    needle.transform().SetLocalPosition({0.0f, kNeedleLength, 0.0f});

    auto& meter = meterObject.AddComponent<game::ZandorController>();
    meter.pointerHolder = &pivot.transform();
    meter.pointer = &needle.transform();
    meter.easeType = engine::Ease::InOutSine;
    meter.moveDuration = 1.2f;
    meter.zandorBoardLayer = 1u << kBoardLayer;

    engine::GameObject& caption = engine::GameObject::Create("Reading");
    caption.transform().SetPosition({0.0f, -1.5f, 0.0f});
    auto& label = caption.AddComponent<engine::TextLabel3D>("Tap to read", 0.8f);
    meterObject.AddComponent<MeterTap>(meter, label);
}

}  // namespace

void RegisterMeterScene(engine::Engine& engine) {
    engine.RegisterScene(kMeterSceneIndex, "Meter", [](engine::Scene&) { BuildMeterScene(); });
}

}  // namespace content
