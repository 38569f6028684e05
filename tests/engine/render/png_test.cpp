/*
 * Checks that SavePng() and LoadPng() agree on row order and report failures by their return
 * value. A texture holds its bottom row first and a PNG file its top row, so both functions must
 * flip. The first test therefore reads the file with libpng in between, as a round trip alone
 * would also pass if neither flipped.
 */
#include "engine/render/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/texture.h"

namespace engine {
namespace {

std::filesystem::path TempFile(const char* name) {
    return std::filesystem::path(::testing::TempDir()) / name;
}

TEST(RenderPngTest, SavedFilesRunTopToBottomAndLoadBackBottomToTop) {
    // Two rows: the bottom one red, the top one green with a see-through pixel.
    Texture image(2, 2, "rows");
    image.pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0};
    const auto file = TempFile("render_png_rows.png");
    ASSERT_TRUE(SavePng(image, file));

    // Read with libpng itself, top row first, as every image viewer does.
    png_image png{};
    // libpng's simplified API wants the struct zeroed and the version set before the first call.
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, file.c_str()));
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> topFirst(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, topFirst.data(), 0, nullptr));
    // Four bytes per pixel: byte 1 is the first pixel's green, byte 7 the second pixel's alpha,
    // byte 8 the red that starts the lower row.
    EXPECT_EQ(topFirst[1], 255) << "the first row in the file is the texture's top (green) row";
    EXPECT_EQ(topFirst[7], 0);
    EXPECT_EQ(topFirst[8], 255);

    const auto loaded = LoadPng(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width, 2);
    EXPECT_EQ(loaded->height, 2);
    EXPECT_EQ(loaded->pixels, image.pixels);
    std::filesystem::remove(file);
}

TEST(RenderPngTest, FailuresAreReportedNotThrown) {
    Texture empty;
    EXPECT_FALSE(SavePng(empty, TempFile("render_png_empty.png")));
    Texture shortOfPixels(4, 4);
    // A 4 x 4 image needs 64 bytes; writing it from 8 would read past the end.
    shortOfPixels.pixels.resize(8);
    EXPECT_FALSE(SavePng(shortOfPixels, TempFile("render_png_short.png")));
    EXPECT_FALSE(SavePng(Texture(1, 1), TempFile("no/such/folder/render_png.png")));

    EXPECT_EQ(LoadPng(TempFile("render_png_missing.png")), nullptr);
    const auto notPng = TempFile("render_png_not.png");
    std::ofstream(notPng) << "this is text";
    EXPECT_EQ(LoadPng(notPng), nullptr);
    std::filesystem::remove(notPng);
}

}  // namespace
}  // namespace engine
