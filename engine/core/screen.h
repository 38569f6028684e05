#pragma once

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

namespace engine {

// Size of the drawable area in pixels. The window keeps it current; headless runs keep the portrait
// phone size the game is laid out for.
class Screen {
public:
    static int width() { return size_.x; }
    static int height() { return size_.y; }
    static glm::vec2 size() { return glm::vec2(size_); }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height) { size_ = {width, height}; }
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static inline glm::ivec2 size_{540, 960};
    static inline float dpi_ = 160.0f;
};

}  // namespace engine
