/*
 * Supplies the engine, the interface service and helpers that build canvases and widgets, feed
 * taps and collect what is drawn. Screen size and input are static state shared by all tests, so
 * both are reset before and after each one. Game logic moves on only through Step, while Paint
 * just collects a new draw list at the current screen size.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "common/engine_fixture.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

// An engine with the interface service, the headless screen size and a clean pointer.
class UiTest : public EngineTest {
protected:
    UiTest() {
        Screen::SetSize(540, 960);
        Input::Reset();
    }
    ~UiTest() override {
        Screen::SetSize(540, 960);
        Input::Reset();
    }

    // A canvas whose units are screen pixels unless a reference resolution is given.
    GameObject& MakeCanvas(glm::vec2 reference = {0.0f, 0.0f}, int sortingOrder = 0) {
        GameObject& object = GameObject::Create("Canvas");
        object.AddComponent<RectTransform>();
        object.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        // Only a positive reference width adds a scaler. Without one, a canvas unit is one pixel.
        if (reference.x > 0.0f) object.AddComponent<CanvasScaler>().SetReferenceResolution(reference);
        return object;
    }

    // With the default anchors at the parent's centre, the size is the real size and the position
    // is measured from that centre. With spread anchors, the size is added to the span between
    // them.
    static RectTransform& AddRect(GameObject& object, glm::vec2 anchoredPosition, glm::vec2 size,
                                  glm::vec2 anchorMin = {0.5f, 0.5f}, glm::vec2 anchorMax = {0.5f, 0.5f}) {
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetAnchoredPosition(anchoredPosition);
        rect.SetSizeDelta(size);
        return rect;
    }

    GameObject& MakeWidget(GameObject& parent, const char* name, glm::vec2 anchoredPosition, glm::vec2 size) {
        GameObject& object = GameObject::Create(name, &parent.transform());
        AddRect(object, anchoredPosition, size);
        return object;
    }

    DrawList2D Paint() {
        DrawList2D list;
        ui.Paint(list, Screen::size());
        return list;
    }

    void Tap(glm::vec2 down, glm::vec2 up) {
        Input::Feed().PointerDown(down);
        // Press and release get a frame each, so the press is handled before the release arrives.
        Step();
        Input::Feed().PointerUp(up);
        Step();
    }
    void Tap(glm::vec2 at) { Tap(at, at); }

    // The engine comes from the base class, so it is built before this service and outlives it.
    UiSystem ui{engine};
};

}  // namespace engine::testing
