#pragma once

#include <filesystem>

namespace engine {

class Engine;
class RenderSystem;

// For `--screenshot FILE --frames N`: steps the engine N frames at the headless 1/60 s, then draws the
// frame as the screen would show it (cameras and overlays) off-screen at the screen size times `scale`
// and writes it as PNG. False, after a message, when the image cannot be drawn or written.
bool CaptureFrameToPng(Engine& engine, RenderSystem& renderer, int frames, const std::filesystem::path& file,
                       float scale = 1.0f);

}  // namespace engine
