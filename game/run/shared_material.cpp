#include "game/run/shared_material.h"

#include "engine/core/resources.h"

namespace game {

std::shared_ptr<engine::Material> LoadSharedMaterial(std::string_view path) {
    engine::Material* material = engine::Resources::Current().Load<engine::Material>(path);
    if (material == nullptr) return nullptr;
    // Aliasing an empty owner: a pointer that shares nothing and deletes nothing.
    return std::shared_ptr<engine::Material>(std::shared_ptr<engine::Material>(), material);
}

}  // namespace game
