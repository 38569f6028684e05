#pragma once

namespace engine {
class Engine;
}

namespace app {

// A small scene of the engine's own until the game's scenes exist: it shows the frame loop, routines,
// delayed calls, template copies and stored preferences at work.
void RegisterDemoScene(engine::Engine& engine);

}  // namespace app
