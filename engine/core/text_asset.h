#pragma once

#include <string>

namespace engine {

// A text resource: a JSON table, a level file, a settings document.
struct TextAsset {
    std::string path;
    std::string text;
};

}  // namespace engine
