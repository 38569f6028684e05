/*
 * Scripts pointer presses, moves and releases and checks which buttons report a click, how they
 * are tinted and what blocked or hidden widgets let through. Every button made by the fixture's
 * helper appends its name to one shared list, so a test taps, compares that list and clears it
 * before the next round. Each fed event is followed by a Step, directly or inside Tap, so the
 * interface handles it in a frame of its own. The last test stands apart and runs a canvas in an
 * engine that has no interface service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Buttons on a 540 x 960 canvas that write their name into `clicks` when clicked.
class UiPointerTest : public UiTest {
protected:
    Button& MakeButton(GameObject& parent, const std::string& name, glm::vec2 position,
                       glm::vec2 size = {200, 100}) {
        GameObject& object = MakeWidget(parent, name.c_str(), position, size);
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        // The name is captured by value: the parameter only refers to the caller's string, often a
        // temporary that is gone by the time of the click.
        button.onClick().AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    static glm::vec2 Center() { return {270, 480}; }

    std::vector<std::string> clicks;
};

TEST_F(UiPointerTest, AClickIsDownAndUpOverTheSameButton) {
    GameObject& canvas = MakeCanvas();
    MakeButton(canvas, "Play", {0, 0});
    MakeButton(canvas, "Shop", {0, -200});

    Tap(Center());
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    clicks.clear();
    // Shop is centred 200 units below the middle, at y = 480 - 200 = 280, since y grows upwards. A
    // click needs both ends of the tap on one button, so neither Play nor Shop may fire.
    Tap(Center(), {270, 280});  // released over another button
    Tap(Center(), {20, 20});    // released over nothing
    Tap({20, 20}, Center());    // pressed over nothing
    EXPECT_TRUE(clicks.empty());

    // Sliding off and back on before the release still clicks.
    Input::Feed().PointerDown(Center());
    Step();
    Input::Feed().PointerMove({20, 20});
    Step();
    Input::Feed().PointerMove(Center());
    Step();
    Input::Feed().PointerUp(Center());
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    clicks.clear();
    Input::Feed().PointerDown(Center());
    Step();
    // A cancelled press ends without a release, so it must not count as a click even though the
    // pointer never left the button.
    Input::Feed().Cancel();
    Step();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiPointerTest, TheLastDrawnWidgetUnderThePointerWins) {
    GameObject& low = MakeCanvas({0, 0}, 0);
    GameObject& high = MakeCanvas({0, 0}, 5);
    // Made before the other two, so only the sorting order of its canvas (5 against 0) can put it
    // on top.
    MakeButton(high, "HighCanvas", {0, 0});
    MakeButton(low, "First", {0, 0});
    Button& second = MakeButton(low, "Second", {0, 0});

    Tap(Center());
    EXPECT_EQ(clicks, std::vector<std::string>{"HighCanvas"});

    clicks.clear();
    // With order -1 this canvas falls behind the low one at 0. Inside the low canvas the later
    // sibling is drawn last, so Second wins first, and First wins once Second has become the first
    // sibling.
    high.GetComponent<Canvas>()->SetSortingOrder(-1);
    Tap(Center());
    second.transform().SetAsFirstSibling();
    Tap(Center());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Second", "First"}));

    // A label on the button passes the press on to it.
    GameObject& label = MakeWidget(second.gameObject(), "Label", {0, 0}, {50, 20});
    label.AddComponent<Text>().SetText("Go");
    second.transform().SetAsLastSibling();
    clicks.clear();
    Tap(Center());
    EXPECT_EQ(clicks, std::vector<std::string>{"Second"});
}

TEST_F(UiPointerTest, BlockedButtonsAndPassThroughWidgets) {
    GameObject& canvas = MakeCanvas();
    MakeButton(canvas, "Under", {0, 0});
    Button& over = MakeButton(canvas, "Over", {0, 0});
    Image& overImage = *over.GetComponent<Image>();
    auto& group = over.gameObject().AddComponent<CanvasGroup>();

    // Both buttons cover the same rectangle and Over is drawn last. An empty list means Over
    // swallowed the tap, while "Under" means the pointer went through it. Turning off interactable
    // does the first, turning off blocking or the raycast target does the second.
    struct Case {
        const char* name;
        bool buttonInteractable, groupInteractable, groupBlocks, raycastTarget;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"clickable", true, true, true, true, {"Over"}},
        // Seen on top but not clickable: it still stops the tap, so nothing below fires by surprise.
        {"button not interactable", false, true, true, true, {}},
        {"group not interactable", true, false, true, true, {}},
        {"group lets the pointer through", true, true, false, true, {"Under"}},
        {"image is no raycast target", true, true, true, false, {"Under"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four switches are set in every round, so no case depends on what the one before it
        // left behind.
        over.SetInteractable(c.buttonInteractable);
        group.SetInteractable(c.groupInteractable);
        group.SetBlocksRaycasts(c.groupBlocks);
        overImage.SetRaycastTarget(c.raycastTarget);
        clicks.clear();
        Tap(Center());
        EXPECT_EQ(clicks, c.expected);
    }
}

TEST_F(UiPointerTest, PressedAndDisabledLooksTintTheTarget) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "Play", {0, 0});
    Image& image = *button.GetComponent<Image>();
    image.SetColor({0.2f, 0.4f, 1.0f, 1.0f});
    // Paints afresh on each call, so it shows the current tint. at() throws if nothing was drawn,
    // where plain indexing would read past the end.
    const auto firstColour = [this] { return Paint().vertices.at(0).color; };
    EXPECT_EQ(firstColour(), glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));

    Input::Feed().PointerDown(Center());
    Step();
    EXPECT_TRUE(button.pressed());
    // The pressed look multiplies the image's own colour, component by component, and does not
    // replace it.
    EXPECT_EQ(firstColour(), image.color() * button.pressedColor());
    Input::Feed().PointerMove({20, 20});
    Step();
    // The pointer is still held down here. Leaving the button is enough to drop the pressed look,
    // without waiting for the release.
    EXPECT_FALSE(button.pressed());
    EXPECT_EQ(firstColour(), image.color());
    Input::Feed().PointerUp({20, 20});
    Step();

    button.SetInteractable(false);
    EXPECT_EQ(firstColour(), image.color() * button.disabledColor());
    EXPECT_EQ(image.color(), glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));  // the colour itself is left for tweens
}

TEST_F(UiPointerTest, TurnedAndScaledButtonsAreHitWhereTheyAreDrawn) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "Wide", {0, 0}, {300, 40});
    // Turned by 90 degrees, the 300 x 40 button reaches 20 to each side and 150 up and down. The
    // tap 100 to the right misses and the tap 100 above hits, so exactly one click is recorded.
    button.transform().SetLocalEulerAngles({0, 0, 90});
    Tap({270 + 100, 480});
    Tap({270, 480 + 100});
    EXPECT_EQ(clicks, std::vector<std::string>{"Wide"});

    button.transform().SetLocalEulerAngles({0, 0, 0});
    // At half scale the half width is 150 * 0.5 = 75, so the tap at 100 misses and the one at 60
    // hits.
    button.transform().SetLocalScale({0.5f, 0.5f, 1});
    clicks.clear();
    Tap({270 + 100, 480});
    Tap({270 + 60, 480});
    EXPECT_EQ(clicks, std::vector<std::string>{"Wide"});
}

TEST_F(UiPointerTest, PointerOverUiAndHiddenCanvases) {
    GameObject& canvas = MakeCanvas();
    MakeButton(canvas, "Pause", {0, 0});
    // No press is involved: hovering alone decides whether the pointer counts as being over the
    // interface.
    Input::Feed().PointerMove(Center());
    Step();
    EXPECT_TRUE(UiSystem::IsPointerOverUi());
    Input::Feed().PointerMove({20, 20});
    Step();
    EXPECT_FALSE(UiSystem::IsPointerOverUi());

    // A disabled canvas must drop out of both drawing and hit testing, and come back with its
    // button and listener intact.
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Paint().vertices.empty());
    Tap(Center());
    EXPECT_TRUE(clicks.empty());
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    Tap(Center());
    EXPECT_EQ(clicks, std::vector<std::string>{"Pause"});
}

TEST_F(UiPointerTest, ListenersMayChangeTheListOrDestroyTheButton) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "Once", {0, 0});
    // Runs after the listener that records the name. It removes itself while it is being called
    // and then still uses its captured reference, so the event has to keep the running listener
    // alive, and the click handling must not touch the button afterwards.
    button.onClick().AddListener([&button] {
        button.onClick().RemoveAllListeners();
        DestroyImmediate(button.gameObject());
    });
    Tap(Center());
    EXPECT_EQ(clicks, std::vector<std::string>{"Once"});
    EXPECT_TRUE(Paint().vertices.empty());
    Tap(Center());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiPointerTest, CopiesKeepSettingsButNotListeners) {
    GameObject& canvas = MakeCanvas();
    Button& original = MakeButton(canvas, "Original", {0, 0});
    original.SetPressedColor({1, 0, 0, 1});
    // The copy gets the same parent and the same rectangle, and as the newest sibling it covers
    // the original. Having no listeners, it leaves the list empty when tapped.
    Button& copy = Instantiate(original, &canvas.transform());
    EXPECT_EQ(copy.pressedColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(copy.onClick().listenerCount(), 0u);
    Tap(Center());
    EXPECT_TRUE(clicks.empty());  // the copy, drawn last, took the tap

    // Copying a whole canvas has to register the copy with the interface service, and destroying
    // it has to remove that entry again.
    GameObject& copiedCanvas = Instantiate(canvas);
    EXPECT_EQ(ui.canvases().size(), 2u);
    DestroyImmediate(copiedCanvas);
    EXPECT_EQ(ui.canvases().size(), 1u);
}

// Uses plain TEST and its own Engine because the fixture would create a UiSystem. Adding, running
// and disabling a canvas, as well as the static pointer query, must all cope with there being
// none.
TEST(UiWithoutServiceTest, CanvasesWithoutAUiSystemDoNothing) {
    Engine engine;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    engine.RunFrames(2);
    EXPECT_FALSE(UiSystem::IsPointerOverUi());
    canvas.GetComponent<Canvas>()->SetEnabled(false);
}

}  // namespace
}  // namespace engine::testing
