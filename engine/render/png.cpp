/*
 * Converts between textures and RGBA PNG files with libpng's simplified API. A png_image struct
 * carries the size, the format and any error text through the calls, while a shared negative row
 * stride flips the rows both ways.
 */
#include "engine/render/png.h"

#include <png.h>
#include <spdlog/spdlog.h>

#include <cstring>

#include "engine/render/texture.h"

namespace engine {

namespace {
// A negative stride tells libpng that the buffer's first row is the image's bottom one.
png_int_32 BottomUpStride(int width) {
    return -static_cast<png_int_32>(width) * 4;
}
}  // namespace

bool SavePng(const Texture& image, const std::filesystem::path& file) {
    // Clamping to 0 before the cast keeps a negative size from wrapping to a huge count. A 2 x 3
    // image needs 2 * 3 * 4 = 24 values.
    const size_t needed =
        static_cast<size_t>(std::max(image.width, 0)) * static_cast<size_t>(std::max(image.height, 0)) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < needed) {
        spdlog::error("SavePng: '{}' ({} x {}) has no pixels to write to {}", image.name, image.width,
                      image.height, file.string());
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.pixels.data(), BottomUpStride(image.width),
                                 nullptr)) {
        spdlog::error("SavePng: cannot write {}: {}", file.string(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        spdlog::error("LoadPng: cannot read {}: {}", file.string(), png.message);
        return nullptr;
    }
    // Set after the header is read, because that call fills in the file's own format;
    // png_image_finish_read then converts to four bytes a pixel.
    png.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<Texture>(static_cast<int>(png.width), static_cast<int>(png.height),
                                             file.filename().string());
    // Decodes straight into the texture, so its pixels must already hold width * height * 4 bytes.
    if (!png_image_finish_read(&png, nullptr, texture->pixels.data(), BottomUpStride(texture->width),
                               nullptr)) {
        spdlog::error("LoadPng: {} is damaged: {}", file.string(), png.message);
        png_image_free(&png);
        return nullptr;
    }
    return texture;
}

}  // namespace engine
