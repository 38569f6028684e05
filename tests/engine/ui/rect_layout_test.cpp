/*
 * Checks where rectangles end up on screen for given anchors, pivots, offsets, poses and canvas
 * scales, and that layout work is done only after a change. Each test builds a small tree with the
 * fixture helpers, then compares corners with values worked out by hand. World corners are in
 * screen pixels and canvas corners in canvas units; the two agree when the scale factor is 1. The
 * origin is the bottom-left of the screen, and corners run from bottom-left through top-left and
 * top-right to bottom-right.
 */
#include <gtest/gtest.h>

#include <array>
#include <glm/gtc/epsilon.hpp>

#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Compares each component on its own. A failure is reported at the line below and not at the
// caller, so the printed values and any SCOPED_TRACE are what tell cases apart.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
        << "(" << actual.x << ", " << actual.y << ") vs (" << expected.x << ", " << expected.y << ")";
}

using UiRectLayoutTest = UiTest;

TEST_F(UiRectLayoutTest, CentredPanelOnAReferenceSizedScreen) {
    Screen::SetSize(1080, 1920);
    GameObject& canvas = MakeCanvas({1080, 1920});
    // The panel is centred at (540, 960), so its 400 units of height run from 960 - 200 = 760 to
    // 960 + 200 = 1160.
    GameObject& panel = MakeWidget(canvas, "Panel", {0, 0}, {1080, 400});
    const auto corners = panel.GetComponent<RectTransform>()->GetCanvasCorners();
    ExpectNear(corners[0], {0, 760});
    ExpectNear(corners[1], {0, 1160});  // top-left
    ExpectNear(corners[2], {1080, 1160});
    ExpectNear(corners[3], {1080, 760});
}

TEST_F(UiRectLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 bottomLeft, topRight;  // canvas units on a 540 x 960 canvas
    };
    // The anchors pick a span of the parent, sizeDelta is added to that span, and the pivot lands
    // at the anchor point plus the offset. First case: the anchor is at (0, 960), the pivot at
    // (20, 930), and as the pivot is the top-left corner the box reaches down to 880. Second case:
    // the span is 540 x 960, so the size is 500 x 860.
    const Case cases[] = {
        {"top-left corner button", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 880}, {120, 930}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50}, {520, 910}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {0, 10}, {540, 90}},
        {"right pivot", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {60, 40}, {470, 460}, {530, 500}},
    };
    GameObject& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = GameObject::Create(c.name, &canvas.transform());
        RectTransform& rect = AddRect(object, c.anchoredPosition, c.sizeDelta, c.anchorMin, c.anchorMax);
        // The anchored position places the pivot, so changing the pivot afterwards moves the
        // rectangle around that point.
        rect.SetPivot(c.pivot);
        const auto corners = rect.GetWorldCorners();
        ExpectNear(corners[0], c.bottomLeft);
        ExpectNear(corners[2], c.topRight);
        // The local rectangle has its origin at the pivot. For the top-left button, pivot (0, 1)
        // and size (100, 50) give a minimum of (0, -50).
        ExpectNear(rect.rect().min, -c.pivot * (c.topRight - c.bottomLeft));
    }
}

TEST_F(UiRectLayoutTest, ChildRectanglesFollowTheirParentAndItsPose) {
    GameObject& canvas = MakeCanvas();
    GameObject& parent = MakeWidget(canvas, "Parent", {0, 0}, {200, 100});
    GameObject& child = GameObject::Create("Child", &parent.transform());
    // Stretched over the parent and 20 smaller each way, so it is inset by 10 per side. The parent
    // starts at (170, 430) and the child at (180, 440).
    RectTransform& childRect = AddRect(child, {0, 0}, {-20, -20}, {0, 0}, {1, 1});
    ExpectNear(childRect.GetWorldCorners()[0], {180, 440});

    // Scale and rotation apply about the parent's pivot, the local position on top of the layout.
    parent.transform().SetLocalScale({2, 2, 1});
    // The corner lies (-90, -40) from the parent's pivot at (270, 480). Doubled, that is (-180,
    // -80), which gives (90, 400).
    ExpectNear(childRect.GetWorldCorners()[0], {90, 400});
    parent.transform().SetLocalScale({1, 1, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    // A quarter turn counter-clockwise maps (x, y) to (-y, x), so (-90, -40) becomes (40, -90) and
    // the corner lands on (310, 390).
    ExpectNear(childRect.GetWorldCorners()[0], {310, 390});
    parent.transform().SetLocalEulerAngles({0, 0, 0});
    parent.transform().SetLocalPosition({5, -5, 0});
    ExpectNear(childRect.GetWorldCorners()[0], {185, 435});

    // Without a RectTransform of its own, an object in between passes its parent's rectangle on.
    GameObject& holder = GameObject::Create("Holder", &child.transform());
    GameObject& grandchild = GameObject::Create("Grandchild", &holder.transform());
    RectTransform& inner = AddRect(grandchild, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    ExpectNear(inner.GetWorldCorners()[0], childRect.GetWorldCorners()[0]);
}

TEST_F(UiRectLayoutTest, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
    GameObject& canvas = MakeCanvas();
    GameObject& bar = GameObject::Create("Bar", &canvas.transform());
    RectTransform& rect = AddRect(bar, {0, 0}, {-40, 30}, {0, 0.5f}, {1, 0.5f});
    // The width comes from the 540 units between the anchors plus sizeDelta, so a width of 100
    // needs 100 - 540 = -440. Vertically the anchors coincide and sizeDelta is the height itself.
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::kHorizontal, 100);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::kVertical, 60);
    EXPECT_FLOAT_EQ(rect.rect().width(), 100);
    EXPECT_FLOAT_EQ(rect.rect().height(), 60);
    ExpectNear(rect.sizeDelta(), {100 - 540, 60});
    ExpectNear(rect.anchorMax(), {1, 0.5f});
}

TEST_F(UiRectLayoutTest, ScreenToLocalInvertsATurnedAndScaledRectangle) {
    GameObject& canvas = MakeCanvas({1080, 1920});
    GameObject& dial = MakeWidget(canvas, "Dial", {100, 0}, {300, 100});
    dial.transform().SetLocalEulerAngles({0, 0, 30});
    dial.transform().SetLocalScale({1.5f, 1.5f, 1});
    RectTransform& rect = *dial.GetComponent<RectTransform>();
    // The canvas scale is 540 / 1080 = 0.5, on top of the turn and the 1.5 scale. Undoing all
    // three must give half of 300 x 100, so each corner reads 150 and 50 apart from its sign.
    for (const glm::vec2& corner : rect.GetWorldCorners()) {
        const glm::vec2 local = rect.ScreenToLocal(corner);
        EXPECT_NEAR(std::abs(local.x), 150, 1e-2f);
        EXPECT_NEAR(std::abs(local.y), 50, 1e-2f);
    }
    EXPECT_TRUE(rect.ContainsScreenPoint(rect.ScreenPosition()));
    // The offset of 100 canvas units is 50 pixels at scale 0.5.
    ExpectNear(rect.ScreenPosition(), {270 + 50, 480});
}

TEST_F(UiRectLayoutTest, NothingIsLaidOutOrRebuiltWhileNothingChanges) {
    GameObject& canvas = MakeCanvas({1080, 1920});
    GameObject& panel = MakeWidget(canvas, "Panel", {0, 0}, {400, 400});
    GameObject& icon = MakeWidget(panel, "Icon", {0, 0}, {50, 50});
    auto& image = icon.AddComponent<Image>();
    const RectTransform& panelRect = *panel.GetComponent<RectTransform>();
    const RectTransform& iconRect = *icon.GetComponent<RectTransform>();
    // The first paint does the initial layout and mesh build, so the counters have to be read
    // after it.
    Paint();
    const uint64_t panelVersion = panelRect.layoutVersion();
    const uint64_t iconVersion = iconRect.layoutVersion();
    const uint64_t builds = image.meshBuildCount();

    for (int frame = 0; frame < 5; ++frame) {
        Step();
        Paint();
        // Hit testing reads the same layout and must not cause a new one either.
        ui.Raycast({270, 480});
    }
    EXPECT_EQ(panelRect.layoutVersion(), panelVersion);
    EXPECT_EQ(iconRect.layoutVersion(), iconVersion);
    EXPECT_EQ(image.meshBuildCount(), builds);

    // A change above reaches the child; a tint (a button's pressed look) needs no rebuild.
    panel.transform().SetLocalScale({1.1f, 1.1f, 1});
    image.SetTint({0.5f, 0.5f, 0.5f, 1});
    Paint();
    EXPECT_NE(iconRect.layoutVersion(), iconVersion);
    // One build for the two changes together: the scaled parent moves the icon's corners, and the
    // tint adds nothing.
    EXPECT_EQ(image.meshBuildCount(), builds + 1);

    const uint64_t beforeResize = iconRect.layoutVersion();
    // The wider screen moves the canvas centre from x = 270 to 300, so the cached layout of
    // everything below is out of date.
    Screen::SetSize(600, 960);
    Paint();
    EXPECT_NE(iconRect.layoutVersion(), beforeResize);
}

using UiCanvasScalerTest = UiTest;

TEST_F(UiCanvasScalerTest, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    struct Case {
        glm::vec2 screen, reference;
        float match, expected;
    };
    // The result is the width ratio to the power (1 - match) times the height ratio to the power
    // match. For 540 x 960 against 720 x 1600 the ratios are 0.75 and 0.6; a plain average would
    // give 0.675 at match 0.5, which the tolerance rejects. A screen without width has no usable
    // logarithm and yields 1.
    const Case cases[] = {
        {{540, 960}, {1080, 1920}, 0.0f, 0.5f},
        {{540, 960}, {1080, 1920}, 1.0f, 0.5f},
        {{540, 960}, {1080, 1920}, 0.5f, 0.5f},
        {{540, 960}, {720, 1600}, 0.0f, 0.75f},
        {{540, 960}, {720, 1600}, 1.0f, 0.6f},
        {{540, 960}, {720, 1600}, 0.5f, 0.670820f},  // sqrt(0.75 * 0.6)
        {{1536, 2048}, {1080, 1920}, 0.0f, 1.4222222f},
        {{1536, 2048}, {1080, 1920}, 1.0f, 1.0666667f},
        {{1536, 2048}, {1080, 1920}, 0.5f, 1.231681f},
        {{0, 960}, {1080, 1920}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        // No Canvas is needed, because the screen size is passed in as an argument.
        CanvasScaler& scaler = GameObject::Create("Scaled").AddComponent<CanvasScaler>();
        scaler.SetReferenceResolution(c.reference);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactor(c.screen), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " for " << c.reference.x << "x" << c.reference.y
            << " match " << c.match;
    }
}

TEST_F(UiCanvasScalerTest, CanvasUnitsFollowTheScaleFactor) {
    Screen::SetSize(1536, 2048);
    GameObject& canvas = MakeCanvas({1080, 1920});
    canvas.GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(1);
    GameObject& panel = MakeWidget(canvas, "Panel", {0, 0}, {1080, 400});
    const RectTransform& rect = *panel.GetComponent<RectTransform>();
    const float scale = 2048.0f / 1920.0f;
    EXPECT_NEAR(canvas.GetComponent<RectTransform>()->rect().height(), 1920, 1e-2f);
    EXPECT_NEAR(rect.GetWorldCorners()[2].x - rect.GetWorldCorners()[0].x, 1080 * scale, 1e-2f);
    // Matching the height makes the canvas 1536 / scale = 1440 units wide, so its centre is at 720
    // and the panel's left edge at 720 - 540 = 180. The top is 960 + 200 = 1160.
    ExpectNear(rect.GetCanvasCorners()[1], {1536 / scale / 2 - 540, 1160}, 1e-2f);
    EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), scale, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
