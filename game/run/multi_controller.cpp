/*
 * Dresses a platform from its index alone, choosing the floor material and writing one factor on
 * both labels. A missing floor renderer is logged and the labels are still written.
 */
#include "game/run/multi_controller.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/invariant_format.h"
#include "game/run/run_rules.h"
#include "game/run/shared_material.h"

namespace game {

void MultiController::LoadMulti(int id) {
    // Materials are numbered from 1 and platforms from 0, so platform 0 takes "Bonus 1".
    const std::string path = "Materials/Bonus/Bonus " + std::to_string(id + 1);
    engine::MeshRenderer* renderer = ground ? ground->GetComponent<engine::MeshRenderer>() : nullptr;
    if (renderer == nullptr) {
        engine::Debug::LogError("MultiController '{}': ground has no MeshRenderer for platform {}",
                                gameObject().name(), id);
    } else if (auto material = LoadSharedMaterial(path)) {
        // Reached only when the material loaded; otherwise the floor keeps the one it has.
        renderer->SetSharedMaterial(std::move(material));
    }

    // Display only: the factor follows the platform's place, not the table's multiplier column.
    const std::string factor = engine::FormatInvariant(MultiplierFactor(id), 1);
    if (textMulti) textMulti->SetText(factor);
    if (textMulti2) textMulti2->SetText(factor);
}

}  // namespace game
