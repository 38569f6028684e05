#include "engine/text/font.h"

#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/text/block_font.h"
#include "engine/text/ttf_font.h"

namespace engine {

namespace {

constexpr const char* kDefaultPattern = "DejaVu Sans:bold";
// The browser build packs this file at the same path.
constexpr const char* kPackagedDefault = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kLargestPixelSize = 1024;

#if defined(__EMSCRIPTEN__)
std::optional<std::filesystem::path> FindWithFontconfig(const char*) {
    return std::nullopt;
}
#else
// The configuration, the pattern and the match are owned here and released in reverse order. The
// file name belongs to the match, so it is copied into `found` before the match is destroyed.
std::optional<std::filesystem::path> FindWithFontconfig(const char* pattern) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return std::nullopt;
    std::optional<std::filesystem::path> found;
    if (FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
        // Both substitutions must come before the match: they apply the configuration's rules and
        // fill in properties the pattern leaves open.
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                found = std::filesystem::path(reinterpret_cast<const char*>(file));
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(wanted);
    }
    FcConfigDestroy(config);
    return found;
}
#endif

// The static initialiser runs on the first call, so the search and its error message happen once,
// and an empty result is remembered too. A path from fontconfig is used only if the file exists.
const std::optional<std::filesystem::path>& DefaultFontFile() {
    static const std::optional<std::filesystem::path> file = []() -> std::optional<std::filesystem::path> {
        std::error_code error;
        if (auto found = FindWithFontconfig(kDefaultPattern);
            found && std::filesystem::exists(*found, error)) {
            return found;
        }
        if (std::filesystem::exists(kPackagedDefault, error)) return std::filesystem::path(kPackagedDefault);
        spdlog::error(
            "Font: no font file for '{}' (fontconfig found none and {} is missing); texts use the "
            "built-in block font",
            kDefaultPattern, kPackagedDefault);
        return std::nullopt;
    }();
    return file;
}

// Fonts live as long as the process: deliberately never destroyed, so that no font outlives the
// rasteriser or the object registry during static destruction.
template <class Key>
std::map<Key, std::shared_ptr<Font>>& Cache() {
    static auto* cache = new std::map<Key, std::shared_ptr<Font>>();
    return *cache;
}

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, kLargestPixelSize);
}

}  // namespace

std::shared_ptr<Font> Font::Default(int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    auto& cache = Cache<int>();
    if (auto found = cache.find(pixelSize); found != cache.end()) return found->second;
    std::shared_ptr<Font> font;
    if (const auto& file = DefaultFontFile()) font = OpenTrueTypeFont(*file, pixelSize);
    if (!font) font = CreateBlockFont(pixelSize);
    cache.emplace(pixelSize, font);
    return font;
}

// Sizes 1024 and 2000 share an entry after clamping, whereas two spellings of one path get
// separate entries.
std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    auto& cache = Cache<std::pair<std::string, int>>();
    const std::pair<std::string, int> key{file.string(), pixelSize};
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    std::shared_ptr<Font> font = OpenTrueTypeFont(file, pixelSize);
    if (!font) {
        spdlog::warn("Font: '{}' stands in for '{}'", kDefaultPattern, file.string());
        font = Default(pixelSize);
    }
    cache.emplace(key, font);
    return font;
}

}  // namespace engine
