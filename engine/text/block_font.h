#pragma once

#include <memory>

#include "engine/text/font.h"

namespace engine {

// The stand-in when no font file exists: digits, capitals and common signs drawn from a 3 x 5 grid
// of blocks (small letters as capitals), anything else as a solid block. Plain, but scores and
// labels stay readable.
std::shared_ptr<Font> CreateBlockFont(int pixelSize);

}  // namespace engine
