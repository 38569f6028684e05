#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// An RGBA8 image in memory, rows bottom to top. The renderer uploads it on first use and again whenever
// `version` has moved on, so code that edits the pixels (a glyph atlas growing) only bumps the version.
class Texture : public Object {
public:
    Texture() = default;
    Texture(int pixelWidth, int pixelHeight, std::string textureName = {})
        : name(std::move(textureName)),
          width(pixelWidth),
          height(pixelHeight),
          pixels(static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight) * 4, 0) {}

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint32_t version = 1;
    bool smooth = true;   // linear filtering; off for pixel-exact art
    bool repeat = false;  // wrap instead of clamp, for tiled materials

    void MarkChanged() { ++version; }
};

}  // namespace engine
