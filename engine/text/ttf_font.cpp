#include "engine/text/ttf_font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

#include "engine/text/font_base.h"

namespace engine {

namespace {

// A failed start is remembered: later calls return false without another attempt or message.
bool EnsureTtf() {
    static const bool ready = [] {
        if (TTF_Init() == 0) return true;
        spdlog::error("Font: the TrueType rasteriser did not start ({})", TTF_GetError());
        return false;
    }();
    return ready;
}

class TrueTypeFont final : public FontBase {
public:
    // Takes ownership of `font`, which must not be null; the destructor closes it, and copying is
    // ruled out so that it is closed once.
    TrueTypeFont(TTF_Font* font, int pixelSize, const std::string& name)
        : FontBase(pixelSize, static_cast<float>(TTF_FontAscent(font)),
                   static_cast<float>(TTF_FontDescent(font)), static_cast<float>(TTF_FontLineSkip(font)),
                   name),
          font_(font) {}
    ~TrueTypeFont() override { TTF_CloseFont(font_); }
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

protected:
    void Rasterize(char32_t codepoint, Bitmap& out) override {
        // A missing character is drawn as U+FFFD or, if the font lacks that too, as a question
        // mark. FontBase still caches it under the code point asked for.
        if (!TTF_GlyphIsProvided32(font_, codepoint))
            codepoint = TTF_GlyphIsProvided32(font_, 0xFFFD) ? 0xFFFD : '?';
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return;
        // Set before the empty-box return so that a space still moves the pen.
        out.advance = static_cast<float>(advance);
        if (maxX <= minX || maxY <= minY) return;

        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255});
        if (rendered == nullptr) return;
        // This format has alpha in the top byte of the pixel value, which alphaAt relies on. The
        // conversion makes a new surface, so the first one is freed whether or not it worked.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (surface == nullptr) return;
        CropCoverage(*surface, out);
        // The rasteriser puts the pen where the glyph's left overhang fits and the ascent at the top row.
        out.bearing.x += static_cast<float>(std::min(minX, 0));
        // With an ascent of 20, ink ending in row 19 gives 20 - 20 = 0, on the baseline; ending in
        // row 24 it gives 20 - 25 = -5, below it.
        out.bearing.y = static_cast<float>(TTF_FontAscent(font_)) - out.bearing.y;
        SDL_FreeSurface(surface);
    }

private:
    // Keeps the inked part only; the bearing is first the crop's left column and its bottom row from
    // the top, and the caller turns both into offsets from the pen.
    static void CropCoverage(const SDL_Surface& surface, Bitmap& out) {
        const auto alphaAt = [&surface](int x, int y) {
            const auto* row =
                static_cast<const uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(y) * surface.pitch;
            uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
            return static_cast<uint8_t>(pixel >> 24);
        };
        // The bounds start inside out, so right stays below left when no pixel has ink, and the
        // bitmap is then left empty.
        int left = surface.w, right = -1, top = surface.h, bottom = -1;
        for (int y = 0; y < surface.h; ++y) {
            for (int x = 0; x < surface.w; ++x) {
                if (alphaAt(x, y) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < left) return;
        out.width = right - left + 1;
        out.height = bottom - top + 1;
        out.coverage.resize(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                out.coverage[static_cast<size_t>(y) * out.width + x] = alphaAt(left + x, top + y);
            }
        }
        out.bearing = glm::vec2(left, bottom + 1);
    }

    TTF_Font* font_;
};

}  // namespace

std::shared_ptr<Font> OpenTrueTypeFont(const std::filesystem::path& file, int pixelSize) {
    if (!EnsureTtf()) return nullptr;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        spdlog::error("Font: cannot open '{}' at {} px ({})", file.string(), pixelSize, TTF_GetError());
        return nullptr;
    }
    return std::make_shared<TrueTypeFont>(font, pixelSize,
                                          fmt::format("{} {}px", file.filename().string(), pixelSize));
}

}  // namespace engine
