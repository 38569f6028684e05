#pragma once

#include <filesystem>
#include <memory>

#include "engine/text/font.h"

namespace engine {

// A TrueType font file at one pixel size, or nullptr (after an error naming the file) when it cannot
// be opened.
std::shared_ptr<Font> OpenTrueTypeFont(const std::filesystem::path& file, int pixelSize);

}  // namespace engine
