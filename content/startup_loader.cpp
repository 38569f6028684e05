#include "content/startup_loader.h"

#include "engine/core/engine.h"

namespace content {

// On the first frame rather than while the scene is built or wakes: an object moved out of a scene
// before it woke would never wake, and one moved while the scene wakes would upset that walk. Every
// start-up component (the tables above all) has run its own Start in this frame before the game scene
// is built at its end.
void StartupLoader::Start() {
    for (const auto& object : keepAlive) {
        if (object) engine::DontDestroyOnLoad(*object);
    }
    engine::Engine::Current().LoadScene(gameSceneIndex);
}

}  // namespace content
