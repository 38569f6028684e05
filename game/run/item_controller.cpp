/*
 * Dresses a gate once and then slides it if it is a moving one. SetItemValue writes the labels
 * from the authored number before ConvertTime replaces that number with years, so the order of the
 * two matters. Set-up is meant to run once per gate, from Start.
 */
#include "game/run/item_controller.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "game/run/run_rules.h"
#include "game/run/shared_material.h"

namespace game {

namespace {}  // namespace

void ItemController::Start() {
    // Replaces whatever the template holds, so every gate sets off towards positive x.
    dirMotion = glm::vec3(1.0f, 0.0f, 0.0f);
    SetItemValue();
}

void ItemController::Update() {
    if (typeMotion != TypeMotion::Motion) return;
    engine::Transform& t = transform();
    t.Translate(dirMotion * engine::Time::deltaTime());
    // Chosen from the position after the step, so a turn takes effect in the next frame.
    dirMotion = glm::vec3(SlideDirection(t.position().x, dirMotion.x), 0.0f, 0.0f);
}

void ItemController::SetItemValue() {
    engine::Transform* portal = transform().GetChild(0);
    if (portal == nullptr || portal->childCount() < 2) {
        // Reported without returning: the value is still converted below, so a gate without labels
        // keeps a usable totalTime.
        engine::Debug::LogError(
            "ItemController '{}': the gate needs a portal (child 0) with two label children",
            gameObject().name());
    } else {
        textTime = portal->GetChild(0)->gameObject().GetComponent<engine::TextLabel3D>();
        textUnit = portal->GetChild(1)->gameObject().GetComponent<engine::TextLabel3D>();
        if (!textTime || !textUnit)
            engine::Debug::LogError("ItemController '{}': the portal's children 0 and 1 need 3D text labels",
                                    gameObject().name());
        const char* path =
            IsGoodGate(typeCalculate) ? "Materials/Portals/Portal Good" : "Materials/Portals/Portal Bad";
        auto* renderer = portal->gameObject().GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr) {
            engine::Debug::LogError("ItemController '{}': the portal has no MeshRenderer",
                                    gameObject().name());
        } else if (auto material = LoadSharedMaterial(path)) {
            renderer->SetSharedMaterial(std::move(material));
        }
    }

    // The labels keep the value as written; only the arithmetic works in whole years.
    if (textTime) textTime->SetText(GetTypeCalculateSign() + std::to_string(totalTime));
    if (textUnit) textUnit->SetText(std::string(TimeUnitName(typeTimeUnit)) + "s");
    ConvertTime();
}

std::string ItemController::GetTypeCalculateSign() const {
    return std::string(GateSign(typeCalculate));
}

void ItemController::ConvertTime() {
    // The unit stays Month after the conversion, so a second call would convert the years again as
    // if they were months.
    if (typeTimeUnit == TypeTimeUnit::Month) totalTime = MonthsToYears(totalTime);
}

}  // namespace game
