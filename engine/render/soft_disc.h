#pragma once

#include <string>

#include "engine/render/texture.h"

namespace engine {

// A white square image holding a disc: opaque out to `solidFraction` of its radius, then fading smoothly to
// clear at the rim. Tinted per draw, it makes blob shadows and round particles.
Texture SoftDiscTexture(int size, float solidFraction, std::string name);

}  // namespace engine
