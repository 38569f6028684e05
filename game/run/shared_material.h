#pragma once

#include <memory>
#include <string_view>

#include "engine/render/material.h"

namespace game {

// A material of the resource registry, to hand to renderers as their shared material. It does not own
// the material: the registry keeps it for the life of the engine, which outlasts every scene. Empty
// (with an error naming the path, from the registry) when there is none.
std::shared_ptr<engine::Material> LoadSharedMaterial(std::string_view path);

}  // namespace game
