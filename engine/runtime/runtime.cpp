#include "engine/runtime/runtime.h"

#include <string_view>

namespace engine {

Runtime::Runtime(bool headless, std::unique_ptr<RenderBackend> renderBackend)
    : audio(engine, headless ? AudioOutput::kSilent : AudioOutput::kDevice),
      render(engine, std::move(renderBackend)) {
    // Without a screen or an image to draw into there is nothing to look at.
    render.drawEachFrame = !headless || std::string_view(render.backend().name()) != "null";
}

}  // namespace engine
