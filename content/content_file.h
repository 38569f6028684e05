#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace content {

// Content files are small (a level is a few kilobytes); a larger one is refused before it is parsed, so
// that a mutated file cannot fill the memory.
inline constexpr std::uintmax_t kMaxContentFileBytes = 1024 * 1024;

// Takes the text of a content file (`file` names it in messages); returns the one fault found, empty
// when the text was taken.
using ContentTake = std::function<std::string(std::string_view text, const std::string& file)>;

// Reads `relative` (such as "levels/level_07.json") through AssetPaths. When the --assets override's copy
// cannot be used, its fault is logged once and the built-in file is read instead. When the built-in file
// fails too the fault is logged as fatal, BuiltInContentBroken() turns true and this returns false.
bool LoadContentFile(const std::filesystem::path& relative, const ContentTake& take);

// Whether a built-in file failed since the last ClearBuiltInContentBroken(): the game cannot run then,
// and the application exits with an error instead of playing without it.
bool BuiltInContentBroken();
void ClearBuiltInContentBroken();

}  // namespace content
