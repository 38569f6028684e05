/*
 * Loads a content file as one string and passes it to the caller's `take`, trying an overriding
 * copy before the built-in one. Faults travel as text, with an empty string for success, so
 * reading and parsing errors share one path to the log. A failure of the built-in copy also sets a
 * flag that outlives the call.
 */
#include "content/content_file.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "content/asset_paths.h"
#include "engine/core/debug.h"

namespace content {

namespace {

// Stays true through later successful loads; only ClearBuiltInContentBroken() resets it.
bool builtInBroken = false;

// The file's fault or, when it can be read, what `take` found.
std::string ReadAndTake(const std::filesystem::path& file, const ContentTake& take) {
    const std::string name = file.string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return fmt::format("{}: (file): cannot be read ({})", name, error.message());
    // Checked before anything is read into memory: exactly 1048576 bytes pass, one more is
    // refused.
    if (size > kMaxContentFileBytes) {
        return fmt::format("{}: (file): {} bytes, at most {} allowed", name, size, kMaxContentFileBytes);
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The iterators bypass the stream's state bits, so this catches a failed open, before `take`
    // could mistake the empty text for content.
    if (!in && !in.eof()) return fmt::format("{}: (file): cannot be read", name);
    return take(text, name);
}

}  // namespace

bool LoadContentFile(const std::filesystem::path& relative, const ContentTake& take) {
    const std::filesystem::path builtIn = AssetPaths::BuiltIn() / relative;
    const std::filesystem::path chosen = AssetPaths::Resolve(relative);
    // Equal paths mean no override applies, so the file is read only once. Otherwise `take` may
    // run twice in one call and must not keep leftovers from a refused first text.
    if (chosen != builtIn) {
        const std::string fault = ReadAndTake(chosen, take);
        if (fault.empty()) return true;
        engine::Debug::LogError("{}; the built-in {} is used instead", fault, builtIn.string());
    }
    const std::string fault = ReadAndTake(builtIn, take);
    if (fault.empty()) return true;
    engine::Debug::Write(spdlog::level::critical,
                         fmt::format("{}; the built-in content is broken and the game cannot start", fault));
    builtInBroken = true;
    return false;
}

bool BuiltInContentBroken() {
    return builtInBroken;
}

void ClearBuiltInContentBroken() {
    builtInBroken = false;
}

}  // namespace content
