#include "engine/render/renderer.h"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace engine {

void Renderer::OnEnable() {
    if (RenderSystem* system = RenderSystem::Current()) {
        system->Register(*this);
        return;
    }
    // Once per run: a scene full of renderers would otherwise repeat the same news.
    static bool reported = false;
    if (!reported) {
        reported = true;
        spdlog::error("{} on '{}': no RenderSystem exists, so it draws nothing until one is created",
                      typeName(), gameObject().name());
    }
}

void Renderer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Current()) system->Unregister(*this);
}

}  // namespace engine
