#pragma once

#include <memory>

#include "engine/render/render_backend.h"

namespace engine {

// The OpenGL 3.3 core (or OpenGL ES 3.0) back-end. It draws with the context that is current when it is
// created; `contextAlive` expires when that context is destroyed, after which the back-end no longer
// touches GL. nullptr, after a message, when the context is too old or the shaders do not build.
std::unique_ptr<RenderBackend> CreateGlBackend(std::weak_ptr<const void> contextAlive);

}  // namespace engine
