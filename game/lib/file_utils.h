#pragma once

#include <string>
#include <string_view>

namespace game {

// Names and identifiers taken from file paths and download addresses ("a/b/Level 12.json").
class FileUtils {
public:
    // The last "/"-separated part up to its first ".", trimmed of blanks ("Level 12"); empty when that part
    // has no ".".
    static std::string GetNameByPath(std::string_view pathOrUrl);
    // As GetNameByPath, with " - ", "-" and " " turned into "_" before trimming ("Level_12").
    static std::string GetIdByPath(std::string_view pathOrUrl);
};

}  // namespace game
