/*
 * Checks the geometry an image paints by examining the resulting draw list. The tests change a
 * setting, call Paint for a new list and compare. Fill tests pair total triangle area with bounds:
 * the area gives the share covered and the bounds show which side it lies on. The canvas's y axis
 * grows upward, so a fill from the bottom starts at y 430.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

float TriangleArea(const DrawList2D& list) {
    float area = 0.0f;
    // Half the absolute cross product per triangle, so winding does not matter, but overlapping
    // triangles count twice.
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a = list.vertices[list.indices[i]].position;
        const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
        const glm::vec2 c = list.vertices[list.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

struct Bounds {
    // Starts inverted so the first vertex sets both corners; with no vertices it stays inverted.
    glm::vec2 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const DrawList2D& list) {
    Bounds bounds;
    for (const Vertex2D& vertex : list.vertices) {
        bounds.min = glm::min(bounds.min, vertex.position);
        bounds.max = glm::max(bounds.max, vertex.position);
    }
    return bounds;
}

// A 200 x 100 image centred on the 540 x 960 canvas: it spans (170, 430) to (370, 530).
class UiImageTest : public UiTest {
protected:
    UiImageTest() : image(MakeWidget(MakeCanvas(), "Image", {0, 0}, {200, 100}).AddComponent<Image>()) {}

    Image& image;
};

TEST_F(UiImageTest, FillsCoverTheirShareOfTheRectangle) {
    using Method = Image::FillMethod;
    using Origin = Image::FillOrigin;
    struct Case {
        const char* name;
        Method method;
        Origin origin;
        bool clockwise;
        float amount;
        glm::vec2 min, max;  // bounds of what is drawn
    };
    // The centre is (270, 480). A horizontal quarter from the right is 50 wide, so it starts at
    // 370 - 50 = 320; a radial quarter is one 100 x 50 quadrant. The radial eighth has area 0.125
    // * 20000 = 2500, half a quadrant, so its edge runs to the rectangle's corner and not at a
    // true 45 degrees. Three quarters already reach all four sides, so there the area alone tells
    // the fill from a full image.
    const Case cases[] = {
        {"horizontal half from the left",
         Method::kHorizontal,
         Origin::kBottom,
         true,
         0.5f,
         {170, 430},
         {270, 530}},
        {"horizontal quarter from the right",
         Method::kHorizontal,
         Origin::kRight,
         true,
         0.25f,
         {320, 430},
         {370, 530}},
        {"vertical fifth from the bottom",
         Method::kVertical,
         Origin::kBottom,
         true,
         0.2f,
         {170, 430},
         {370, 450}},
        {"vertical half from the top", Method::kVertical, Origin::kTop, true, 0.5f, {170, 480}, {370, 530}},
        // A quarter turn clockwise from the bottom sweeps the lower-left quarter.
        {"radial quarter from the bottom",
         Method::kRadial360,
         Origin::kBottom,
         true,
         0.25f,
         {170, 430},
         {270, 480}},
        {"radial quarter from the top, anticlockwise",
         Method::kRadial360,
         Origin::kTop,
         false,
         0.25f,
         {170, 480},
         {270, 530}},
        {"radial three quarters from the right",
         Method::kRadial360,
         Origin::kRight,
         true,
         0.75f,
         {170, 430},
         {370, 530}},
        {"radial eighth from the left",
         Method::kRadial360,
         Origin::kLeft,
         true,
         0.125f,
         {170, 480},
         {270, 530}},
    };
    image.SetType(Image::Type::kFilled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        const DrawList2D list = Paint();
        EXPECT_NEAR(TriangleArea(list), c.amount * 200 * 100, 1.0f);
        const Bounds bounds = BoundsOf(list);
        EXPECT_NEAR(bounds.min.x, c.min.x, 1e-2f);
        EXPECT_NEAR(bounds.min.y, c.min.y, 1e-2f);
        EXPECT_NEAR(bounds.max.x, c.max.x, 1e-2f);
        EXPECT_NEAR(bounds.max.y, c.max.y, 1e-2f);
    }
}

TEST_F(UiImageTest, FillCutsTheSpriteWithTheRectangle) {
    auto texture = std::make_shared<Texture>(64, 32);
    image.SetSprite(Sprite::FromPixels(texture, 0, 0, 32, 32));  // the left half
    image.SetType(Image::Type::kFilled);
    image.SetFillAmount(0.5f);
    const DrawList2D list = Paint();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, texture.get());
    float maxU = 0.0f;
    for (const Vertex2D& vertex : list.vertices) maxU = std::max(maxU, vertex.uv.x);
    // The sprite spans u from 0 to 32 / 64 = 0.5, and half of it ends at 0.25. Squeezing the whole
    // sprite into the fill would give 0.5.
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(UiImageTest, EmptyAndFullFillsAndSimpleImagesIgnoringTheAmount) {
    image.SetType(Image::Type::kFilled);
    image.SetFillMethod(Image::FillMethod::kRadial360);
    image.SetFillAmount(0.0f);
    EXPECT_TRUE(Paint().indices.empty());
    image.SetFillAmount(1.0f);
    EXPECT_NEAR(TriangleArea(Paint()), 20000, 1e-2f);
    image.SetFillAmount(0.3f);
    image.SetType(Image::Type::kSimple);
    // A simple image ignores the 0.3 set before, which would have left 6000.
    EXPECT_NEAR(TriangleArea(Paint()), 20000, 1e-2f);
}

TEST_F(UiImageTest, ShapesDrawWithTheGeneratedDiscTexture) {
    EXPECT_EQ(Paint().commands[0].texture, nullptr);

    image.SetShape(Image::Shape::kCircle);
    const DrawList2D circle = Paint();
    ASSERT_NE(circle.commands[0].texture, nullptr);
    // One quad is enough, because the round outline comes from the texture's alpha.
    EXPECT_EQ(circle.vertices.size(), 4u);

    // Corners keep their radius (clamped to half the short side) and the whole rectangle stays covered.
    image.SetShape(Image::Shape::kRoundedRect);
    image.SetCornerRadius(20);
    const DrawList2D rounded = Paint();
    EXPECT_EQ(rounded.commands[0].texture, circle.commands[0].texture);
    EXPECT_EQ(rounded.vertices.size(), 9u * 4u);
    EXPECT_NEAR(TriangleArea(rounded), 20000, 1e-2f);
    // Clamped to half of 100, the radius is 50: the corner rows take the full height, leaving 2
    // rows of 3 quads.
    image.SetCornerRadius(500);
    const DrawList2D pill = Paint();
    EXPECT_EQ(pill.vertices.size(), 6u * 4u);  // the middle row has no height left
    EXPECT_NEAR(TriangleArea(pill), 20000, 1e-2f);

    const Texture& disc = *circle.commands[0].texture;
    const auto alphaAt = [&disc](int x, int y) {
        // Four bytes per pixel, row by row, with alpha last.
        return disc.pixels[(static_cast<size_t>(y) * disc.width + x) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(disc.width / 2, disc.height / 2), 255);
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_GT(alphaAt(disc.width / 2, disc.height - 1), 200);  // the edge reaches the border
}

TEST_F(UiImageTest, ColourAndGroupAlphaReachTheVertices) {
    image.SetColor({1, 0, 0, 0.8f});
    // The group sits on the canvas, the image's parent, so its 0.5 multiplies the image's own 0.8
    // to give 0.4. At 0 nothing is emitted at all.
    auto& group = image.transform().parent()->gameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    const DrawList2D list = Paint();
    ASSERT_FALSE(list.vertices.empty());
    EXPECT_FLOAT_EQ(list.vertices[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.4f);

    group.SetAlpha(0.0f);
    EXPECT_TRUE(Paint().vertices.empty());
}

}  // namespace
}  // namespace engine::testing
