#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace content {

// Every widget of the running scenes' canvases as a JSON array, in drawing order, for testers and bug
// reports: [{"path":"Canvas/PanelStart/TapToPlay","text":"TAP TO PLAY","visible":true,
// "interactable":null,"rect":[x,y,width,height]}, ...], rectangles in screen pixels from the bottom left.
std::string DumpInterface(engine::Engine& engine);

// Writes DumpInterface to `file`; false (and a logged error naming the file) when it cannot be written.
bool WriteInterfaceDump(engine::Engine& engine, const std::filesystem::path& file);

}  // namespace content
