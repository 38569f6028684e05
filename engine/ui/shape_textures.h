#pragma once

namespace engine {

class Texture;

// A white disc with a soft one-pixel edge that fills its square texture. Stretched it draws circles
// and ellipses; cut in nine at its centre lines it draws rounded rectangles of any corner radius.
const Texture& CircleTexture();

}  // namespace engine
