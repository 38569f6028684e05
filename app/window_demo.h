#pragma once

#include <filesystem>

namespace engine {
class Engine;
}

namespace app {

// Until the game's scenes exist: a small scene of primitives (a scrolling track, boxes, capsules, a
// light, a camera), a 3D label and an interface button that counts clicks, built into the active scene.
//
// Opens a window and runs the demo until the window closes, quitting is asked for, or `frames` frames
// have run (0: no limit). False, after one message, when no window can be opened: run headless instead.
bool RunWindowDemo(engine::Engine& engine, int frames);

// The same demo drawn with no display: runs `frames` frames and writes the last one to `file` as PNG.
bool SaveWindowDemoScreenshot(engine::Engine& engine, const std::filesystem::path& file, int frames);

}  // namespace app
